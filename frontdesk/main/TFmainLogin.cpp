// The main window as the login's host: rights, the system log, the operator's claim over the
// station messages.
#include "TFmain.h"
#include "app/ProgramEnd.h"
#include "dialogs/TFWxts.h"
#include "login/LoginProbeWait.h"
#include "login/LoginService.h"
#include "login/SystemLog.h"

// Gives the login what it needs from the main window: rights are loaded through LoginService into
// the window itself, log lines go to the database, and probes and tag messages go to the
// messenger. When the rights cannot be loaded, the user gets a tip, the program's end is requested
// and the caller receives false. A login probe is ended either by DropOperatorClaim, which leaves
// the messenger's operator code as it was, or by KeepOperatorClaim, which sets it.
bool TFmain::LoadOperatorRights(const QString& code)
{
    LoginService service(m_fdm);
    if (service.LoadOperatorRights(code, *this)) return true;
    TFWxts::ShowTip(RightsMissingText, this);
    RequestProgramEnd(0);
    return false;
}

void TFmain::WriteSystemLog(const QString& text, const QString& category)
{
    ::WriteSystemLog(m_fdm, OperatorCode, text, category);
}

bool TFmain::OperatorInUseElsewhere(const QString& code, int waitMs)
{
    return ::OperatorInUseElsewhere(*m_messenger, code, waitMs);
}

void TFmain::DropOperatorClaim()
{
    m_messenger->EndLoginProbe();
}

void TFmain::KeepOperatorClaim(const QString& code)
{
    // The code is set before the probe ends, so the messenger already knows the operator when the
    // probe stops.
    m_messenger->SetOperatorCode(code);
    m_messenger->EndLoginProbe();
}

bool TFmain::SendTagsChanged(const QString& codes)
{
    return m_messenger->SendTagsChanged(codes);
}

bool TFmain::SendTagsInCheckout(const QString& codes)
{
    return m_messenger->SendTagsInCheckout(codes);
}

bool TFmain::SendLoginProbe(const QString& text)
{
    return m_messenger->SendLoginProbe(text);
}
