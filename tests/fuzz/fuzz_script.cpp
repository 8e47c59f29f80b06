// Fuzzes the replay script reader, which also reads the drives players exchange:
// any bytes as a script. What it accepts must hold together: elapsed times in frame
// order, each readable again as written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "drive/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Script script;
    std::string error;
    if (!ParseScriptText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", script, error)) {
        if (error.compare(0, 9, "fuzz.txt:") != 0) __builtin_trap();  // every refusal names its line
        return 0;
    }
    if (script.frames < 1) __builtin_trap();
    for (size_t i = 0; i < script.steps.size(); ++i) {
        if (i > 0 && script.steps[i].frame <= script.steps[i - 1].frame) __builtin_trap();
        float back = -1.0f;
        if (!ParseSeconds(FormatSeconds(script.steps[i].seconds), back) || back != script.steps[i].seconds)
            __builtin_trap();
        if (script.StepAt(script.steps[i].frame) != script.steps[i].seconds) __builtin_trap();
    }
    return 0;
}
