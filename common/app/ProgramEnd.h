#pragma once
#include <functional>

// Ends this program (never another process): leaves the event loop, or tells the start-up
// that is still before it to stop. Tests replace the handler to observe the request.
void RequestProgramEnd(int exitCode = 0);
bool ProgramEndRequested();
void ResetProgramEndRequest();
void SetProgramEndHandler(std::function<void(int)> handler);
// Back to leaving the event loop.
void RestoreDefaultProgramEndHandler();
