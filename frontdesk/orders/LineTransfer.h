#pragma once
#include "booking/BookingResult.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

class TFdm;

inline constexpr QStringView TransferNoTargetText = u"请输转入手牌！";
inline constexpr QStringView TransferTargetNotIssuedText = u"转入手牌不存在或没有发牌！";
inline constexpr QStringView TransferNothingCheckedText = u"请选择转入的信息！";
inline constexpr QStringView TransferSameTagText = u"转入手牌不能是转出手牌！";
inline constexpr QStringView TransferDepositText = u"该手牌还有未结押金，不能全转后离开！";
inline constexpr QStringView TransferFailedText = u"转帐失败！";
inline constexpr QStringView TransferLineMovedText = u"消费已经变动，请刷新后重转！";

enum class TransferMode {
    Checked,  // the chosen lines; both tags stay as they are
    Hold,     // every line; the source tag is held and its room freed
    Leave,    // every line; the source tag is freed and leaves its group, its room freed
};

struct TransferRequest {
    QString source;
    QString target;
    QStringList lineIds;  // Checked: the chosen lines
    TransferMode mode = TransferMode::Checked;
    QString transferNumber;
};

struct TransferResult {
    bool ok = false;
    QString message;
    QString error;
    QString targetMainTag;
    QString groupList;      // "|tag|" for every in-use tag of the source's group (station message)
    QStringList emptiedTags;  // Leave: the tags the transfer emptied (shoe slips)
    explicit operator bool() const { return ok; }
};

// The operator followed by the station clock as "yyMMddHHmmss".
QString MakeTransferNumber(const QString& operatorCode, const QDateTime& stationNow);

// Moves lines to another in-use tag in one transaction, under the locks of the rooms the
// source holds and of both groups. Each moved line keeps its columns but: fth = target,
// xfhb = the target's main tag, zdsp = the source, zzlsh = the transfer number, xfzzbz =
// source + "转入" + target. Refused when the target is the source or not in use, when a chosen
// line is no longer on the source, and (Leave) while the source holds an open deposit. Hold
// and Leave with lines archive the stay of the source's room to BFXf and free the room. A main
// tag that leaves hands its group, with the group's lines, to the next tag of the group.
TransferResult TransferLines(TFdm& fdm, const TransferRequest& request);
