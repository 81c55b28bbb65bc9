#pragma once
#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include "data/Money.h"
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class TFdm;
class SiteInvariants;
class Tender;
struct BillPayments;

// A night at the front desk: two stations and the billing monitor drive the real services in
// a seeded random order, and the site's rules are checked after every step.
class BusyNight {
public:
    struct Station {
        TFdm& fdm;
        QString name;      // "A" or "B"
        QString op;        // operator code
        QString code;      // station code
    };

    // Every kind of step, by the name used to switch it off (QOL_BUSY_NIGHT_SKIP) or to run only
    // some (QOL_BUSY_NIGHT_ONLY).
    static const QStringList& StepKinds();
    // Narrowed mixes of steps, by name, for the chains the whole mix reaches too seldom: each
    // with the steps that bring the guests, lines and rooms they work on.
    static const std::map<QString, QStringList>& FocusedMixes();

    // Steps taken by kind: how many the services accepted, refused, or found nothing to do.
    struct Tally {
        int accepted = 0, refused = 0, idle = 0;
    };

    BusyNight(TFdm& a, TFdm& b, TFdm& monitor, quint32 seed, QSet<QString> kinds);
    ~BusyNight();

    // When the site of a night is built: every night starts within the day after it.
    static QDateTime SiteBuilt();
    // Rooms on day rent, staff commissions and six ordinary payment methods, on the room
    // fixture's site (BusyNightSite.cpp).
    static void AddEveryKindOfMoney(TFdm& fdm);

    // Runs the steps; empty when every rule held, else the seed, the broken rules and the steps.
    QString Run(int steps);
    // The money of the whole night at its end: bills against payments and deposits.
    QString CheckConservation();
    const QStringList& Log() const { return m_log; }
    const std::map<QString, Tally>& Tallies() const { return m_tallies; }

private:
    struct StepOutcome {
        QString text;          // what was done and how it ended
        QStringList touched;   // the tags the step acts for (their groups, as before the step)
        // Set by a step that must not be refused: a well-formed request on a site that allows it.
        QString mustSucceed;
        // Set by a step that must be refused: a request the site forbids.
        QString mustBeRefused;
        // What the step's result broke of the night's own model.
        QStringList broken;
        // What an accepted step moves of the balances, by the night's own sums (Balance keys).
        std::map<QString, qint64> moves;
    };
    enum class Result { Idle, Accepted, Refused };
    struct PendingCheckout;
    struct GroupModel;

    // The night's own reading of a group about to be billed (its lines priced by the scheme, or by
    // the member's level, and the member's count card), and what its bill must then hold
    // (BusyNightModel.cpp).
    static GroupModel modelOf(TFdm& fdm, const QString& group, const QString& scheme = {}, const QString& member = {});
    // The same of a settled bill under modification, its lines as the scratch table holds them, its
    // deposit the one settled with it.
    static GroupModel editedModelOf(TFdm& fdm, const QString& bill, const QString& scratch);
    static void readDeposits(TFdm& fdm, const QString& sql, const QVariantList& params, GroupModel& model);
    // A settled bill against its group's model and the payments it was tendered.
    static QStringList checkBill(TFdm& fdm, const QString& bill, const GroupModel& model, const BillPayments& tendered);
    // A settled bill's commissions against its lines and the items' rules.
    static QStringList checkCommissions(TFdm& fdm, const QString& bill);
    static Money roundedDue(TFdm& fdm, Money charged);
    // Moves the server's clock of every station on by a number of seconds.
    void advanceClock(int seconds);
    static void noteMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

    StepOutcome step(const QString& kind, Station& s);
    // "ok" or the refusal, and the step's result for the tally.
    QString said(bool ok, const QString& message);
    // What a step broke beyond the site's rules.
    QStringList checkStep(const QString& kind, const StepOutcome& outcome, const QHash<QString, QString>& rowsBefore,
                          const QHash<QString, QString>& tagOfRow, const QHash<QString, QString>& groupOf);
    // Every member card's stored value in cents and uses, and every agreement customer's account in
    // cents, by the names of night::cardBalance, cardUses and account (BusyNightBalances.cpp).
    static std::map<QString, qint64> readBalances(TFdm& fdm);
    // The balances as the night's own model holds them, moved by what the step says it moved when
    // accepted, against the site's.
    QStringList checkBalances(const StepOutcome& outcome);
    // No row a handover stamps, dated up to the handover's end, still carries the open mark.
    QStringList checkHandedOver(const QString& number);
    // The sheet a handover prints holds the night's own sums of the rows it stamped; it is kept as
    // printed (BusyNightSheets.cpp).
    QStringList checkSheet(Station& s, const QString& number, const QDateTime& start, const QDateTime& end);
    // The rows every sheet handed over still add up to it as printed (read after every step).
    QStringList checkSheetsKept();
    // Every sheet handed over reprints as it was printed (after the night's last step).
    QStringList checkReprints();
    // Records what a settle was tendered (payment rows, count card aside) for its bill.
    void tendered(const QString& bill, Money received);

    // The site as it stands.
    QStringList tags(const QString& where, const QVariantList& params = {});
    QStringList freeTags();
    QStringList inUseTags();
    QStringList mainTags();
    QStringList openLines(const QString& where = QString(), const QVariantList& params = {});
    QStringList occupiedRooms();
    // Open refunds of room charges, by refund key, with the charge's room; (elsewhere) only those
    // that sit in a group other than their charge's.
    QHash<QString, QString> roomChargeRefunds(bool elsewhere);
    // Those of the rooms given whose charge has an open refund in another group.
    QStringList roomsRefundedElsewhere(const QStringList& among);
    QStringList openableRooms();
    QString mainOf(const QString& tag);

