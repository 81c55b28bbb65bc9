/*
 * Offers the rows of Syd, writes the chosen station code to System.ini and then asks for the
 * program to end.
 */
#include "TFsydxz.h"
#include "StationSettings.h"
#include "app/ProgramEnd.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"

TFsydxz::TFsydxz(TFdm& fdm, const QString& stationCode, QWidget* parent)
    : CodeChoiceDialog(QStringLiteral("Fsydxz"), QStringLiteral("本机所在收银点"),
                       QStringLiteral("提示：设置后需要重新启动软件才能生效！"), parent),
      m_fdm(fdm)
{
    LoadChoices(fdm, QStringLiteral("SELECT Sydbm, sydmc FROM Syd"), stationCode);
}

void TFsydxz::RzBitBtn1Click()
{
    const std::optional<QString> code = ChosenCode(QStringLiteral("请选择收银点！"));
    if (!code) return;
    // On a failed write the dialog stays open and the program keeps running, so the user can try
    // again.
    if (!StationSettings(m_fdm.Ini()).SetStationCode(*code)) {
        TFWxts::ShowTip(StationSettings::SaveFailedText(), this);
        return;
    }
    TFWxts::ShowTip(QStringLiteral("保存成功，重启后生效！"), this);
    accept();
    // Requested last, after the user has confirmed the tip and the dialog has been accepted.
    RequestProgramEnd(0);
}
