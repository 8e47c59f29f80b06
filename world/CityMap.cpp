#include "world/CityMap.h"

#include <windows.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

const int kLineSize = 256;   // line buffer: 255 characters with the line end
const int kFieldCount = 5;
const int kMaxHeaderCount = 150;  // the placement slots a header count may cover

// One line of a map file, without its line end (LF or CR LF).
struct Line {
    char text[kLineSize];
    int length;
    bool tooLong;  // more than 255 characters with its line end: the rest was skipped
};

// Reads the next line; false at the end of the file. Never writes past the buffer.
bool ReadLine(FILE* file, Line& line) {
    line.length = 0;
    int characters = 0;  // read for this line, its line end included
    int c = 0, previous = 0;
    while ((c = std::getc(file)) != EOF) {
        ++characters;
        if (c == '\n') {
            // CR LF counts as one character, as text mode on Windows reads it.
            if (previous == '\r') --characters;
            break;
        }
        if (line.length < kLineSize - 1) line.text[line.length++] = static_cast<char>(c);
        previous = c;
    }
    if (characters == 0) return false;
    // A last line without a line end may use all 255 characters.
    line.tooLong = characters > kLineSize - 1;
    if (line.length > 0 && line.text[line.length - 1] == '\r' && !line.tooLong) --line.length;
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

// The five comma-terminated fields of a line, each in its own buffer, and whether
// a field held a NUL byte (it then reads only up to it).
struct Fields {
    char text[kFieldCount][kLineSize];
    bool nul[kFieldCount];
};

// False when the line has fewer than five commas; text after the fifth comma is ignored.
bool SplitFields(const Line& line, Fields& fields) {
    int pos = 0;
    for (int f = 0; f < kFieldCount; ++f) {
        int end = pos;
        while (end < line.length && line.text[end] != ',') ++end;
        if (end >= line.length) return false;
        int n = 0;
        fields.nul[f] = false;
        for (int i = pos; i < end; ++i) {
            fields.nul[f] |= line.text[i] == '\0';
            fields.text[f][n++] = line.text[i];
        }
        fields.text[f][n] = '\0';
        pos = end + 1;
    }
    return true;
}

void Warn(const char* name, int lineNumber, const char* what) {
    std::fprintf(stderr, "%s:%d: %s\n", name, lineNumber, what);
}

// Reports a line that cannot be read as a data line; true when it is usable.
bool CheckDataLine(const char* name, int lineNumber, const Line& line, Fields& fields) {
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

// An integer as "%d" reads it (blanks, an optional sign, decimal digits); one
// beyond the range of int reads as the nearest end of it. False, with `value`
// unchanged, when the text does not start with a number.
bool ParseInteger(const char* text, int& value) {
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (end == text) return false;
    if (number > INT_MAX || (errno == ERANGE && number > 0))
        value = INT_MAX;
    else if (number < INT_MIN || errno == ERANGE)
        value = INT_MIN;
    else
        value = static_cast<int>(number);
    return true;
}

// Parses the fields of one data line with the formatted-input conventions and
// reports, on the line's `file:line:`, each field that is not what it should be.
// What the line then does stays as the format defines it: a field that does not
// parse keeps the previous line's value, any other value is used as read.
class FieldReader {
public:
    FieldReader(const char* name, int lineNumber, const Fields& fields, const char* const* fieldNames)
        : m_name(name), m_line(lineNumber), m_fields(fields), m_names(fieldNames) {}

    // "%d".
    void Integer(int index, int& value) {
        CheckNul(index);
        if (!ParseInteger(m_fields.text[index], value)) Report(index, "is not a number; the previous line's value is kept");
    }

    // "%f"; the value must be finite, and above 0 when `positive`.
    void Real(int index, float& value, bool positive) {
        CheckNul(index);
        float number = 0.0f;
        if (std::sscanf(m_fields.text[index], "%f", &number) != 1) {
            Report(index, "is not a number; the previous line's value is kept");
            return;
        }
        value = number;
        if (!std::isfinite(number))
            Report(index, "is not a finite number");
        else if (positive && !(number > 0.0f))
            Report(index, "is not above 0");
    }

    // "%s" into a buffer of the line's size.
    void Name(int index, char* value) {
        CheckNul(index);
        std::sscanf(m_fields.text[index], "%255s", value);
    }

private:
    // Reports a NUL byte inside the field; the field is still read up to it.
    void CheckNul(int index) {
        if (m_fields.nul[index]) Report(index, "holds a NUL byte; it is read up to it");
    }

    void Report(int index, const char* what) {
        char text[128];
        std::snprintf(text, sizeof text, "field %d (%s) %s", index + 1, m_names[index], what);
        Warn(m_name, m_line, text);
    }

    const char* m_name;
    int m_line;
    const Fields& m_fields;
    const char* const* m_names;
};

const char* const kModelFieldNames[kFieldCount] = {"model number", "model file", "radius", "length", "width"};
const char* const kPlacementFieldNames[kFieldCount] = {"model number", "x", "y", "z", "yaw"};

// The placement list's header: the number of placements drawn, read as "%d".
// `count` stays as it was when the header is not a number.
void ReadHeaderCount(const Line& line, const char* name, int& count) {
    if (line.tooLong) Warn(name, 1, "header longer than 255 characters; its first 255 are read");
    if (std::memchr(line.text, '\0', line.length)) Warn(name, 1, "header holds a NUL byte; it is read up to it");
    if (!ParseInteger(line.text, count)) {
        Warn(name, 1, "header is not a number: no placement is drawn");
    } else if (count < 0 || count > kMaxHeaderCount) {
        char text[96];
        std::snprintf(text, sizeof text, "header count %d is outside 0 to 150", count);
        Warn(name, 1, text);
    }
}

void ReportMissingFile(const char* path) {
    char text[320];
    std::snprintf(text, sizeof text, "Impossible d'ouvrir le fichier %s", path);
    MessageBoxA(nullptr, text, "Erreur", MB_OK);
}

// Opens a map file for reading in text mode; a path that is missing, not a plain
// file (a folder, a pipe) or unreadable gets the message box, and null.
FILE* OpenMapFile(const char* path) {
    std::error_code error;
    FILE* file = std::filesystem::is_regular_file(path, error) ? std::fopen(path, "r") : nullptr;
    if (!file) ReportMissingFile(path);
    return file;
}

// Closes a map file, with the message box when reading it failed part way.
void CloseMapFile(FILE* file, const char* path) {
    if (std::ferror(file)) ReportMissingFile(path);
    std::fclose(file);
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
    if (FILE* file = OpenMapFile(path)) {
        LoadModelsFrom(file, path, device);
        CloseMapFile(file, path);
    }
}

void CityMap::LoadPlacements(const char* path) {
    if (FILE* file = OpenMapFile(path)) {
        LoadPlacementsFrom(file, path);
        CloseMapFile(file, path);
    }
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
    Fields fields;
    while (ReadLine(file, line)) {
        ++lineNumber;
        if (IsBlank(line)) {
            Warn(name, lineNumber, "blank line skipped");
            continue;
        }
        if (!CheckDataLine(name, lineNumber, line, fields)) continue;
        FieldReader read(name, lineNumber, fields, kModelFieldNames);
        read.Integer(0, number);
        read.Name(1, path);
        read.Real(2, radius, true);
        read.Real(3, length, true);
        read.Real(4, width, true);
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
    ReadHeaderCount(line, name, m_placementCount);

    // Every non-blank data line takes the next slot, so a line's slot does not depend
    // on whether the lines before it were usable; an unusable line leaves its slot
    // empty (never drawn, default state for the collision test).
    int slot = 0;
    int number = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f, yaw = 0.0f;
    Fields fields;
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
        FieldReader read(name, lineNumber, fields, kPlacementFieldNames);
        read.Integer(0, number);
        read.Real(1, x, false);
        read.Real(2, y, false);
        read.Real(3, z, false);
        read.Real(4, yaw, false);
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

    if (m_placementCount > slot && m_placementCount <= kMaxHeaderCount) {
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
