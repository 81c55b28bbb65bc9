#pragma once
#include <QString>
#include <QStringList>
#include <QTime>

class TFdm;

// The two hand-tag rules of the back office's hand-tag billing settings (xtcs rows SPYZ and
// SPGYF), read once when the monitor starts.
struct TagRules {
    bool BathFeeOn = false;
    int BathFeeDelay = 0;   // minutes from issue (or the last bath-fee line) to the next line
    int BathFeeGrace = 0;   // the minutes part of the delay
    bool OvernightOn = false;
    QTime OvernightFrom{0, 0};  // the daily window, both ends included
    QTime OvernightTo{0, 0};
    QString OvernightItem;

    // The whole hours by which the bath-fee clock moves per line, in minutes.
    int BathFeeStep() const { return BathFeeDelay - BathFeeGrace; }
};

// Reads the rules; a missing row leaves its rule off. A bath-fee rule of less than one whole
// hour would book a line at every sweep, so it is switched off and a note says why.
// Throws DbError.
TagRules ReadTagRules(TFdm& fdm, QStringList* notes = nullptr);
