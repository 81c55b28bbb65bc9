#pragma once
#include "app/WorkProgress.h"
#include "login/LoginState.h"
#include "settings/SettingsResult.h"
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class TFdm;

inline const QString ClearingText = QStringLiteral("正在清理营业数据，请稍候……");
inline const QString ClearingStoppedText = QStringLiteral("清除营业数据已取消，数据未改动！");

// The data sets the initialisation can delete, in the order they are deleted.
enum class InitSet {
    Business, TopUps, Points, Members, Customers, CustomerCharges, CustomerPayments, Areas, Stations,
    Categories, Items, Tags, Rooms, RoomTypes, Schemes, Staff, Operators, PaymentMethods, Remarks, Discounts,
};
struct InitSetBox {
    InitSet set;
    const char* box;      // the check box's objectName
    const char* caption;
};
const QList<InitSetBox>& InitSetBoxes();

// What the correction did: the memo's lines and where its log went.
struct CorrectionResult {
    bool ok = false;
    QString message;
    QString error;
    QStringList memo;
    QString logFile;      // empty when it could not be written
};

// The destructive maintenance of the site's data: the initialisation, the clearing of a period,
// the clean-up of one member and the correction of orphaned rows. Each is one transaction with
// its "SC" log row, or changes nothing. The first three need the right xtcsh, the correction xtcssz.
class MaintenanceService {
public:
    MaintenanceService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    // The start of the log text: operator, server time, station and the word for the action.
    QString LogStart(const QString& action = QStringLiteral("清理 "));

    // A set is refused, naming the rows, while rows that stay still refer to its rows.
    SettingsResult Initialise(const QSet<InitSet>& sets, QString logText);
    // Both bounds inclusive, cut to whole seconds. Unticked: nothing is deleted, still a success.
    // Clears the bills settled in the period with every row that names one of them (lines,
    // payments, settled tags, commissions, archived stays, deposits and charges on account), and
    // the stays checked out without a bill. Card balances and what customers owe stay: what the
    // cleared bills paid by card and charged on account is carried forward into the cards' and
    // customers' ledgers at the period's end. Refused for a period that reaches today, and while a
    // refund of a cleared bill's line sits open on a tag or on a bill the period leaves.
    // progress is shown the statements done of all and may stop the clearing, which then changes nothing.
    SettingsResult ClearPeriod(bool ticked, const QDateTime& start, const QDateTime& end, QString logText,
                               WorkProgress* progress = nullptr);
    // Deletes the member of one card with its bills (and every row that names one of them) and
    // records, and/or resets another card's password to the site's default; an empty card number
    // means that box is not ticked. Refused, as the clearing is, for a member with a bill settled
    // today, and while a refund of a line on one of its bills sits open on a tag or on another bill.
    SettingsResult CleanUpMember(const QString& deleteCard, const QString& resetCard, QString logText);
    // Deletes top-ups of missing members, open lines on free tags and the card payments of
    // missing members; writes the memo to a file in "LOG" beside the program after the commit.
    CorrectionResult Correct(const QDateTime& localNow);

private:
    void deleteSet(InitSet set);

    TFdm& m_fdm;
    const LoginState& m_who;
};

// The card password a reset stores (hashed): System.ini [Hymm] Hymm1, default "318274".
QString DefaultCardPassword(TFdm& fdm);
