#pragma once
#include "app/ProgramEnd.h"

// Records program-end requests instead of leaving the event loop.
struct ProgramEndRecorder {
    int requests = 0;
    ProgramEndRecorder()
    {
        ResetProgramEndRequest();
        SetProgramEndHandler([this](int) { ++requests; });
    }
    ~ProgramEndRecorder()
    {
        ResetProgramEndRequest();
        RestoreDefaultProgramEndHandler();
    }
};
