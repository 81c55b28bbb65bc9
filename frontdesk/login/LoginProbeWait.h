#pragma once
#include <QString>

class StationMessenger;

// Asks the other stations whether they use the code and waits up to waitMs with the event
// loop running; an answer ends the wait early. True when another station uses the code
// (the claim is then dropped).
bool OperatorInUseElsewhere(StationMessenger& messenger, const QString& code, int waitMs);
