#include "BackOfficeMembers.h"
#include "app/WaitCursor.h"
#include "dialogs/TFWxts.h"
#include "devices/MemberCardReader.h"
#include "login/StationRecord.h"
#include "main/TFmain.h"
#include "members/TFhygl.h"
#include "slips/PdmRep.h"

MemberHost BackOfficeMemberHost(TFmain& main)
{
    TFdm& fdm = main.Data();
    MemberHost host{fdm,
                    main.OperatorCode,
                    main.StationCode,
                    ReadStationRecord(fdm, main.StationCode).HasIcReader,
                    [&fdm] { return ReadMemberCard(ReaderKindSetting(fdm.Ini()), fdm.Ini()); },
                    FDMRep,
                    main.OperatorRights};
    host.ReadButtonsOnEveryForm = false;
    host.ReprintNeedsPointsRight = true;
    host.ReaderSettingsMenu = true;
    return host;
}

void OpenMemberWindow(TFmain& main)
{
    try {
        WaitCursor hourglass;
        TFhygl window(BackOfficeMemberHost(main), &main);
        window.setObjectName(QStringLiteral("Fhygl"));  // the back office names its windows without the "T"
        hourglass.release();
        window.exec();
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), &main);
    }
}
