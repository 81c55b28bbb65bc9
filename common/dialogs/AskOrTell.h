#pragma once
#include <QString>

// The system's plain message box ("系统提示"). Kind 0: information box, false. Kind 1: Yes/No
// question, true on Yes. Other kinds: false.
bool AskOrTell(const QString& message, int kind);
