/*
 * Compares two recorded runs of the game. State logs are CSV files read into tables of numbers.
 * CompareStateLogs checks discrete columns exactly on every frame and all other columns with a
 * relative tolerance only before the drift frame that DriftFrame finds in either log. Screenshots
 * are read through libpng's simplified API and scored by the share of agreeing pixels outside
 * excluded boxes. Stereo 16-bit WAV files are compared sample by sample over a leading fraction.
 * Every comparison records only its first failure but keeps scanning for the worst difference.
 */
#include "RunCompare.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    // Splitting on commas with getline gives no cell after a final comma, so "1,2," yields two
    // cells.
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    return cells;
}

// The value at (frame, column), 0 where the log has no such column.
double At(const StateLogTable& log, size_t frame, int column) {
    // A missing column (index -1) reads as 0, so DriftFrame still works on logs without some of
    // its columns.
    return column >= 0 ? log.rows[frame][static_cast<size_t>(column)] : 0.0;
}

// The difference is relative, with a denominator of at least 1, so small values are compared
// absolutely: 1000 against 1000.5 gives about 5e-4, and 0.1 against 0.1005 gives 5e-4.
double Scaled(double a, double b) { return std::fabs(a - b) / std::max({1.0, std::fabs(a), std::fabs(b)}); }

}  // namespace

int StateLogTable::Column(const std::string& name) const {
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c] == name) return static_cast<int>(c);
    return -1;
}

bool ReadStateLog(const std::string& path, StateLogTable& log, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    // The table is reset first; on a failed read it keeps the header and rows read so far.
    log = StateLogTable();
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        // Dropping a trailing carriage return lets files with CRLF line endings parse.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The replay's reports after the log (--timedemo, --resources) are not rows.
        if (line.empty() || line.rfind("timedemo:", 0) == 0 || line.rfind("resources at exit:", 0) == 0) continue;
        std::vector<std::string> cells = Cells(line);
        // The first line that is not skipped becomes the header.
        if (log.columns.empty()) {
            log.columns = cells;
            continue;
        }
        if (cells.size() != log.columns.size()) {
            error = path + ":" + std::to_string(lineNumber) + ": " + std::to_string(cells.size()) + " cells, the header has " +
                    std::to_string(log.columns.size());
            return false;
        }
        std::vector<double> row;
        for (const std::string& cell : cells) {
            char* end = nullptr;
            row.push_back(std::strtod(cell.c_str(), &end));
            // strtod must consume the whole cell, so empty cells and cells like "1.5x" are
            // rejected.
            if (cell.empty() || *end != '\0') {
                error = path + ":" + std::to_string(lineNumber) + ": '" + cell + "' is not a number";
                return false;
            }
        }
        log.rows.push_back(row);
    }
    // A file with a header but no rows is accepted; an empty file is not.
    if (log.columns.empty()) {
        error = path + ": no header";
        return false;
    }
    return true;
}

// Returns the first frame where any of three tests fires, or the row count if none does. The tests
// are: no throttle with speed strictly between 0 and 10; horizontal velocity falling from above 1
// to at most a fifth of it in one frame (12 to 2 fires, since 2 <= 2.4); and the man's step
// shrinking below three quarters of the previous step.
int DriftFrame(const StateLogTable& log) {
    const int vx = log.Column("car_vx"), vz = log.Column("car_vz"), speed = log.Column("car_speed");
    const int throttle = log.Column("car_throttle"), manX = log.Column("man_x"), manZ = log.Column("man_z");
    double lastStep = 0;
    for (size_t f = 0; f < log.rows.size(); ++f) {
        const double carSpeed = std::fabs(At(log, f, speed));
        if (At(log, f, throttle) == 0 && carSpeed > 0 && carSpeed < 10) return static_cast<int>(f);
        // Frame 0 has no previous row, so only the throttle test can fire there.
        if (f == 0) continue;
        const double before = std::hypot(At(log, f - 1, vx), At(log, f - 1, vz));
        const double after = std::hypot(At(log, f, vx), At(log, f, vz));
        if (before > 1 && after <= 0.2 * before) return static_cast<int>(f);
        const double step = std::hypot(At(log, f, manX) - At(log, f - 1, manX), At(log, f, manZ) - At(log, f - 1, manZ));
        // Both steps must exceed 1e-3, and lastStep is updated every frame, so a standstill resets
        // the comparison.
        if (lastStep > 1e-3 && step > 1e-3 && step < 0.75 * lastStep) return static_cast<int>(f);
        lastStep = step;
    }
    return static_cast<int>(log.rows.size());
}

