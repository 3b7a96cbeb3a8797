// Pumping the test thread's messages, as a window's message loop would.
#ifndef TESTS_SUPPORT_PUMP_H
#define TESTS_SUPPORT_PUMP_H

#include <windows.h>

#include <functional>

// Dispatches what the thread's queue holds now (posted messages, paints).
void PumpMessages();
// Dispatches this thread's messages until done answers true or timeout ms
// have passed; returns done's last answer.
bool PumpUntil(const std::function<bool()>& done, DWORD timeout);
// Dispatches this thread's messages for ms milliseconds.
void PumpFor(DWORD ms);

#endif
