/*
 * Keeps one request flag and one replaceable handler for the whole process.
 */
#include "app/ProgramEnd.h"
#include <QCoreApplication>

namespace {
bool g_requested = false;
void leaveEventLoop(int code) { QCoreApplication::exit(code); }

std::function<void(int)>& handler()
{
    static std::function<void(int)> h = leaveEventLoop;
    return h;
}
}  // namespace

void RequestProgramEnd(int exitCode)
{
    // Set before the handler runs: QCoreApplication::exit does nothing without a running event
    // loop, so start-up code must find the request in this flag.
    g_requested = true;
    if (handler()) handler()(exitCode);
}

bool ProgramEndRequested() { return g_requested; }
void ResetProgramEndRequest() { g_requested = false; }
void SetProgramEndHandler(std::function<void(int)> h) { handler() = std::move(h); }
void RestoreDefaultProgramEndHandler() { handler() = leaveEventLoop; }
