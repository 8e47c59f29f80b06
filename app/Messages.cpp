/*
 * Sends player-facing text to standard error when the process has one, else to a message box.
 */
#include "app/Messages.h"

#include <windows.h>

#include <cstdio>

void ShowText(const std::string& text, const char* caption) {
    // Empty text shows no empty box.
    if (text.empty()) return;
    if (GetStdHandle(STD_ERROR_HANDLE) != NULL && GetStdHandle(STD_ERROR_HANDLE) != INVALID_HANDLE_VALUE) {
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
        return;
    }
    MessageBoxA(NULL, text.c_str(), caption, MB_OK);
}
