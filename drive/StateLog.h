// The state log of a replay: one CSV row per frame, written after its Present.
#pragma once

#include <cstdio>

class StateLog {
public:
    // Takes ownership of the stream (closed by the destructor unless it is stdout).
    explicit StateLog(FILE* out);
    ~StateLog();
    StateLog(const StateLog&) = delete;
    StateLog& operator=(const StateLog&) = delete;

    void WriteHeader();
    void WriteRow(int frame, float elapsed);

private:
    FILE* m_out;
};
