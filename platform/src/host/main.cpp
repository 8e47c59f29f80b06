// The Linux entry point: hands over to the game's WinMain like the Windows runtime does,
// with the arguments after the program's name as one command line, quoted as Windows
// quotes them (an argument with spaces or quotes in double quotes, a quote as \").
#include <windows.h>

#include <string>

int main(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!line.empty()) line += ' ';
        if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
            line += arg;
            continue;
        }
        line += '"';
        size_t backslashes = 0;
        for (char c : arg) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            // Backslashes are doubled only before a quote.
            line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, const_cast<LPSTR>(line.c_str()), SW_SHOWDEFAULT);
}
