// varnex-compare: holds one run of a replay script against another (in CI, the
// Windows build's under Wine against the Linux build's).
//
//   varnex-compare logs A.csv B.csv
//   varnex-compare picture A.png B.png MIN_SHARE [X0,Y0,X1,Y1 ...]
//   varnex-compare sound A.wav B.wav A.csv B.csv MAX_STEPS
//
// logs: see CompareStateLogs; prints the worst difference of the compared values.
// picture: the share of pixels within 8 levels per channel, outside the given boxes
// (the overlay's text); fails below MIN_SHARE. sound: the two WAV files sample by
// sample up to the frame from which the runs' state logs may drift (DriftFrame);
// fails when one is more than MAX_STEPS apart. Exit status 0 when the runs agree,
// 1 when they do not, 2 for a bad command line or an unreadable file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RunCompare.h"

namespace {

int Usage(const std::string& reason) {
    std::fprintf(stderr,
                 "varnex-compare: %s\nusage: varnex-compare logs A.csv B.csv\n"
                 "       varnex-compare picture A.png B.png MIN_SHARE [X0,Y0,X1,Y1 ...]\n"
                 "       varnex-compare sound A.wav B.wav A.csv B.csv MAX_STEPS\n",
                 reason.c_str());
    return 2;
}

int CompareLogs(const std::string& pathA, const std::string& pathB) {
    StateLogTable a, b;
    std::string error;
    if (!ReadStateLog(pathA, a, error) || !ReadStateLog(pathB, b, error)) return Usage(error);
    const LogComparison c = CompareStateLogs(a, b);
    std::printf("%zu frames, compared up to frame %d, worst difference %.3g%s%s\n", a.rows.size(), c.driftFrame,
                c.worst, c.worst > 0 ? " at " : "", c.worstWhere.c_str());
    if (c.same) return 0;
    std::printf("the logs differ: %s\n", c.failure.c_str());
    return 1;
}

int ComparePictures(const std::vector<std::string>& args) {
    Picture a, b;
    if (!ReadPicture(args[0], a)) return Usage("cannot read " + args[0]);
    if (!ReadPicture(args[1], b)) return Usage("cannot read " + args[1]);
    char* end = nullptr;
    const double minShare = std::strtod(args[2].c_str(), &end);
    if (*end != '\0' || !(minShare >= 0 && minShare <= 1)) return Usage("MIN_SHARE is a number from 0 to 1");
    std::vector<PixelBox> boxes;
    for (size_t i = 3; i < args.size(); ++i) {
        PixelBox box;
        if (std::sscanf(args[i].c_str(), "%d,%d,%d,%d", &box.x0, &box.y0, &box.x1, &box.y1) != 4)
            return Usage("a box is X0,Y0,X1,Y1, not " + args[i]);
        boxes.push_back(box);
    }
    const double share = AgreeingShare(a, b, boxes, 8);
    if (share < 0) {
        std::printf("the pictures differ in size: %dx%d and %dx%d\n", a.width, a.height, b.width, b.height);
        return 1;
    }
    std::printf("%.2f%% of the pixels within 8 levels\n", 100 * share);
    return share >= minShare ? 0 : 1;
}

int CompareSound(const std::vector<std::string>& args) {
    Sound a, b;
    StateLogTable logA, logB;
    std::string error;
    if (!ReadSound(args[0], a, error) || !ReadSound(args[1], b, error) || !ReadStateLog(args[2], logA, error) ||
        !ReadStateLog(args[3], logB, error))
        return Usage(error);
    char* end = nullptr;
    const long maxSteps = std::strtol(args[4].c_str(), &end, 10);
    if (*end != '\0' || maxSteps < 0) return Usage("MAX_STEPS is a whole number, 0 or more");
    const int frames = std::min(DriftFrame(logA), DriftFrame(logB));
    const SoundComparison c =
        CompareSounds(a, b, frames, static_cast<int>(logA.rows.size()), static_cast<int>(maxSteps));
    std::printf("%zu samples, compared up to frame %d: worst difference %d steps, %zu samples differ\n",
                a.samples.size(), frames, c.worst, c.differing);
    if (c.same) return 0;
    std::printf("the sounds differ: %s\n", c.failure.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "logs") return CompareLogs(args[1], args[2]);
    if (args.size() >= 4 && args[0] == "picture")
        return ComparePictures(std::vector<std::string>(args.begin() + 1, args.end()));
    if (args.size() == 6 && args[0] == "sound") return CompareSound(std::vector<std::string>(args.begin() + 1, args.end()));
    return Usage("unknown command line");
}
