# cmake --install: the game, varnex-replay, the assets, a launcher and a desktop entry.
include(GNUInstallDirs)
# Relative to the prefix, so that `cmake --install --prefix DIR` works anywhere.
set(VARNEX_DATA_DIR "${CMAKE_INSTALL_DATADIR}/varnex")
set(VARNEX_BIN "${CMAKE_INSTALL_LIBEXECDIR}/varnex/varnex")
configure_file(${CMAKE_CURRENT_LIST_DIR}/varnex.in ${CMAKE_BINARY_DIR}/varnex-launcher @ONLY)

install(TARGETS varnex RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/varnex)
install(PROGRAMS ${CMAKE_BINARY_DIR}/varnex-launcher DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME varnex)
install(TARGETS varnex-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/objets ${CMAKE_SOURCE_DIR}/assets/textures ${CMAKE_SOURCE_DIR}/assets/maps
                  ${CMAKE_SOURCE_DIR}/assets/sounds
        DESTINATION ${CMAKE_INSTALL_DATADIR}/varnex)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/varnex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/varnex.png)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/varnex.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
endif()
