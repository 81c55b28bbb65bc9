#pragma once
#include "handover/ShiftHandover.h"
#include "slips/PdmRep.h"

class QWidget;

// Who hands over, at which station: the login state the handover window is given.
struct HandoverSession {
    QString OperatorCode;
    QString OperatorName;
    QString StationCode;
    QString AreaCode;
    bool StationAllowsHandover = false;  // Syd.sy_jb
    bool OperatorMayHandOver = false;    // right czy_jb
};

struct ShiftRunResult {
    bool handedOver = false;  // mode HandOver: committed
    QString number;           // the handover number (HandOver and Reprint)
    QString error;            // why the handover failed
    SlipResult print;         // the report; a failure here never undoes a committed handover
};

// The handover (mode HandOver) in one transaction, then the shift report in the preview,
// printed on the station's receipt printer. Preview and Reprint only show the report.
// A failed handover shows "交班失败！" and shows no report; a failed report is shown after
// the committed handover and leaves it as it is.
ShiftRunResult RunShiftHandover(TFdm& fdm, TFDMRep& rep, const HandoverSession& session, const QDateTime& start,
                                const QDateTime& end, ShiftMode mode, const QString& operatorCode,
                                const QString& number, QWidget* parent = nullptr);
