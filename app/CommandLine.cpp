/*
 * Turns the raw command line into a CommandLine record. SplitCommandLine breaks it into arguments
 * by Windows quoting rules, and ParseCommandLine reads those as options, stopping at the first
 * error it records. QuoteArgument builds an argument that the splitter gives back whole.
 * CommandLineUsage writes the help text around the settings path passed in.
 */
#include "app/CommandLine.h"

std::vector<std::string> SplitCommandLine(const char* line) {
    std::vector<std::string> args;
    if (!line) return args;
    const std::string text(line);
    size_t i = 0;
    while (true) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i >= text.size()) break;
        std::string arg;
        bool quoted = false;
        // Inside quotes, spaces and tabs belong to the argument; each quote only toggles grouping
        // and is itself dropped.
        for (; i < text.size() && (quoted || (text[i] != ' ' && text[i] != '\t')); ++i) {
            if (text[i] == '\\') {
                size_t n = 0;
                while (i < text.size() && text[i] == '\\') ++n, ++i;
                // Example: three backslashes then a quote give one backslash and a literal quote;
                // four give two backslashes and toggle quoting.
                if (i < text.size() && text[i] == '"') {
                    arg.append(n / 2, '\\');
                    if (n % 2) arg += '"';
                    else quoted = !quoted;
                } else {
                    arg.append(n, '\\');
                    // Steps back so the loop's increment returns i to the first character after
                    // the backslashes, which is then read normally.
                    --i;
                }
            } else if (text[i] == '"') {
                quoted = !quoted;
            } else {
                arg += text[i];
            }
        }
        // A pair of quotes with nothing between them still yields an empty argument.
        args.push_back(arg);
    }
    return args;
}

std::string QuoteArgument(const std::string& arg) {
    // An empty argument is quoted too, so it becomes a pair of quotes and survives splitting.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string quoted = "\"";
    size_t slashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        // Backslashes are doubled only before a quote, and the quote escaped.
        quoted.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
        slashes = 0;
        quoted += c;
    }
    // A trailing backslash is doubled so the closing quote stays a quote, for example a backslash
    // at the end becomes two.
    quoted.append(2 * slashes, '\\');  // before the closing quote
    return quoted + "\"";
}

CommandLine ParseCommandLine(const char* line) {
    CommandLine options;
    const std::vector<std::string> args = SplitCommandLine(line);
    for (size_t i = 0; i < args.size() && options.error.empty(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--play" || arg == "--state-log" || arg == "--settings") {
            // An empty following argument counts as missing, so an empty quoted file name is an
            // error.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                options.error = arg + " needs a file";
                break;
            }
            (arg == "--play" ? options.play : arg == "--state-log" ? options.stateLog : options.settingsFile) = args[++i];
        } else if (arg == "--no-settings") {
            options.noSettings = true;
        } else if (arg == "--windowed" || arg == "--fullscreen") {
            options.screen = arg == "--windowed" ? CommandLine::kWindowed : CommandLine::kFullScreen;
        } else if (arg == "--no-recording") {
            options.noRecording = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--help" || arg == "-h" || arg == "/?") {
            options.help = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            options.error = "unknown option " + arg;
        } else if (options.play.empty()) {
            options.play = arg;  // a drive dropped on the program
        } else {
            options.error = "more than one drive given";
        }
    }
    return options;
}

std::string CommandLineUsage(const std::string& settingsPath) {
    return "usage: varnex [--play FILE] [--state-log FILE] [--no-recording] [--settings FILE | --no-settings]\n"
           "              [--windowed | --fullscreen] [--version] [--help]\n"
           "  --play FILE       watch a saved drive (Space pauses, F1 to F8 change the view, Escape ends)\n"
           "  --state-log FILE  write the game's state each frame, as varnex-replay --csv does\n"
           "  --no-recording    keep no drive of this session\n"
           "  --settings FILE   read the settings from FILE instead of the usual file\n"
           "  --no-settings     start with the default settings, reading no file\n"
           "  --windowed        start in a window, whatever the settings say\n"
           "  --fullscreen      start full screen, whatever the settings say\n"
           "Settings (keys, mouse, pad, sound, display, city; see the README) are read from\n  " +
           (settingsPath.empty() ? std::string("(no settings folder on this machine)") : settingsPath) +
           "\nwhen that file exists; without it the game plays with its defaults.\n";
}
