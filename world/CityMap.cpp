#include "world/CityMap.h"

#include <windows.h>

#include <cstdio>

namespace {

const int kLineSize = 256;            // line buffer: 255 characters with the line end
const int kMaxLineText = kLineSize - 2;  // characters before the line end
const int kFieldCount = 5;

// One line of a map file, without its line end (LF or CR LF).
struct Line {
    char text[kLineSize];
    int length;
    bool tooLong;  // longer than the buffer: the rest was skipped
};

// Reads the next line; false at the end of the file. Never writes past the buffer.
bool ReadLine(FILE* file, Line& line) {
    line.length = 0;
    line.tooLong = false;
    int c = 0;
    bool any = false;
    while ((c = std::getc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line.length < kLineSize - 1)
            line.text[line.length++] = static_cast<char>(c);
        else
            line.tooLong = true;
    }
    if (!any) return false;
    if (line.length > 0 && line.text[line.length - 1] == '\r' && !line.tooLong) --line.length;
    if (line.length > kMaxLineText) line.tooLong = true;
    line.text[line.length] = '\0';
    return true;
}

bool IsBlank(const Line& line) {
    for (int i = 0; i < line.length; ++i) {
        const char c = line.text[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f') return false;
    }
    return true;
}

// Copies the five comma-terminated fields of a line into their own buffers. False
// when the line has fewer than five commas; text after the fifth comma is ignored.
bool SplitFields(const Line& line, char fields[kFieldCount][kLineSize]) {
    int pos = 0;
    for (int f = 0; f < kFieldCount; ++f) {
        int end = pos;
        while (end < line.length && line.text[end] != ',') ++end;
        if (end >= line.length) return false;
        int n = 0;
        for (int i = pos; i < end; ++i) fields[f][n++] = line.text[i];
        fields[f][n] = '\0';
        pos = end + 1;
    }
    return true;
}

void Warn(const char* name, int lineNumber, const char* what) {
    std::fprintf(stderr, "%s:%d: %s\n", name, lineNumber, what);
}

// Reports a line that cannot be read as a data line; true when it is usable.
bool CheckDataLine(const char* name, int lineNumber, const Line& line, char fields[kFieldCount][kLineSize]) {
    if (line.tooLong) {
        Warn(name, lineNumber, "line longer than 255 characters, skipped");
        return false;
    }
    if (!SplitFields(line, fields)) {
        Warn(name, lineNumber, "expected five fields each ending with a comma, line skipped");
        return false;
    }
    return true;
}

void ReportMissingFile(const char* path) {
    char text[320];
    std::snprintf(text, sizeof text, "Impossible d'ouvrir le fichier %s", path);
    MessageBoxA(nullptr, text, "Erreur", MB_OK);
}

}  // namespace

CityMap::CityMap() : m_placementCount(0) {
    for (bool& loaded : m_modelLoaded) loaded = false;
    for (bool& filled : m_placementFilled) filled = false;
}

void CityMap::Load(IDirect3DDevice9* device) {
    LoadModels("maps/city.ldo", device);
    LoadPlacements("maps/city.map");
}

void CityMap::LoadModels(const char* path, IDirect3DDevice9* device) {
    FILE* file = std::fopen(path, "r");
    if (!file) {
        ReportMissingFile(path);
        return;
    }
    LoadModelsFrom(file, path, device);
    std::fclose(file);
}

void CityMap::LoadPlacements(const char* path) {
    FILE* file = std::fopen(path, "r");
    if (!file) {
        ReportMissingFile(path);
        return;
    }
    LoadPlacementsFrom(file, path);
    std::fclose(file);
}

void CityMap::LoadModelsFrom(FILE* file, const char* name, IDirect3DDevice9* device) {
    Line line;
    // The header's model count is not needed: models are read to the end of the file.
    if (!ReadLine(file, line)) return;
    int lineNumber = 1;

    // A field that does not parse keeps the value it had on the previous line.
    int number = 0;
    char path[kLineSize] = "";
    float radius = 0.0f;
    float length = 0.0f;
    float width = 0.0f;
    char fields[kFieldCount][kLineSize];
    while (ReadLine(file, line)) {
        ++lineNumber;
        if (IsBlank(line)) {
            Warn(name, lineNumber, "blank line skipped");
            continue;
        }
        if (!CheckDataLine(name, lineNumber, line, fields)) continue;
        std::sscanf(fields[0], "%d", &number);
        std::sscanf(fields[1], "%255s", path);
        std::sscanf(fields[2], "%f", &radius);
        std::sscanf(fields[3], "%f", &length);
        std::sscanf(fields[4], "%f", &width);
        if (number < 1 || number > kModelSlots) {
            Warn(name, lineNumber, "model number outside 1 to 100, line skipped");
            continue;
        }
        if (path[0] == '\0') {
            Warn(name, lineNumber, "no model file named, line skipped");
            continue;
        }
        MeshObject& model = m_models[number - 1];
        model.Load(device, path);  // a failed load leaves an empty slot that still collides
        model.SetPosition(Vector3(0.0f, 0.0f, 0.0f));
        model.SetRadius(radius);
        model.SetLength(length);
        model.SetWidth(width);
        m_modelLoaded[number - 1] = true;
    }
}

void CityMap::LoadPlacementsFrom(FILE* file, const char* name) {
    for (int i = 0; i < kPlacementSlots; ++i) {
        m_placements[i] = MeshObject();
        m_placementFilled[i] = false;
    }
    m_placementCount = 0;

    Line line;
    if (!ReadLine(file, line)) return;
    int lineNumber = 1;
    std::sscanf(line.text, "%d", &m_placementCount);

    // Every non-blank data line takes the next slot, so a line's slot does not depend
    // on whether the lines before it were usable; an unusable line leaves its slot
    // empty (never drawn, default state for the collision test).
    int slot = 0;
    int number = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f, yaw = 0.0f;
    char fields[kFieldCount][kLineSize];
    while (ReadLine(file, line)) {
        ++lineNumber;
        if (IsBlank(line)) {
            Warn(name, lineNumber, "blank line skipped");
            continue;
        }
        if (slot >= kPlacementSlots) {
            Warn(name, lineNumber, "more than 150 placements, the rest of the file is ignored");
            break;
        }
        const int current = slot++;
        if (!CheckDataLine(name, lineNumber, line, fields)) continue;
        std::sscanf(fields[0], "%d", &number);
        std::sscanf(fields[1], "%f", &x);
        std::sscanf(fields[2], "%f", &y);
        std::sscanf(fields[3], "%f", &z);
        std::sscanf(fields[4], "%f", &yaw);
        if (number < 1 || number > kModelSlots) {
            Warn(name, lineNumber, "model number outside 1 to 100, placement left empty");
            continue;
        }
        if (!m_modelLoaded[number - 1]) {
            Warn(name, lineNumber, "model never loaded by the model list, placement left empty");
            continue;
        }
        // A copy shares the model's mesh, materials and textures.
        MeshObject& placement = m_placements[current];
        placement = m_models[number - 1];
        placement.SetPosition(Vector3(x, y, z));
        placement.SetYaw(yaw);
        m_placementFilled[current] = true;
    }

    if (m_placementCount > slot) {
        char text[96];
        std::snprintf(text, sizeof text, "header announces %d placements, %d lines read", m_placementCount, slot);
        Warn(name, 1, text);
    }
}

void CityMap::Draw() {
    const int count = m_placementCount < kPlacementSlots ? m_placementCount : kPlacementSlots;
    for (int i = 0; i < count; ++i)
        if (m_placementFilled[i]) m_placements[i].Draw();
}
