/*
 * Offers the rows of Area and, on save, writes the chosen code to System.ini before handing it to
 * the caller.
 */
#include "TFbjqyxz.h"
#include "StationSettings.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"

TFbjqyxz::TFbjqyxz(TFdm& fdm, QString& areaCode, QWidget* parent)
    : CodeChoiceDialog(QStringLiteral("Fbjqyxz"), QStringLiteral("本机所在区域选择"), QString(), parent),
      m_fdm(fdm), m_areaCode(areaCode)
{
    LoadChoices(fdm, QStringLiteral("SELECT qybm, qymc FROM Area"), areaCode);
}

void TFbjqyxz::RzBitBtn1Click()
{
    const std::optional<QString> code = ChosenCode(QStringLiteral("请选择区域！"));
    if (!code) return;
    if (!StationSettings(m_fdm.Ini()).SetAreaCode(*code)) {
        TFWxts::ShowTip(StationSettings::SaveFailedText(), this);
        return;
    }
    // This is the caller's own string, so it must outlive the dialog. It changes only after a
    // successful write; a failed save leaves the old area in use.
    m_areaCode = *code;
    accept();
}
