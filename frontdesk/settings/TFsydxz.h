#pragma once
#include "CodeChoiceDialog.h"

// 本机所在收银点: the cashier station of this machine. Saving ends the program; the next
// start works as the chosen station.
class TFsydxz : public CodeChoiceDialog {
    Q_OBJECT
public:
    TFsydxz(TFdm& fdm, const QString& stationCode, QWidget* parent = nullptr);
    void RzBitBtn1Click() override;

private:
    TFdm& m_fdm;
};
