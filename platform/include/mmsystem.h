// winmm: the millisecond timer.
#pragma once
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif
DWORD WINAPI timeGetTime(void);
#ifdef __cplusplus
}
#endif
