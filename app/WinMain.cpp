// The Windows entry point and the game's start-up and shut-down.
#include "app/WinMain.h"

#include <d3d9.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Direct3D.h"
#include "app/Display.h"
#include "app/Globals.h"
#include "app/MainLoop.h"
#include "app/Messages.h"
#include "app/RenderFrame.h"
#include "audio/GameSound.h"
#include "drive/Drive.h"
#include "drive/Script.h"
#include "input/InputDevices.h"
#include "state/GameState.h"
#include "state/Settings.h"
#include "state/SettingsFile.h"

namespace {

// The player's settings into g_settings: the file the command line names, or the
// usual one, or none; then the command line's own choice of screen.
void ReadSettings(const CommandLine& options) {
    g_settings = Settings();
    if (!options.noSettings) {
        const std::string path = options.settingsFile.empty() ? DefaultSettingsPath() : options.settingsFile;
        std::vector<std::string> problems;
        if (!path.empty()) LoadSettings(path, g_settings, problems);
        std::string text;
        for (const std::string& line : problems) text += line + "\n";
        ShowText(text, "Varnex : r\xE9glages");
    }
    if (options.screen != CommandLine::kScreenFromSettings)
        g_settings.fullScreen = options.screen == CommandLine::kFullScreen;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR commandLine, int) {
    const CommandLine options = ParseCommandLine(commandLine);
    if (!options.error.empty()) {
        ShowText("varnex: " + options.error + "\n" + CommandLineUsage(DefaultSettingsPath()), "Varnex");
        return 2;
    }
    if (options.help || options.version) {
        std::string text;
        if (options.version) text += std::string("varnex ") + BuildName() + "\n";
        if (options.help) text += CommandLineUsage(DefaultSettingsPath());
        // A windowed program started from the desktop has no output to write to.
        if (GetStdHandle(STD_OUTPUT_HANDLE) != NULL && GetStdHandle(STD_OUTPUT_HANDLE) != INVALID_HANDLE_VALUE)
            std::fputs(text.c_str(), stdout);
        else
            MessageBoxA(NULL, text.c_str(), "Varnex", MB_OK);
        return 0;
    }
    ReadSettings(options);
    // A drive that cannot be read is said before any window opens.
    std::string play = options.play;
    if (!play.empty()) {
        play = EnterGameFolder(play);
        if (!g_drive.Watch(play.c_str(), NULL)) return 2;
    }
    if (options.noRecording) g_drive.KeepNothing();

    MainLoopState loop;
    ResetMainLoop(loop);

    InitWindow(hInstance);
    if (g_device == NULL) {
        // No device means no scene and no font: nothing a frame could draw. The
        // player has seen the message; end here instead of running empty frames.
        Cleanup();
        return 1;
    }

    if (!options.stateLog.empty() && !g_drive.LogStates(options.stateLog.c_str(), NULL)) {
        Cleanup();
        return 2;
    }

    loop.usePerformanceCounter = InitTimer(loop.lastCount, loop.secondsPerCount);
    g_fpsFrames = 0.0f;
    g_fpsShown = 0.0f;
    g_fpsTime = 0.0f;
    if (g_settings.fullScreen) g_display.ToggleFullScreen();

    RunMainLoop(loop, RenderFrame);
    g_drive.Save(true);

    Cleanup();
    return 0;
}

std::string EnterGameFolder(const std::string& drive) {
    namespace fs = std::filesystem;
    std::error_code error;
    const std::string absolute = fs::absolute(drive, error).string();
    if (fs::exists("maps/city.ldo", error)) return absolute;
    // A drive dropped on the program starts it in another folder: the game's files
    // are beside the program.
    char program[MAX_PATH];
    const DWORD length = GetModuleFileNameA(NULL, program, MAX_PATH);
    if (length > 0 && length < MAX_PATH) fs::current_path(fs::path(program).parent_path(), error);
    return absolute.empty() ? drive : absolute;
}

void InitWindow(HINSTANCE hInstance) {
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = MainWindowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIconA(NULL, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszMenuName = NULL;
    wc.lpszClassName = "Varnex";
    RegisterClassA(&wc);

    // Visible from creation: no separate show or update call.
    HWND hWnd = CreateWindowExA(0, "Varnex", "Varnex", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                g_settings.windowWidth, g_settings.windowHeight, NULL, NULL, hInstance, NULL);

    if (FAILED(InitDirect3D(hWnd)))
        MessageBoxA(hWnd, "Impossible d'initialiser Direct3D", "Erreur critique", MB_OK);

    InitInput(hInstance, hWnd);
    g_sound.Init(hWnd);
    g_sound.SetVolume(g_settings.volume / 100.0f);
    if (g_settings.muted) g_sound.ToggleMute();
}

void Cleanup() {
    if (g_device != NULL) {
        g_device->Release();
        g_device = NULL;
    }
    if (g_direct3d != NULL) {
        g_direct3d->Release();
        g_direct3d = NULL;
    }
    g_sound.Shutdown();
}
