#pragma once
#include <QString>

// A failure that repeats every second is told once: the first failure after a success (or
// after the start) is to be shown, the following ones are not, until the work succeeds again.
class ReportOnce {
public:
    // The text to show for this failure, or an empty text when it was already told.
    QString Failed(const QString& text);
    // The work went through: the next failure is told again.
    void Succeeded() { m_failing = false; }
    bool Failing() const { return m_failing; }

private:
    bool m_failing = false;
};
