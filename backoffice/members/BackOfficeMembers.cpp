/*
 * Packs the desk's login, rights and data module into a MemberHost and runs the shared member
 * window on it. A DbError thrown while the host or window is built, or while it runs, ends as a
 * tip.
 */
#include "BackOfficeMembers.h"
#include "app/WaitCursor.h"
#include "dialogs/TFWxts.h"
#include "devices/MemberCardReader.h"
#include "login/StationRecord.h"
#include "settings/BackOfficeDesk.h"
#include "members/TFhygl.h"
#include "slips/PdmRep.h"

MemberHost BackOfficeMemberHost(const BackOfficeDesk& desk)
{
    TFdm& fdm = desk.fdm;
    // The card-reading callback holds a reference to the data module, which must therefore outlive
    // the host; the reader kind is looked up at each call.
    MemberHost host{fdm,
                    desk.login.OperatorCode,
                    desk.login.StationCode,
                    ReadStationRecord(fdm, desk.login.StationCode).HasIcReader,
                    [&fdm] { return ReadMemberCard(ReaderKindSetting(fdm.Ini()), fdm.Ini()); },
                    FDMRep,
                    desk.login.OperatorRights};
    host.ReadButtonsOnEveryForm = false;
    host.ReprintNeedsPointsRight = true;
    host.ReaderSettingsMenu = true;
    return host;
}

void OpenMemberWindow(const BackOfficeDesk& desk)
{
    try {
        WaitCursor hourglass;
        TFhygl window(BackOfficeMemberHost(desk), desk.parent);
        window.setObjectName(QStringLiteral("Fhygl"));  // the back office names its windows without the "T"
        // The hourglass is for the building only and goes before exec() blocks.
        hourglass.release();
        window.exec();
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), desk.parent);
    }
}
