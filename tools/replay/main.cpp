// varnex-replay: runs the real game loop with a fixed clock, scripted input and an
// offscreen surface; writes a state log, screenshots, the sound, and times whole frames.
//
//   varnex-replay [--root DIR] [--csv FILE] [--wav FILE] [--no-sound] [--timedemo] [--empty-scene]
//                 [--resources] [--settings FILE] SCRIPT
//
// The game reads no settings file unless --settings names one, so that a script
// runs the same on every machine.
// The sound is mixed on the fixed clock, never on an audio device, so that it is as
// repeatable as the state log: --wav writes it, --no-sound runs the game as on a
// machine without sound. --empty-scene runs the script's frames without the game
// (clear and present only), to measure the floor under the game's frame time the
// same way. --resources ends with what the device was left with when the game ended.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EmptyScene.h"
#include "Platform.h"
#include "app/CommandLine.h"
#include "drive/Script.h"
#include "drive/StateLog.h"
#include "WavWriter.h"
#include "vxhost.h"

namespace {

int Usage(const char* reason) {
    std::fprintf(stderr,
                 "varnex-replay: %s\nusage: varnex-replay [--root DIR] [--csv FILE] [--wav FILE] [--no-sound] "
                 "[--timedemo] [--empty-scene] [--resources] [--settings FILE] SCRIPT\n",
                 reason);
    return 2;
}

struct Run {
    Script script;
    std::unique_ptr<StateLog> log;
    std::unique_ptr<WavWriter> wav;
    bool timedemo = false;
    std::string baseDir;  // shots are relative to the directory replay was started in
    std::vector<double> frameMs;
    double firstPresent = 0, last = 0;  // seconds
    bool failed = false;
};

// Where the game's files are when no --root is given: an installed copy beside the
// executable (../share/varnex), else the source tree's assets/.
std::string DefaultRoot() {
    const std::filesystem::path exe = replay::ExecutablePath();
    if (!exe.empty()) {
        const std::filesystem::path installed = exe.parent_path() / ".." / "share" / "varnex";
        std::error_code error;
        if (std::filesystem::exists(installed / "maps", error)) return installed.string();
    }
    return VARNEX_DEFAULT_ROOT;
}

// A path given on the command line or in the script, taken from `base` unless it is
// absolute (on Windows, "/dir" stays on base's drive).
std::string Resolve(const std::string& base, const std::string& path) {
    return path.empty() ? path : (std::filesystem::path(base) / path).string();
}

void AfterPresent(Run& run, int frame) {
    // Frame times run from one Present to the next; the first frame also carries start-up.
    const double now = replay::WallSeconds();
    if (frame == 0) run.firstPresent = now;
    else run.frameMs.push_back((now - run.last) * 1000.0);
    run.last = now;

    if (run.log) run.log->WriteRow(frame, run.script.StepAt(frame));
    for (const ScriptEvent& e : run.script.events) {
        if (e.kind != ScriptEvent::Shot || e.frame != frame) continue;
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        std::string path = Resolve(run.baseDir, e.file);
        if (!vxhost::ReadBackBuffer(rgba, w, h) || !vxhost::WritePng(path, rgba, w, h)) {
            std::fprintf(stderr, "varnex-replay: cannot save %s\n", path.c_str());
            run.failed = true;
        }
    }
    if (frame + 1 >= run.script.frames) PostQuitMessage(0);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * (v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    replay::PrepareOutput();
    Run run;
    bool emptyScene = false, noSound = false, resources = false;
    std::string root = DefaultRoot(), csv, wav, settings, scriptPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--root" || arg == "--csv" || arg == "--wav" || arg == "--settings") {
            if (i + 1 >= argc) return Usage((arg + " needs a value").c_str());
            (arg == "--root" ? root : arg == "--csv" ? csv : arg == "--wav" ? wav : settings) = argv[++i];
        } else if (arg == "--no-sound") {
            noSound = true;
        } else if (arg == "--timedemo") {
            run.timedemo = true;
        } else if (arg == "--empty-scene") {
            emptyScene = true;
        } else if (arg == "--resources") {
            resources = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage(("unknown option " + arg).c_str());
        } else if (scriptPath.empty()) {
            scriptPath = arg;
        } else {
            return Usage("more than one script given");
        }
    }
    if (scriptPath.empty()) return Usage("no script given");

