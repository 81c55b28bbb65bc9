#pragma once
#include <functional>

// Runs a program from main(): the station's time zone pinned and a display found, then the
// application made with Qt's texts in Chinese and the rules every window keeps (plain-text labels,
// text limits, window placement, key-focus selection); program() does the program's own start and
// runs its event loop. Answers program()'s exit code, 2 when there is no display.
int RunProgram(int& argc, char* argv[], const std::function<int()>& program);