    template <typename T>
    const T& pick(const QList<T>& list) { return list.at(int(m_rng.bounded(quint32(list.size())))); }
    bool chance(int percent) { return int(m_rng.bounded(100u)) < percent; }
    int between(int low, int high) { return low + int(m_rng.bounded(quint32(high - low + 1))); }

    // The kinds of step.
    StepOutcome issue(Station& s);
    StepOutcome jointIssue(Station& s);
    StepOutcome merge(Station& s);
    StepOutcome checkoutMerge(Station& s);
    StepOutcome split(Station& s);
    StepOutcome swap(Station& s);
    StepOutcome giveBack(Station& s);
    StepOutcome lock(Station& s);
    StepOutcome book(Station& s);
    StepOutcome refund(Station& s);
    StepOutcome refundRoomCharge(Station& s);
    StepOutcome refundOf(Station& s, const QStringList& lines);
    StepOutcome gift(Station& s);
    StepOutcome edit(Station& s);
    StepOutcome quantityStep(Station& s);
    StepOutcome deleteLine(Station& s);
    StepOutcome transfer(Station& s);
    StepOutcome transferAll(Station& s);
    StepOutcome moveLines(Station& s, bool all);
    StepOutcome deposit(Station& s);
    StepOutcome roomOpen(Station& s);
    StepOutcome roomOpenGroup(Station& s);
    StepOutcome openRoom(Station& s, bool group);
    StepOutcome roomAppend(Station& s);
    StepOutcome roomChange(Station& s);
    StepOutcome roomCancel(Station& s);
    StepOutcome roomBuyOut(Station& s);
    StepOutcome roomCheckOut(Station& s);
    StepOutcome checkout(Station& s);
    StepOutcome checkoutOverpaid(Station& s);
    StepOutcome openCheckout(Station& s);
    StepOutcome finishCheckout(Station& s);
    StepOutcome releaseEmpty(Station& s);
    StepOutcome takeout(Station& s);
    StepOutcome topUp(Station& s);
    StepOutcome withdrawal(Station& s);
    StepOutcome modifyBill(Station& s);
    StepOutcome handover(Station& s);
    StepOutcome sweep(Station& s);
    StepOutcome memberIssue(Station& s);
    StepOutcome countCard(Station& s);
    StepOutcome roomBooking(Station& s);
    StepOutcome agreementPayment(Station& s);
    StepOutcome takeoutDelete(Station& s);
    StepOutcome tagStop(Station& s);
    // Now and then (percent), while the back office keeps some stopped, one of them for a step to
    // aim at; empty otherwise (and no draw of the night's dice when none is stopped).
    QString nowAndThenStopped(int percent);
    // The tags the back office stopped are still stopped: nothing but its restart frees them.
    QStringList checkStillStopped();
    // The site's rules after a step of a station; the settled rows are read whole at least every
    // SettledWholeEvery-th check.
    QStringList checkRules(Station& s, int step);
    static constexpr int SettledWholeEvery = 10;
    QStringList members(const QString& where);

    StepOutcome settleBuilt(Station& s, const QString& group, const QString& scratch, const QString& member,
                            const QString& scheme, bool overpaid);
    // The payments typed against the tender's balance: now and then the member's card, on account,
    // one or two of the site's other methods in any of their slots, and cash handed over; overpaid,
    // one of the other methods above what is left. What was typed, for the step's text.
    QStringList drawTender(Station& s, Tender& tender, const QString& member, bool onAccount, bool overpaid);
    // The request pays what the tender holds, each slot under the name the checkout gives it.
    static void payAsTendered(TFdm& fdm, const Tender& tender, BillPayments& r);

    Station m_a, m_b;
    TFdm& m_monitor;
    QRandomGenerator m_rng;
    quint32 m_seed;
    QSet<QString> m_kinds;
    QStringList m_log;
    QDateTime m_now;           // the server's clock
    QDateTime m_monitorClock;  // the billing monitor's, ahead of the server's
    QStringList m_databaseWarnings;  // of the step running
    std::map<QString, std::shared_ptr<PendingCheckout>> m_pending;      // by station
    QHash<QString, QString> m_earlierStayMark;  // by room: its tag's checked-out mark when it was opened
    QString m_cancelledRoom;
    QString m_handedOver;  // the number of the last handover step
    std::map<QString, QString> m_sheets;  // handover number -> its figures as the handover printed them
    QString m_deletedTakeoutLine;
    QSet<QString> m_stampedAhead;  // open lines the monitor's clock timed after the server's now
    std::map<QString, std::pair<QString, QString>> m_depositWindow;     // station -> (tag, room)
    // Tag -> the last line key drawn when the tag checked out of a room without settling.
    QHash<QString, QString> m_checkedOutMark;
    // Deposits taken, by number, with the amount the stations were told.
    QHash<QString, qint64> m_depositsTaken;
    QStringList m_depositNumbersDrawnTwice;
    Result m_result = Result::Idle;
    std::map<QString, Tally> m_tallies;
    // The tags the back office stopped and has not restarted, as its answers told.
    std::set<QString> m_stopped;
    // Bill -> what its last settle was tendered.
    QHash<QString, qint64> m_tendered;
    // The site's rules, checked after every step through the connection of the station that took it.
    std::unique_ptr<SiteInvariants> m_rules;
    int m_settledReadAt = 0;  // the step whose check last read the settled rows
    std::map<QString, qint64> m_balances;  // the night's own model of every balance
};