LogComparison CompareStateLogs(const StateLogTable& a, const StateLogTable& b) {
    LogComparison result;
    // The columns must match in name and order.
    if (a.columns != b.columns) {
        result.same = false;
        result.failure = "the logs have different columns";
        return result;
    }
    if (a.rows.size() != b.rows.size()) {
        result.same = false;
        result.failure = "the logs have " + std::to_string(a.rows.size()) + " and " + std::to_string(b.rows.size()) + " rows";
        return result;
    }
    // The earlier of the two logs' drift frames is used.
    result.driftFrame = std::min(DriftFrame(a), DriftFrame(b));
    for (size_t f = 0; f < a.rows.size(); ++f) {
        for (size_t c = 0; c < a.columns.size(); ++c) {
            const std::string& name = a.columns[c];
            const double x = a.rows[f][c], y = b.rows[f][c];
            const std::string where = name + ", frame " + std::to_string(f);
            // Discrete columns are compared exactly on every frame, drift frame or not.
            const bool discrete = name == "car_mode" || name == "view_mode" || name == "page";
            if (discrete) {
                if (x != y && result.same) {
                    result.same = false;
                    result.failure = where + ": " + std::to_string(x) + " against " + std::to_string(y);
                }
                continue;
            }
            // From the drift frame on, other columns are neither checked nor counted towards the
            // worst difference.
            if (static_cast<int>(f) >= result.driftFrame) continue;
            const double d = Scaled(x, y);
            if (d > result.worst) {
                result.worst = d;
                result.worstWhere = where;
            }
            // Only the first difference over 1e-3 becomes the failure; worst keeps being updated.
            if (d > 1e-3 && result.same) {
                result.same = false;
                result.failure = where + ": " + std::to_string(x) + " against " + std::to_string(y);
            }
        }
    }
    return result;
}

bool ReadPicture(const std::string& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format must be set before PNG_IMAGE_SIZE, which depends on it; finish then converts any
    // PNG to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    // A row stride of 0 means rows are packed with no padding.
    return png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
}

double AgreeingShare(const Picture& a, const Picture& b, const std::vector<PixelBox>& excluded, int levels) {
    // -1 signals differing sizes; otherwise the result lies in [0, 1].
    if (a.width != b.width || a.height != b.height) return -1;
    long compared = 0, agreeing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            bool skip = false;
            // Boxes are half-open: x0 and y0 are excluded, x1 and y1 are not.
            for (const PixelBox& box : excluded) skip = skip || (x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1);
            if (skip) continue;
            const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
            bool agree = true;
            // Alpha is ignored; a pixel agrees when each of R, G and B differs by at most levels.
            for (int k = 0; k < 3; ++k) agree = agree && std::abs(a.rgba[i + k] - b.rgba[i + k]) <= levels;
            ++compared;
            agreeing += agree ? 1 : 0;
        }
    // If every pixel is excluded the share is 1.0.
    return compared > 0 ? static_cast<double>(agreeing) / compared : 1.0;
}

bool ReadSound(const std::string& path, Sound& sound, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields no bytes and fails the RIFF check below.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&bytes](size_t at) {
        uint32_t v = 0;
        // Bytes are read little-endian, the highest at + 3 first.
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
        return v;
    };
    auto u16 = [&bytes](size_t at) { return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8); };
    // The error text is set before any check, so every false return carries it; it stays set on
    // success too.
    error = path + ": not a 16-bit stereo PCM WAV file";
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return false;
    bool format = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const size_t size = u32(at + 4), body = at + 8;
        if (body + size > bytes.size()) return false;
        if (id == "fmt ") {
            // Format tag 1 (PCM), 2 channels and 16 bits per sample at offset 14 are required.
            if (size < 16 || u16(body) != 1 || u16(body + 2) != 2 || u16(body + 14) != 16) return false;
            sound.rate = static_cast<int>(u32(body + 4));
            format = true;
        } else if (id == "data" && format) {
            // Samples stay interleaved, left then right.
            sound.samples.resize(size / 2);
            for (size_t i = 0; i < sound.samples.size(); ++i) sound.samples[i] = static_cast<int16_t>(u16(body + 2 * i));
            return true;
        }
        // An odd-sized chunk is followed by one pad byte, e.g. size 5 moves to body + 6.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    // No data chunk after a valid fmt chunk means failure.
    return false;
}

SoundComparison CompareSounds(const Sound& a, const Sound& b, int frames, int of, int maxSteps) {
    SoundComparison c;
    if (a.rate != b.rate || a.samples.size() != b.samples.size()) {
        c.same = false;
        c.failure = "rates " + std::to_string(a.rate) + " and " + std::to_string(b.rate) + ", " +
                    std::to_string(a.samples.size()) + " and " + std::to_string(b.samples.size()) + " samples";
        return c;
    }
    const size_t stereoFrames = a.samples.size() / 2;
    // Only the first frames/of share is compared, in whole stereo frames: 1000 stereo frames with
    // frames 3 and of 4 give 750 frames, i.e. 1500 samples. frames above of is clamped, and of <=
    // 0 compares nothing.
    c.compared = of > 0 ? stereoFrames * std::min(frames, of) / of * 2 : 0;
    for (size_t i = 0; i < c.compared; ++i) {
        // The int16 values are promoted to int, so the difference can reach 65535 without
        // overflow.
        const int difference = std::abs(a.samples[i] - b.samples[i]);
        if (difference == 0) continue;
        ++c.differing;
        if (difference > c.worst) c.worst = difference;
        // Only the first difference over maxSteps becomes the failure; i / 2 is the stereo frame,
        // and an even i is the left channel.
        if (difference > maxSteps && c.same) {
            c.same = false;
            c.failure = std::to_string(difference) + " steps apart at sample " + std::to_string(i / 2) +
                        (i % 2 ? " (right)" : " (left)");
        }
    }
    return c;
}
