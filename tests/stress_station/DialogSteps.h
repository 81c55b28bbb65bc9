#pragma once
#include "StationSteps.h"

// A station whose operator opens a dialog that lists files now and then, in the program folder that
// holds the site, and closes it once it has listed the site's files (the restore's, the backup's
// and the export's file dialogs, the print dialog, the print preview and the print dialog its
// print button opens, in turn), and between them tops up the dialog station's own member card
// (DialogMember) by a few yuan. A top-up told saved is logged with its number ("top up 3.00 as <number>"), for
// the round to look for in the site: none may be lost.
class DialogSteps {
public:
    DialogSteps(TFdm& fdm, const QString& folder, quint32 seed);
    StationSteps::Outcome Step();
    static const QString DialogMember;

private:
    // Opens the next of the dialogs and closes it once its folder is listed; what it was.
    QString openAndClose();

    TFdm& m_fdm;
    QString m_folder;
    QRandomGenerator m_rng;
    int m_dialogs = 0;
};
