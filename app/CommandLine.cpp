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
        for (; i < text.size() && (quoted || (text[i] != ' ' && text[i] != '\t')); ++i) {
            if (text[i] == '\\') {
                size_t n = 0;
                while (i < text.size() && text[i] == '\\') ++n, ++i;
                if (i < text.size() && text[i] == '"') {
                    arg.append(n / 2, '\\');
                    if (n % 2) arg += '"';
                    else quoted = !quoted;
                } else {
                    arg.append(n, '\\');
                    --i;
                }
            } else if (text[i] == '"') {
                quoted = !quoted;
            } else {
                arg += text[i];
            }
        }
        args.push_back(arg);
    }
    return args;
}

CommandLine ParseCommandLine(const char* line) {
    CommandLine options;
    const std::vector<std::string> args = SplitCommandLine(line);
    for (size_t i = 0; i < args.size() && options.error.empty(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--play" || arg == "--state-log") {
            if (i + 1 >= args.size()) {
                options.error = arg + " needs a file";
                break;
            }
            (arg == "--play" ? options.play : options.stateLog) = args[++i];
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

const char* CommandLineUsage() {
    return "usage: varnex [--play FILE] [--state-log FILE] [--no-recording] [--version] [--help]\n"
           "  --play FILE       watch a saved drive (Space pauses, F1 to F8 change the view, Escape ends)\n"
           "  --state-log FILE  write the game's state each frame, as varnex-replay --csv does\n"
           "  --no-recording    keep no drive of this session\n";
}
