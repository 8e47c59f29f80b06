// Counts the GL calls the device makes, by name, while it is alive: it swaps
// libepoxy's entry points for counting ones and puts them back at the end.
#pragma once

#include <map>
#include <string>

class GlCallCounter {
public:
    GlCallCounter();
    ~GlCallCounter();
    GlCallCounter(const GlCallCounter&) = delete;
    GlCallCounter& operator=(const GlCallCounter&) = delete;

    void Clear();
    int Total() const;
    // Calls since the last Clear, by function name, e.g. {"glDrawElements", 1}.
    const std::map<std::string, int>& Calls() const;
};
