/*
 * Runs the replay tool through a shell command and captures its CSV state log from stdout and its
 * messages from stderr, which go through a temporary file. The first ordinary line becomes the
 * column names and every later one a row of numbers, while lines starting with "timedemo:" or
 * "resources at exit:" are kept whole instead. At and FirstCarHit then look values up by frame and
 * column name.
 */
#include "ReplayRun.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Searches the column names one by one; an unknown name throws, and so does a frame past the last
// row, through rows.at.
double ReplayRun::At(size_t frame, const std::string& column) const {
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c] == column) return rows.at(frame).at(c);
    throw std::runtime_error("no column " + column);
}

int FirstCarHit(const ReplayRun& run) {
    for (size_t f = 1; f < run.rows.size(); ++f) {
        const double before = run.At(f - 1, "car_speed"), after = run.At(f, "car_speed");
        // Speed must be above 10 and then drop below a fifth of it: 34 followed by 6 counts (34 ×
        // 0.2 = 6.8), but 34 followed by 7 does not.
        if (before > 10 && after < 0.2 * before) return static_cast<int>(f);
    }
    return -1;
}

ReplayRun RunReplay(const std::string& script, const std::string& root, const std::string& extra,
                    const std::string& workDir) {
    char errPath[] = "/tmp/varnex-e2e-XXXXXX";
    // Only the unique name is needed, so the descriptor is closed; the shell's 2> redirection
    // reopens the file.
    int fd = mkstemp(errPath);
    if (fd >= 0) close(fd);

    std::string cmd = workDir.empty() ? std::string() : "cd '" + workDir + "' && ";
    // VARNEX_E2E_REPLAY: another build of the tool to run instead (CI: the Windows one, under Wine).
    const char* replay = std::getenv("VARNEX_E2E_REPLAY");
    cmd += std::string(replay && *replay ? replay : VARNEX_REPLAY) + " --csv -";
    if (!root.empty()) cmd += std::string(" --root ") + VARNEX_E2E_ROOTS + "/" + root;
    if (!extra.empty()) cmd += " " + extra;
    cmd += std::string(" ") + VARNEX_E2E_SCRIPTS + "/" + script + " 2>" + errPath;

    ReplayRun run;
    FILE* out = popen(cmd.c_str(), "r");
    // If popen fails, status stays -1 and there are no rows.
    if (!out) return run;
    std::string text;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, out)) > 0;) text.append(buf, n);
    int status = pclose(out);
    // A tool that ends on a signal, rather than exiting, gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    std::ifstream err(errPath);
    std::stringstream errText;
    errText << err.rdbuf();
    run.errors = errText.str();
    std::remove(errPath);

    std::istringstream lines(text);
    std::string line;
    bool header = true;
    while (std::getline(lines, line)) {
        if (line.rfind("timedemo:", 0) == 0) {
            run.timedemo = line;
            continue;
        }
        if (line.rfind("resources at exit:", 0) == 0) {
            run.resources = line;
            continue;
        }
        std::istringstream cells(line);
        std::string cell;
        std::vector<double> row;
        while (std::getline(cells, cell, ',')) {
            if (header) run.columns.push_back(cell);
            else row.push_back(std::strtod(cell.c_str(), nullptr));
        }
        if (!header) run.rows.push_back(row);
        header = false;
    }
    return run;
}
