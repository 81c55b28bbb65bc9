#pragma once
#include <QString>

// What the operator is shown while the data module waits on their behalf longer than a moment
// (a change whose COMMIT the lost link took, while the server starts again to tell what became of
// it): the program shows the words and keeps its events alive meanwhile. Set by the program
// (TFdm::SetOperatorWait); where none is set the wait shows nothing.
class OperatorWait {
public:
    virtual ~OperatorWait() = default;
    // Called every few hundredths of a second while the wait lasts, with the words to show.
    virtual void Waiting(const QString& words) = 0;
    // The wait is over.
    virtual void Over() = 0;
};