    std::string error;
    if (!ParseScript(scriptPath, run.script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (!run.script.recordedBuild.empty() && run.script.recordedBuild != BuildName())
        std::fprintf(stderr, "varnex-replay: %s was recorded by varnex %s; this is varnex %s, so it may play out differently\n",
                     scriptPath.c_str(), run.script.recordedBuild.c_str(), BuildName());
    for (const FrameStep& step : run.script.steps)
        if (!vxhost::ScriptElapsed(step.frame, step.seconds))
            return Usage("this build of varnex-replay cannot play per-frame elapsed times");
    for (const ScriptEvent& e : run.script.events) {
        bool delivered = true;
        switch (e.kind) {
            case ScriptEvent::Key: delivered = vxhost::ScriptKey(e.frame, e.dik, e.down); break;
            case ScriptEvent::Mouse: delivered = vxhost::ScriptMouse(e.frame, e.dx, e.dy); break;
            case ScriptEvent::PadPlug: delivered = vxhost::ScriptPadPlug(e.frame, true); break;
            case ScriptEvent::PadUnplug: delivered = vxhost::ScriptPadPlug(e.frame, false); break;
            case ScriptEvent::PadAxis:
                delivered = vxhost::ScriptPadAxis(e.frame, static_cast<vxhost::PadAxis>(e.padControl), e.padValue);
                break;
            case ScriptEvent::PadButton:
                delivered = vxhost::ScriptPadButton(e.frame, static_cast<vxhost::PadButton>(e.padControl), e.down);
                break;
            case ScriptEvent::LoseDevice: delivered = vxhost::ScriptDeviceLoss(e.frame, e.lostChecks); break;
            case ScriptEvent::LoseContext: delivered = vxhost::ScriptContextLoss(e.frame, e.lostChecks); break;
            case ScriptEvent::Shot: break;  // taken after the frame's Present
        }
        if (!delivered) {
            std::fprintf(stderr, "%s:%d: this build of varnex-replay cannot carry out this directive\n",
                         scriptPath.c_str(), e.line);
            return 2;
        }
    }
    if (!wav.empty()) run.wav.reset(new WavWriter);  // opened below, with the state log
    WavWriter* sound = run.wav.get();
    if (!vxhost::UseFixedClockSound(sound ? [sound](const int16_t* stereo, int frames) { sound->Append(stereo, frames); }
                                          : std::function<void(const int16_t*, int)>()))
        return Usage("this build of varnex-replay cannot write the sound (--wav)");
    vxhost::DeviceResources none{};
    if (resources && !vxhost::CountDeviceResources(none))
        return Usage("this build of varnex-replay cannot count the device's resources (--resources)");
    std::error_code cwdError;
    run.baseDir = std::filesystem::current_path(cwdError).string();
    if (cwdError) run.baseDir = ".";

    if (!csv.empty()) {
        FILE* out = csv == "-" ? stdout : std::fopen(Resolve(run.baseDir, csv).c_str(), "wb");
        if (!out) return Usage(("cannot write " + csv).c_str());
        run.log.reset(new StateLog(out));
        run.log->WriteHeader();
    }
    if (run.wav && !run.wav->Open(Resolve(run.baseDir, wav), vxhost::kSoundRate))
        return Usage(("cannot write " + wav).c_str());
    // The game keeps no drive of a replay, and reads only the settings file given.
    const std::string commandLine =
        "--no-recording " +
        (settings.empty() ? std::string("--no-settings") : "--settings " + QuoteArgument(Resolve(run.baseDir, settings)));
    std::error_code rootError;
    std::filesystem::current_path(root, rootError);
    if (rootError) return Usage(("cannot enter the root folder " + root).c_str());

    vxhost::UseFixedClock(run.script.dt);
    vxhost::UseOffscreenSurface(true);
    vxhost::UseNonBlockingMessageBoxes(true);
    vxhost::UseVirtualControllersOnly(true);  // the machine's own pads play no part in a replay
    vxhost::UseNoSoundDevice(noSound);
    vxhost::SetPresentCallback([&run](int frame) { AfterPresent(run, frame); });

    int status = emptyScene ? RunEmptyScene(run.script.frames)
                            : WinMain(replay::Instance(), nullptr, const_cast<LPSTR>(commandLine.c_str()), SW_SHOWDEFAULT);
    run.log.reset();
    if (run.wav && !run.wav->Close()) {
        std::fprintf(stderr, "varnex-replay: cannot write %s\n", wav.c_str());
        run.failed = true;
    }

    if (run.timedemo) {
        // Whole frames after the first, from its Present to the last one.
        size_t n = run.frameMs.size();
        const double seconds = run.last - run.firstPresent;
        std::fflush(stdout);
        std::printf("timedemo: %zu frames, %.3f s, %.1f fps, frame ms p50 %.3f p99 %.3f\n", n, seconds,
                    seconds > 0 ? n / seconds : 0.0, Percentile(run.frameMs, 0.5), Percentile(run.frameMs, 0.99));
    }
    vxhost::DeviceResources left{};
    if (resources && vxhost::CountDeviceResources(left)) {
        std::fflush(stdout);
        std::printf("resources at exit: device %d references; %d alive, %d references, %d in the default pool\n",
                    left.deviceReferences, left.resources, left.references, left.defaultPool);
    }
    if (status != 0) std::fprintf(stderr, "varnex-replay: the game ended with status %d\n", status);
    return replay::Finish(status != 0 || run.failed ? 1 : 0);
}
