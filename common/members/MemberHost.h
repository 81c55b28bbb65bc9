#pragma once
#include "login/OperatorRights.h"
#include <QString>
#include <functional>

class TFdm;
class TFDMRep;

// What a member window needs from the program that opens it. The cashier and the back office
// open the same windows with their own settings.
struct MemberHost {
    TFdm& fdm;
    QString OperatorCode;
    QString StationCode;
    bool StationHasIcReader = false;  // the read buttons that depend on it are shown
    // Reads a member card on the station's reader; answers a CardReadResult.
    std::function<QString()> readCard;
    TFDMRep* slips = nullptr;  // nothing is printed without it
    OperatorRights rights;     // what the operator may do in the member windows

    // Where the back office's build of the windows differs from the cashier's.
    // false: the withdrawal, the points form and the card change's new card take typed numbers only.
    bool ReadButtonsOnEveryForm = true;
    // "补打充值单" offered only to operators holding jfmx.
    bool ReprintNeedsPointsRight = false;
    // The member window carries "参数设置" > "IC卡设置", shown while the station has a reader.
    bool ReaderSettingsMenu = false;
};
