// Windows file names on Windows: the file system itself reads '\' and ignores case.
#include "paths.h"

#include <windows.h>

namespace vxplat {

bool ResolveWindowsPath(const char* name, std::string& resolved) {
    if (!name || !*name) return false;
    const DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)))
        return false;
    resolved = name;
    return true;
}

}  // namespace vxplat
