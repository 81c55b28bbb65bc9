#include "BusyNight.h"
#include "BusyNightModel.h"
#include "billmod/BillEdit.h"
#include "billmod/Resettle.h"
#include "booking/ItemBooking.h"
#include "booking/TagIssue.h"
#include "checkout/CheckoutBill.h"
#include "checkout/Settle.h"
#include "checkout/Tender.h"
#include "commands/EmptyGroupRelease.h"
#include "data/DbError.h"
#include "data/Fdm.h"
#include "data/SqlDialect.h"
#include "handover/ShiftHandover.h"
#include "customers/AgreementCustomerBook.h"
#include "members/MemberIssue.h"
#include "members/MemberTopUp.h"
#include "members/MemberWithdrawal.h"
#include "orders/LineTransfer.h"
#include "orders/OrderLines.h"
#include "rooms/RoomBookings.h"
#include "rooms/RoomBuyOut.h"
#include "rooms/RoomCancel.h"
#include "rooms/RoomCharge.h"
#include "rooms/RoomChange.h"
#include "rooms/RoomCheckOut.h"
#include "rooms/RoomDeposits.h"
#include "rooms/RoomOpening.h"
#include "rooms/RoomStateChange.h"
#include "support/SiteInvariants.h"
#include "sweep/SweepClock.h"
#include "sweep/TagRules.h"
#include "sweep/TimedChargeSweep.h"
#include "tags/TagService.h"
#include "tags/TagIssueDialogs.h"
#include "tags/TagLock.h"
#include "tags/TagMerge.h"
#include "tags/TagReturn.h"
#include "tags/TagRows.h"
#include "tags/TagSplit.h"
#include "tags/TagSwap.h"
#include "takeout/TakeoutSales.h"
#include <QSqlQuery>
#include <QTime>
#include <QSqlRecord>

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }
QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

const QString Area = QStringLiteral("01");
// One cent past the most a site takes in one entry.
const QString PastCap = QStringLiteral("100000000.00");

QString refusedByTheCap(const QString& message)
{
    return QStringLiteral("broken: an amount one cent past the cap is refused by the cap's own words (\"%1\")").arg(message);
}
const QString Member = QStringLiteral("M001");
const QString Customer = QStringLiteral("C001");

std::array<QString, Tender::SlotCount> slotNames()
{
    return {u8("会员储值卡"), u8("挂账"), u8("银联卡"), u8("支票"), u8("美团"), u8("其他4"), u8("其他5"), u8("其他6")};
}

class MovedClock : public SweepClock {
public:
    explicit MovedClock(QDateTime now) : m_now(std::move(now)) {}
    QDateTime Now() override { return m_now; }

private:
    QDateTime m_now;
};

// A bill modification's line change that was refused, as a step tells it.
QString refusedBy(const EditedLineChange& change)
{
    return change.refusal.isEmpty() ? QString() : QStringLiteral(" refused \"%1\"").arg(change.refusal);
}

// Line keys widen past 9999 lines a day: a longer key is a later one.
bool keyAfter(const QString& key, const QString& mark)
{
    return key.size() != mark.size() ? key.size() > mark.size() : key > mark;
}

// Open lines and deposits as text by key, to see what a step changed.
QHash<QString, QString> snapshot(TFdm& fdm, QHash<QString, QString>* tagOfRow)
{
    QHash<QString, QString> rows;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Pkid, fth, xfhb, xssl, xfje, Bfbh FROM TLbxf"));
    while (q.next()) {
        const QString key = QStringLiteral("TLbxf ") + trimmed(q.value(0));
        rows.insert(key, QStringLiteral("fth %1 xfhb %2 xssl %3 xfje %4 room %5")
                             .arg(trimmed(q.value(1)), trimmed(q.value(2)),
                                  Quantity::fromVariant(q.value(3)).toString(),
                                  Money::fromVariant(q.value(4)).toString(), trimmed(q.value(5))));
        tagOfRow->insert(key, trimmed(q.value(1)));
    }
    q = fdm.Run(QStringLiteral("SELECT Yfk_id, Yfk_Sph, Yfk_je, Yfk_Zdh FROM BFYfk"));
    while (q.next()) {
        const QString key = QStringLiteral("BFYfk ") + trimmed(q.value(0));
        rows.insert(key, QStringLiteral("tag %1 %2 Yfk_Zdh %3")
                             .arg(trimmed(q.value(1)), Money::fromVariant(q.value(2)).toString(), trimmed(q.value(3))));
        tagOfRow->insert(key, trimmed(q.value(1)));
    }
    return rows;
}

// What a settle request pays: cash kept and every slot, on account included (it writes a payment row).
Money tenderedTotal(const SettleRequest& r)
{
    Money total = r.cash;
    for (const Money& amount : r.amounts) total += amount;
    return total;
}

}  // namespace

struct BusyNight::PendingCheckout {
    QString group;
    QString scratch;
    CheckoutBill bill;
    GroupModel model;  // as the window showed it
};

const QStringList& BusyNight::StepKinds()
{
    static const QStringList kinds{
        "issue",      "joint-issue", "merge",       "checkout-merge", "split",          "swap",          "return",
        "lock",       "book",        "refund",      "refund-room-charge", "gift",           "edit",           "quantity-step", "delete",
        "transfer",   "transfer-all", "deposit",     "room-open",   "room-open-group", "room-append",    "room-change",    "room-cancel",   "room-buy-out",
        "room-check-out", "checkout", "checkout-overpaid", "open-checkout", "finish-checkout", "release", "take-out", "top-up",
        "withdrawal", "bill-modification", "handover", "monitor-sweep", "member-issue", "count-card", "room-booking",
        "agreement-payment", "take-out-delete", "tag-stop"};
    return kinds;
}

const std::map<QString, QStringList>& BusyNight::FocusedMixes()
{
    static const std::map<QString, QStringList> mixes{
        // A refund moved away from its line, and both settled.
        {"refund-transfer-checkout", {"issue", "book", "refund", "transfer", "transfer-all", "delete", "checkout",
                                      "handover", "bill-modification"}},
        // Deposits taken and handed back while a checkout window stays open on the room's guest, or
        // while the deposit window stays open on a tag that was freed and locked meanwhile.
        {"room-deposit-window", {"issue", "room-open", "room-open-group", "book", "deposit", "open-checkout",
                                 "finish-checkout", "checkout", "monitor-sweep", "release", "return", "swap", "lock"}},
        // A checkout window left open while its group is released, given out again or joined.
        {"checkout-window-regroup", {"issue", "book", "open-checkout", "finish-checkout", "release", "return",
                                     "checkout-merge"}},
        // Deposits left on a guest whose lines and room went elsewhere, and his group released.
        {"deposit-release", {"issue", "room-open", "deposit", "transfer", "room-check-out", "release"}},
        // Gifts of partly refunded lines, settled and modified.
        {"refund-gift-checkout", {"issue", "book", "refund", "gift", "edit", "quantity-step", "delete", "checkout",
                                  "bill-modification"}},
        // Rooms changed to another type with their charges refunded, or to another tag while the
        // guest's tag holds a second room.
        {"room-change-refund", {"issue", "room-open", "room-open-group", "book", "refund-room-charge", "room-change",
                                "monitor-sweep", "checkout"}},
        // Rooms cancelled or tags given back with refunds on their lines, moved between guests.
        {"room-refund-transfer", {"issue", "room-open", "room-open-group", "book", "refund", "transfer", "swap",
                                  "room-cancel", "return", "monitor-sweep"}},
        // Rooms bought out after the monitor's overtime charge was refunded, and deposit windows
        // left open on tags the back office stops and restarts once their guests have gone.
        {"room-buy-out-refund", {"issue", "room-open", "monitor-sweep", "refund-room-charge", "room-buy-out",
                                 "checkout", "tag-stop", "deposit"}},
    };
    return mixes;
}

QDateTime BusyNight::SiteBuilt() { return QDateTime(QDate(2026, 3, 2), QTime(6, 0)); }

namespace {
BusyNight* runningNight = nullptr;
QtMessageHandler earlierHandler = nullptr;
}  // namespace

BusyNight::BusyNight(TFdm& a, TFdm& b, TFdm& monitor, quint32 seed, QSet<QString> kinds)
    : m_a{a, QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("S01")},
      m_b{b, QStringLiteral("B"), QStringLiteral("002"), QStringLiteral("S02")},
      m_monitor(monitor),
      m_rng(seed),
      m_seed(seed),
      m_kinds(std::move(kinds))
{
    // The seed is the night: it starts at an hour of its own in the day after the site was built,
    // whatever the day and hour it runs.
    m_now = SiteBuilt().addSecs(60 + qint64((quint64(seed) * 7919u) % 86400u));
    advanceClock(0);
    m_monitorClock = m_now;
    runningNight = this;
    earlierHandler = qInstallMessageHandler(&BusyNight::noteMessage);
}

BusyNight::~BusyNight()
{
    qInstallMessageHandler(earlierHandler);
    runningNight = nullptr;
    SqlDialect::SetFixedNow(SiteBuilt());
}

void BusyNight::advanceClock(int seconds)
{
    m_now = m_now.addSecs(seconds);
    SqlDialect::SetFixedNow(m_now);
}

// A failed statement is a database error, whatever the service made of it.
void BusyNight::noteMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (runningNight && type != QtDebugMsg && type != QtInfoMsg && message.startsWith(QStringLiteral("database")))
        runningNight->m_databaseWarnings << message.simplified().left(300);
    if (earlierHandler) earlierHandler(type, context, message);
}

QString BusyNight::Run(int steps)
{
    QStringList kinds;
    for (const QString& k : StepKinds())
        if (m_kinds.contains(k)) kinds << k;
    if (kinds.isEmpty()) return {};
    for (int i = 1; i <= steps; ++i) {
        QString kind = pick(kinds);
        Station& s = chance(50) ? m_a : m_b;
        // A cashier mostly comes back to the checkout window he left open before long.
        if (m_pending.count(s.name) && kinds.contains(u"finish-checkout") && chance(20)) kind = QStringLiteral("finish-checkout");
        // A cashier's step takes from a few seconds to a minute and a half.
        advanceClock(between(3, 90));
        m_databaseWarnings.clear();
        StepOutcome outcome;
        bool failed = false;
        QHash<QString, QString> tagOfRow;
        QHash<QString, QString> rowsBefore;
        QHash<QString, QString> groupOf;  // tag -> main tag before the step
        m_result = Result::Idle;
        try {
            rowsBefore = snapshot(s.fdm, &tagOfRow);
            QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT Deskcode, Deskzsp FROM Sph"));
            while (q.next()) groupOf.insert(trimmed(q.value(0)), trimmed(q.value(1)));
            outcome = step(kind, s);
        } catch (const DbError& e) {
            outcome.text = QStringLiteral("database error: %1 (%2)").arg(e.message(), e.detail().simplified().left(300));
            m_result = Result::Refused;
            failed = true;
        }
        Tally& tally = m_tallies[kind];
        (m_result == Result::Accepted ? tally.accepted : m_result == Result::Refused ? tally.refused : tally.idle)++;
        m_log << QStringLiteral("#%1 [%2] %3: %4").arg(i).arg(s.name, kind, outcome.text);

        QStringList broken = outcome.broken;
        // A business refusal is a refusal with the system's words; a failed statement is a fault.
        if (failed || !m_databaseWarnings.isEmpty())
            broken << QStringLiteral("broken: a step ends without a database error\n    %1")
                          .arg((QStringList{outcome.text} + m_databaseWarnings).join(QStringLiteral("\n    ")));
        if (!outcome.mustSucceed.isEmpty() && m_result != Result::Accepted)
            broken << QStringLiteral("broken: %1 is accepted").arg(outcome.mustSucceed);
        if (!outcome.mustBeRefused.isEmpty() && m_result == Result::Accepted)
            broken << QStringLiteral("broken: %1 is refused").arg(outcome.mustBeRefused);
        try {
            const QList<SiteBreach> breaches = SiteInvariants(s.fdm).Check();
            if (!breaches.isEmpty()) broken << SiteInvariants::Describe(breaches);
            broken << checkStep(kind, outcome, rowsBefore, tagOfRow, groupOf);
            if (kind == u"handover" && m_result == Result::Accepted) broken << checkHandedOver(m_handedOver);
        } catch (const DbError& e) {
            broken << QStringLiteral("the check itself failed: %1").arg(e.message());
        }
        if (!broken.isEmpty())
            return QStringLiteral("busy night seed %1, step %2 (%3):\n%4\nsteps:\n%5")
                .arg(m_seed)
                .arg(i)
                .arg(kind, broken.join(u'\n'), m_log.join(u'\n'));
    }
    return {};
}

QStringList BusyNight::checkStep(const QString& kind, const StepOutcome& outcome, const QHash<QString, QString>& rowsBefore,
                                 const QHash<QString, QString>& tagOfRow, const QHash<QString, QString>& groupOf)
{
    TFdm& fdm = m_a.fdm;
    QStringList broken;
    // A step changes only the open lines and deposits of the groups it acts for.
    QSet<QString> groups;
    for (const QString& tag : outcome.touched) {
        groups.insert(tag);
        groups.insert(groupOf.value(tag, tag));
    }
    QHash<QString, QString> tagAfter;
    const QHash<QString, QString> rowsAfter = snapshot(fdm, &tagAfter);
    QStringList foreign;
    for (auto it = rowsBefore.begin(); it != rowsBefore.end(); ++it) {
        const QString tag = tagOfRow.value(it.key());
        if (kind == u"take-out" && tag == TakeoutTag) continue;
        if (kind == u"take-out-delete" && it.key() == QStringLiteral("TLbxf ") + m_deletedTakeoutLine) continue;
        if (groups.contains(tag) || groups.contains(groupOf.value(tag, tag))) continue;
        const auto after = rowsAfter.find(it.key());
        if (after == rowsAfter.end()) foreign << QStringLiteral("%1 (%2) is gone").arg(it.key(), it.value());
        else if (after.value() != it.value())
            foreign << QStringLiteral("%1 (%2) became (%3)").arg(it.key(), it.value(), after.value());
    }
    if (!foreign.isEmpty())
        broken << QStringLiteral("broken: a step changes only the open lines and deposits of the guests it "
                                 "acts for (%1)\n    %2")
                      .arg(outcome.touched.join(u','), foreign.join(QStringLiteral("\n    ")));
    // Open deposits that went without a bill went with their tag, handed back in full: on each
    // tag they add up to nothing.
    QSet<QString> archived;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Yfk_id FROM Jz_BFyfk"));
    while (q.next()) archived.insert(trimmed(q.value(0)));
    std::map<QString, std::pair<qint64, QStringList>> vanished;  // tag -> (sum, deposits)
    for (auto it = rowsBefore.begin(); it != rowsBefore.end(); ++it) {
        if (!it.key().startsWith(QStringLiteral("BFYfk ")) || rowsAfter.contains(it.key())) continue;
        const QString id = it.key().mid(6);
        if (archived.contains(id)) continue;
        auto& [sum, ids] = vanished[tagOfRow.value(it.key())];
        sum += m_depositsTaken.value(id);
        ids << QStringLiteral("%1 (%2)").arg(it.key(), it.value());
    }
    for (const auto& [tag, gone] : vanished)
        if (gone.first != 0)
            broken << QStringLiteral("broken: deposits leave a tag unbilled only when they add up to nothing (%1)\n    %2")
                          .arg(tag, gone.second.join(QStringLiteral("\n    ")));
    // A cancelled opening leaves the lines of an earlier stay on its tag, one that was checked
    // out without settling, as they were.
    if (kind == u"room-cancel" && !outcome.touched.isEmpty()) {
        // The earlier stay is one checked out before this room was opened for the tag.
        const QString mark = m_earlierStayMark.value(m_cancelledRoom);
        QStringList lost;
        if (!mark.isEmpty())
            for (auto it = rowsBefore.begin(); it != rowsBefore.end(); ++it) {
                if (!it.key().startsWith(QStringLiteral("TLbxf "))) continue;
                const QString key = it.key().mid(6);
                if (!keyAfter(key, mark) && !rowsAfter.contains(it.key()) && !m_stampedAhead.contains(key))
                    lost << QStringLiteral("%1 (%2)").arg(it.key(), it.value());
            }
        if (!lost.isEmpty())
            broken << QStringLiteral("broken: a cancelled opening keeps the lines of the earlier stay on its tag "
                                     "(checked out unsettled after line %1)\n    %2")
                          .arg(mark, lost.join(QStringLiteral("\n    ")));
    }
    return broken;
}

QStringList BusyNight::checkHandedOver(const QString& number)
{
    TFdm& fdm = m_a.fdm;
    const QDateTime end = fdm.Scalar(QStringLiteral("SELECT endtime FROM hbgl WHERE Hbid = ?"), {number}).toDateTime();
    if (!end.isValid()) return {QStringLiteral("broken: an accepted handover writes its sheet (%1)").arg(number)};
    // Every table the handover stamps, each row with its date (its own, or its bill's): a row of
    // its own still open ("*"; a withdrawal carries no mark and is never stamped), a row found
    // through its bill without the number of a sheet (settled lines and tags are written unmarked).
    static const char* const stamped[][4] = {
        {"hy", "Id", "Created <= ?", "jbbc = '*'"},
        {"hycz", "Czdh", "CzCreated <= ?", "Czjbbc = '*'"},
        {"Jzzd", "Zdh", "jzsj <= ?", "jbbc = '*'"},
        {"Fkmx", "fkZdh", "Created <= ?", "jbbc = '*'"},
        {"Ygtcmx", "tcjzsj", "tcjzsj <= ?", "Tcjbbc = '*'"},
        {"BFXf", "BFid", "Bfzdh IN (SELECT Zdh FROM Jzzd WHERE jzsj <= ?)", "COALESCE(BFjbbc, '') NOT IN (SELECT Hbid FROM hbgl)"},
        {"lbxf", "Pkid", "JZdh IN (SELECT Zdh FROM Jzzd WHERE jzsj <= ?)", "COALESCE(jbbc, '') NOT IN (SELECT Hbid FROM hbgl)"},
        {"JzSph", "Deskcode", "spzdh IN (SELECT Zdh FROM Jzzd WHERE jzsj <= ?)",
         "COALESCE(spjbbc, '') NOT IN (SELECT Hbid FROM hbgl)"},
    };
    QStringList open;
    for (const auto& [table, key, dated, unstamped] : stamped) {
        QSqlQuery q = fdm.Run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 ORDER BY %1")
                                  .arg(QLatin1String(key), QLatin1String(table), QLatin1String(dated), QLatin1String(unstamped)),
                              {end});
        while (q.next()) open << QStringLiteral("%1 %2").arg(QLatin1String(table), trimmed(q.value(0)));
    }
    if (open.isEmpty()) return {};
    return {QStringLiteral("broken: after a handover every row dated up to its end (%1 %2) is on a handover sheet\n    %3")
                .arg(number, end.toString(QStringLiteral("MM-dd hh:mm:ss")), open.join(QStringLiteral("\n    ")))};
}

void BusyNight::tendered(const QString& bill, Money received) { m_tendered.insert(bill, received.cents()); }

QString BusyNight::said(bool ok, const QString& message)
{
    m_result = ok ? Result::Accepted : Result::Refused;
    return ok ? QStringLiteral("ok") : QStringLiteral("refused \"%1\"").arg(message);
}

BusyNight::StepOutcome BusyNight::step(const QString& kind, Station& s)
{
    static const std::map<QString, StepOutcome (BusyNight::*)(Station&)> steps{
        {"issue", &BusyNight::issue},
        {"joint-issue", &BusyNight::jointIssue},
        {"merge", &BusyNight::merge},
        {"checkout-merge", &BusyNight::checkoutMerge},
        {"split", &BusyNight::split},
        {"swap", &BusyNight::swap},
        {"return", &BusyNight::giveBack},
        {"lock", &BusyNight::lock},
        {"book", &BusyNight::book},
        {"refund", &BusyNight::refund},
        {"refund-room-charge", &BusyNight::refundRoomCharge},
        {"gift", &BusyNight::gift},
        {"edit", &BusyNight::edit},
        {"quantity-step", &BusyNight::quantityStep},
        {"delete", &BusyNight::deleteLine},
        {"transfer", &BusyNight::transfer},
        {"transfer-all", &BusyNight::transferAll},
        {"deposit", &BusyNight::deposit},
        {"room-open", &BusyNight::roomOpen},
        {"room-open-group", &BusyNight::roomOpenGroup},
        {"room-append", &BusyNight::roomAppend},
        {"room-change", &BusyNight::roomChange},
        {"room-cancel", &BusyNight::roomCancel},
        {"room-buy-out", &BusyNight::roomBuyOut},
        {"room-check-out", &BusyNight::roomCheckOut},
        {"checkout", &BusyNight::checkout},
        {"checkout-overpaid", &BusyNight::checkoutOverpaid},
        {"open-checkout", &BusyNight::openCheckout},
        {"finish-checkout", &BusyNight::finishCheckout},
        {"release", &BusyNight::releaseEmpty},
        {"take-out", &BusyNight::takeout},
        {"top-up", &BusyNight::topUp},
        {"withdrawal", &BusyNight::withdrawal},
        {"bill-modification", &BusyNight::modifyBill},
        {"handover", &BusyNight::handover},
        {"monitor-sweep", &BusyNight::sweep},
        {"member-issue", &BusyNight::memberIssue},
        {"count-card", &BusyNight::countCard},
        {"room-booking", &BusyNight::roomBooking},
        {"agreement-payment", &BusyNight::agreementPayment},
        {"take-out-delete", &BusyNight::takeoutDelete},
        {"tag-stop", &BusyNight::tagStop},
    };
    return (this->*steps.at(kind))(s);
}

// ---- the site as it stands ----

QStringList BusyNight::tags(const QString& where, const QVariantList& params)
{
    QSqlQuery q = m_a.fdm.Run(QStringLiteral("SELECT Deskcode FROM Sph WHERE %1 ORDER BY Deskcode").arg(where), params);
    QStringList out;
    while (q.next()) out << trimmed(q.value(0));
    return out;
}

QStringList BusyNight::freeTags() { return tags(QStringLiteral("Deskstatus = 0")); }
QStringList BusyNight::inUseTags() { return tags(QStringLiteral("Deskstatus = 1")); }
QStringList BusyNight::mainTags() { return tags(QStringLiteral("Deskstatus = 1 AND Deskzsp = Deskcode")); }

QStringList BusyNight::openLines(const QString& where, const QVariantList& params)
{
    QSqlQuery q = m_a.fdm.Run(QStringLiteral("SELECT Pkid FROM TLbxf WHERE fth <> ? %1 ORDER BY Pkid").arg(where),
                              QVariantList{TakeoutTag.toString()} + params);
    QStringList out;
    while (q.next()) out << trimmed(q.value(0));
    return out;
}

QStringList BusyNight::occupiedRooms()
{
    QSqlQuery q = m_a.fdm.Run(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_Status = 1 ORDER BY BF_bm"));
    QStringList out;
    while (q.next()) out << trimmed(q.value(0));
    return out;
}

QStringList BusyNight::openableRooms()
{
    QSqlQuery q = m_a.fdm.Run(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_Status IN (0, 5) AND BF_syd = ? ORDER BY BF_bm"),
                              {Area});
    QStringList out;
    while (q.next()) out << trimmed(q.value(0));
    return out;
}

QString BusyNight::mainOf(const QString& tag)
{
    return trimmed(m_a.fdm.Scalar(QStringLiteral("SELECT Deskzsp FROM Sph WHERE Deskcode = ?"), {tag}));
}

// ---- tags ----

BusyNight::StepOutcome BusyNight::issue(Station& s)
{
    const QStringList free = freeTags();
    if (free.isEmpty()) return {QStringLiteral("no free tag")};
    const QString tag = pick(free);
    QString main;
    const QStringList inUse = inUseTags();
    if (!inUse.isEmpty() && chance(40)) main = pick(inUse);
    const BookingResult r = IssueTag(s.fdm, {s.op, Area, false}, tag, QString(), main);
    return {QStringLiteral("issue %1%2 -> %3").arg(tag, main.isEmpty() ? QString() : QStringLiteral(" into ") + main, said(r.ok, r.message)),
            {tag, main},
            QStringLiteral("an issue of a free tag")};
}

BusyNight::StepOutcome BusyNight::jointIssue(Station& s)
{
    QStringList free = freeTags();
    QStringList chosen;
    for (int n = between(2, 3); n > 0 && !free.isEmpty(); --n) chosen << free.takeAt(int(m_rng.bounded(quint32(free.size()))));
    if (chosen.size() < 2) return {QStringLiteral("too few free tags")};
    const JointIssueResult r = IssueJointTags(s.fdm, {s.op, Area, false}, chosen);
    return {QStringLiteral("joint issue %1 -> %2").arg(chosen.join(u','), said(r.ok, r.message)), chosen};
}

BusyNight::StepOutcome BusyNight::merge(Station& s)
{
    const QStringList mains = mainTags();
    if (mains.size() < 2) return {QStringLiteral("fewer than two groups")};
    const QString first = pick(mains);
    QString second = pick(mains);
    if (second == first) return {QStringLiteral("one group only picked")};
    QList<TreeTag> tree;
    for (const QString& main : {first, second}) {
        const MergeGroup g = GroupToMerge(s.fdm, Area, main);
        if (g.mainTag.isEmpty()) return {QStringLiteral("%1 not mergeable here").arg(main)};
        tree.append({g.mainTag, g.mainTag});
        for (const QString& m : g.members) tree.append({m, g.mainTag});
    }
    const TagChange r = MergeTags(s.fdm, Area, tree);
    return {QStringLiteral("merge %1 + %2 -> %3").arg(first, second, said(r.ok, r.message)), {first, second}};
}

BusyNight::StepOutcome BusyNight::checkoutMerge(Station& s)
{
    const QStringList mains = mainTags();
    const QStringList inUse = inUseTags();
    if (mains.isEmpty() || inUse.size() < 2) return {QStringLiteral("nothing to merge")};
    const QString group = pick(mains);
    const QString typed = pick(inUse);
    const TagToMerge found = FindTagToMerge(s.fdm, Area, group, typed);
    if (found.kind == TagToMerge::NotFound || found.kind == TagToMerge::AlreadyInGroup)
        return {QStringLiteral("checkout merge %1 into %2: %3").arg(typed, group, found.message())};
    const TagChange r = MergeIntoGroup(s.fdm, Area, group, found);
    return {QStringLiteral("checkout merge %1 into %2 -> %3").arg(typed, group, said(r.ok, r.message)),
            {group, found.tag, found.fromGroup}};
}

BusyNight::StepOutcome BusyNight::split(Station& s)
{
    const QStringList grouped = tags(QStringLiteral("Deskstatus = 1 AND Deskzsp <> Deskcode"));
    if (grouped.isEmpty()) return {QStringLiteral("no group to split")};
    const QString tag = pick(grouped);
    const QString main = mainOf(tag);
    const int how = between(0, 3);
    TagChange r;
    QString what;
    QStringList touched{tag, main};
    if (how == 0) {
        r = DissolveTags(s.fdm, Area, main, {tag});
        what = QStringLiteral("dissolve %1 out of %2").arg(tag, main);
    } else if (how == 1) {
        const QStringList members = InUseGroupMembers(s.fdm, Area, main);
        if (members.isEmpty()) return {QStringLiteral("no member of %1 in the area").arg(main)};
        r = RegroupTags(s.fdm, Area, main, members.mid(0, between(1, int(members.size()))));
        what = QStringLiteral("regroup out of %1").arg(main);
    } else {
        // The checkout's split: the main tag itself or a member, alone or into another group.
        const QString out = chance(30) ? main : tag;
        QString join;
        const QStringList mains = mainTags();
        if (how == 3 && !mains.isEmpty()) join = pick(mains);
        if (join == main) join.clear();
        r = SplitOutOfGroup(s.fdm, main, out, join);
        what = QStringLiteral("split %1 out of %2 into %3").arg(out, main, join.isEmpty() ? QStringLiteral("itself") : join);
        touched << join;
    }
    return {QStringLiteral("%1 -> %2").arg(what, said(r.ok, r.message)), touched};
}

BusyNight::StepOutcome BusyNight::swap(Station& s)
{
    const QStringList inUse = inUseTags();
    const QStringList free = freeTags();
    if (inUse.isEmpty() || free.isEmpty()) return {QStringLiteral("nothing to swap")};
    const QString source = pick(inUse);
    const QString target = pick(free);
    const TagChange r = SwapTag(s.fdm, source, target);
    return {QStringLiteral("swap %1 -> %2: %3").arg(source, target, said(r.ok, r.message)), {source, target}};
}

BusyNight::StepOutcome BusyNight::giveBack(Station& s)
{
    const QStringList inUse = inUseTags();
    if (inUse.isEmpty()) return {QStringLiteral("no tag in use")};
    const QString tag = pick(inUse);
    const TagChange r = ReturnTag(s.fdm, tag);
    return {QStringLiteral("return %1 -> %2").arg(tag, said(r.ok, r.message)), {tag}};
}

BusyNight::StepOutcome BusyNight::lock(Station& s)
{
    const QStringList all = tags(QStringLiteral("Deskstatus IN (0, 1, 2)"));
    // Now and then the tag a cashier's deposit window still shows, its guest maybe gone.
    QStringList shown;
    for (const auto& [station, window] : m_depositWindow)
        if (all.contains(window.first)) shown << window.first;
    const QString tag = !shown.isEmpty() && chance(40) ? pick(shown) : pick(all);
    const std::optional<LoadedTagStatus> loaded = LoadTagStatus(s.fdm, tag);
    if (!loaded) return {QStringLiteral("%1 missing").arg(tag)};
    const TagChange r = LockOrUnlockTag(s.fdm, s.op, tag, DefaultLockRemark.toString(), loaded->status);
    return {QStringLiteral("%1 %2 -> %3").arg(loaded->status == 2 ? QStringLiteral("unlock") : QStringLiteral("lock"), tag,
                                              said(r.ok, r.message)),
            {tag}};
}

// ---- lines ----

BusyNight::StepOutcome BusyNight::book(Station& s)
{
    // Mostly on tags in use; now and then on a locked or held one, which must refuse or keep the rules.
    QStringList candidates = chance(85) ? inUseTags() : tags(QStringLiteral("Deskstatus IN (2, 4)"));
    if (candidates.isEmpty()) return {QStringLiteral("no tag to book on")};
    ItemBooking b;
    b.tag = pick(candidates);
    static const QStringList items{"YL01", "YL02", "YL03", "MP01", "MP02", "MP03"};
    b.item = pick(items);
    b.quantity = chance(30) ? Quantity::fromThousandths(1500) : Quantity::fromInt(between(1, 3));
    const BookingResult r = BookItem(s.fdm, {s.op, Area, false}, b);
    return {QStringLiteral("book %1 x%2 on %3 -> %4").arg(b.item, b.quantity.toString(), b.tag, said(r.ok, r.message)),
            {b.tag}};
}

BusyNight::StepOutcome BusyNight::refund(Station& s) { return refundOf(s, openLines(QStringLiteral("AND xssl > 0"))); }

// A room charge where there is one: the room change and the cancel must take its refunds along.
BusyNight::StepOutcome BusyNight::refundRoomCharge(Station& s)
{
    QStringList charges =
        openLines(QStringLiteral("AND xssl > 0 AND COALESCE(Time_fee, 0) IN (1, 2, 3) AND COALESCE(Bfbh, '') <> ''"));
    // Mostly one the monitor timed, which the buy-out replaces.
    const QStringList timed =
        openLines(QStringLiteral("AND xssl > 0 AND Time_mode = 'JBSC' AND Users = ? AND COALESCE(Bfbh, '') <> ''"), {SystemUser});
    if (!timed.isEmpty() && chance(50)) charges = timed;
    return refundOf(s, charges.isEmpty() ? openLines(QStringLiteral("AND xssl > 0")) : charges);
}

BusyNight::StepOutcome BusyNight::refundOf(Station& s, const QStringList& lines)
{
    if (lines.isEmpty()) return {QStringLiteral("no line to refund")};
    const QString line = pick(lines);
    const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT fth FROM TLbxf WHERE Pkid = ?"), {line}));
    const int quantity = between(1, 2);
    const BookingResult r = RefundConsumption(s.fdm, {s.op, Area, false}, line, QString::number(quantity), u8("退单"));
    return {QStringLiteral("refund %1 of %2 on %3 -> %4").arg(quantity).arg(line, tag, said(r.ok, r.message)), {tag}};
}

BusyNight::StepOutcome BusyNight::gift(Station& s)
{
    const QStringList lines = openLines();
    if (lines.isEmpty()) return {QStringLiteral("no line")};
    const QString line = pick(lines);
    const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT fth FROM TLbxf WHERE Pkid = ?"), {line}));
    const BookingResult r = GiveLine(s.fdm, {s.op, Area, false}, line);
    return {QStringLiteral("gift %1 on %2 -> %3").arg(line, tag, said(r.ok, r.message)), {tag}};
}

BusyNight::StepOutcome BusyNight::edit(Station& s)
{
    const QStringList lines = openLines();
    if (lines.isEmpty()) return {QStringLiteral("no line")};
    LineEdit e;
    e.lineId = pick(lines);
    // The edit window shows the list price: kept, the price stays as it is.
    QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT fth, xsdj FROM TLbxf WHERE Pkid = ?"), {e.lineId});
    if (!q.next()) return {QStringLiteral("line gone")};
    const QString tag = trimmed(q.value(0));
    e.priceText = chance(70) ? Money::fromVariant(q.value(1)).toString() : QString::number(between(1, 60));
    e.quantityText = chance(30) ? QStringLiteral("1.5") : QString::number(between(1, 4));
    // Now and then a bar code scanned into a box: a price or an amount no site reaches.
    const bool pastCap = chance(5);
    if (pastCap) {
        static const std::pair<const char*, const char*> wild[] = {
            {"184467440737095.52", "1000"}, {"100.00", "999999999999999"}, {"100000000", "1"}, {"99999999.99", "2"}};
        const auto& [price, quantity] = wild[between(0, 3)];
        e.priceText = QLatin1String(price);
        e.quantityText = QLatin1String(quantity);
    }
    const BookingResult r = EditLine(s.fdm, {s.op, Area, false}, e, true);
    StepOutcome out{QStringLiteral("edit %1 on %2 to %3 x %4 -> %5").arg(e.lineId, tag, e.priceText, e.quantityText,
                                                                          said(r.ok, r.message)),
                    {tag}};
    if (pastCap) out.mustBeRefused = QStringLiteral("a line amount past what a site takes");
    return out;
}

BusyNight::StepOutcome BusyNight::quantityStep(Station& s)
{
    const QStringList lines = openLines();
    if (lines.isEmpty()) return {QStringLiteral("no line")};
    const QString line = pick(lines);
    const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT fth FROM TLbxf WHERE Pkid = ?"), {line}));
    const int by = chance(60) ? 1 : -1;
    const BookingResult r = StepLineQuantity(s.fdm, {s.op, Area, false}, line, by);
    return {QStringLiteral("%1 on %2 (%3) -> %4").arg(by > 0 ? QStringLiteral("+") : QStringLiteral("-"), line, tag, said(r.ok, r.message)), {tag}};
}

BusyNight::StepOutcome BusyNight::deleteLine(Station& s)
{
    const QStringList lines = openLines();
    if (lines.isEmpty()) return {QStringLiteral("no line")};
    const QString line = pick(lines);
    const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT fth FROM TLbxf WHERE Pkid = ?"), {line}));
    const BookingResult r = DeleteLine(s.fdm, {s.op, Area, false}, line);
    return {QStringLiteral("delete %1 on %2 -> %3").arg(line, tag, said(r.ok, r.message)), {tag}};
}

BusyNight::StepOutcome BusyNight::transfer(Station& s) { return moveLines(s, false); }

BusyNight::StepOutcome BusyNight::transferAll(Station& s) { return moveLines(s, true); }

// The chosen lines, or (all) every line with the source held or left.
BusyNight::StepOutcome BusyNight::moveLines(Station& s, bool all)
{
    const QString carrying = QStringLiteral("Deskstatus IN (1, 4) AND Deskcode IN (SELECT fth FROM TLbxf%1)");
    const QStringList source = tags(carrying.arg(QString()));
    const QStringList inUse = inUseTags();
    if (source.isEmpty() || inUse.size() < 2) return {QStringLiteral("nothing to transfer")};
    TransferRequest r;
    r.mode = !all ? TransferMode::Checked : chance(50) ? TransferMode::Hold : TransferMode::Leave;
    // Now and then only the refunds of a guest move, mostly to the guest of another group who owes
    // least: he may come to be owed money.
    const QStringList refunding = tags(carrying.arg(QStringLiteral(" WHERE Pkid LIKE '%T%'")));
    const bool refundsOnly = r.mode == TransferMode::Checked && !refunding.isEmpty() && chance(50);
    r.source = pick(refundsOnly ? refunding : source);
    r.target = pick(inUse);
    r.transferNumber = MakeTransferNumber(s.op, m_now);
    QString freshGuest;
    if (refundsOnly && chance(60)) {
        // A guest who takes the refunds of another and nothing else: he is owed money.
        const QStringList free = freeTags();
        if (!free.isEmpty()) {
            const QString tag = pick(free);
            if (IssueTag(s.fdm, {s.op, Area, false}, tag, QString(), QString()).ok) {
                QSqlQuery own = s.fdm.Run(QStringLiteral("SELECT Pkid FROM TLbxf WHERE fth = ? ORDER BY Pkid"), {tag});
                QStringList booked;
                while (own.next()) booked << trimmed(own.value(0));
                for (const QString& line : booked) DeleteLine(s.fdm, {s.op, Area, false}, line);
                r.target = freshGuest = tag;
            }
        }
    } else if (refundsOnly && chance(60)) {
        QSqlQuery least = s.fdm.Run(QStringLiteral("SELECT s.Deskcode FROM Sph s WHERE s.Deskstatus = 1 AND s.Deskzsp <> ? "
                                                   "ORDER BY (SELECT COALESCE(SUM(xfje), 0) FROM TLbxf WHERE fth IN "
                                                   "(SELECT c.Deskcode FROM Sph c WHERE c.Deskzsp = s.Deskzsp)), s.Deskcode"),
                                    {mainOf(r.source)});
        if (least.next()) r.target = trimmed(least.value(0));
    }
    if (r.mode == TransferMode::Checked) {
        QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT Pkid FROM TLbxf WHERE fth = ? ORDER BY Pkid"), {r.source});
        while (q.next())
            if (refundsOnly ? trimmed(q.value(0)).contains(u'T') : chance(50)) r.lineIds << trimmed(q.value(0));
        if (r.lineIds.isEmpty()) return {QStringLiteral("no line chosen")};
    }
    const TransferResult t = TransferLines(s.fdm, r);
    static const char* modes[] = {"checked", "hold", "leave"};
    StepOutcome moved{QStringLiteral("transfer (%1) %2 -> %3%4 [%5] -> %6")
                          .arg(QLatin1String(modes[int(r.mode)]), r.source, r.target,
                               freshGuest.isEmpty() ? QString() : QStringLiteral(" (issued, its own lines deleted)"),
                               r.lineIds.join(u','), said(t.ok, t.message)),
                      {r.source, r.target}};
    // The guest who took only refunds is paid out at once: an amount due below zero, rounded.
    if (!freshGuest.isEmpty() && t.ok) {
        const StepOutcome paidOut = settleBuilt(s, freshGuest, TFdm::ScratchTableName(s.op), QString(), QString(), false);
        moved.text += QStringLiteral("; ") + paidOut.text;
        moved.broken << paidOut.broken;
        moved.mustSucceed = paidOut.mustSucceed;
    }
    return moved;
}

// ---- rooms and deposits ----

BusyNight::StepOutcome BusyNight::deposit(Station& s)
{
    // The deposit window is opened on an occupied room's tag and may stay open while other
    // stations work; the cashier then takes or hands back a deposit on the tag it shows.
    auto window = m_depositWindow.find(s.name);
    if (window == m_depositWindow.end() || chance(25)) {
        const QStringList rooms = occupiedRooms();
        if (rooms.isEmpty()) return {QStringLiteral("no occupied room")};
        const QString room = pick(rooms);
        const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT bf_mc FROM BFH WHERE BF_bm = ?"), {room}));
        m_depositWindow[s.name] = {tag, room};
        if (chance(50)) return {QStringLiteral("deposit window opened on %1 (room %2)").arg(tag, room)};
        window = m_depositWindow.find(s.name);
    }
    const auto [tag, room] = window->second;
    // Whom the tag serves: a locked tag as it was before its lock; a tag the back office stopped, no one.
    QSqlQuery state = s.fdm.Run(QStringLiteral("SELECT Deskstatus, Deskusing, ReDeskstatus, ReDeskusing FROM Sph WHERE Deskcode = ?"),
                                {tag});
    QString served;
    if (state.next()) {
        const bool locked = state.value(0).toInt() == 2;
        const int status = locked ? (state.value(2).isNull() ? 1 : state.value(2).toInt()) : state.value(0).toInt();
        const QString text = trimmed(state.value(locked ? 3 : 1));
        if (status == 0) served = locked ? QStringLiteral("locked while free") : QStringLiteral("free");
        else if (status == 4 && text == u8("停用")) served = QStringLiteral("stopped by the back office");
    }
    const Money open = Money::fromVariant(
        s.fdm.Scalar(QStringLiteral("SELECT COALESCE(SUM(Yfk_je), 0) FROM BFYfk WHERE Yfk_Sph = ?"), {tag}));
    Money amount = Money::fromYuan(between(1, 5) * 100);
    if (open > Money() && chance(35)) amount = -open.scaled(between(1, 2), 2);  // a hand-back
    if (amount.isZero()) amount = Money::fromYuan(100);
    DepositInput in{tag, room, u8("现金"), amount.toString(), QString()};
    // Now and then one cent past the most a site takes: the cap, and nothing before it, refuses it.
    const bool pastCap = chance(5);
    if (pastCap) in.amount = PastCap;
    const DepositResult r = TakeDeposit(s.fdm, s.op, s.code, in);
    if (r.ok && m_depositsTaken.contains(r.id)) m_depositNumbersDrawnTwice << r.id;
    if (r.ok) m_depositsTaken.insert(r.id, Money::fromString(in.amount).cents());
    StepOutcome outcome{QStringLiteral("deposit %1 on %2 (room %3) -> %4").arg(in.amount, tag, room, said(r.ok, r.message)),
                        {tag}};
    if (pastCap) {
        outcome.mustBeRefused = QStringLiteral("a deposit past what a site takes");
        if (r.message != DepositBadAmountText) outcome.broken << refusedByTheCap(r.message);
    } else if (!served.isEmpty()) {
        outcome.mustBeRefused = QStringLiteral("a deposit on a tag that serves no guest (%1)").arg(served);
    }
    return outcome;
}

BusyNight::StepOutcome BusyNight::roomOpen(Station& s) { return openRoom(s, false); }

BusyNight::StepOutcome BusyNight::roomOpenGroup(Station& s) { return openRoom(s, true); }

BusyNight::StepOutcome BusyNight::openRoom(Station& s, bool group)
{
    // A free tag opens a room; or (group) a guest in use takes one, or several tags open rooms together.
    const QStringList rooms = openableRooms();
    if (rooms.isEmpty()) return {QStringLiteral("no free room")};
    QStringList candidates = group && chance(50) ? inUseTags() : freeTags();
    if (candidates.isEmpty()) return {QStringLiteral("no tag")};
    RoomOpeningRequest r;
    QStringList roomList = rooms;
    const QString room = roomList.takeAt(int(m_rng.bounded(quint32(roomList.size()))));
    const QString tag = pick(candidates);
    r.rows.append({tag, room});
    QStringList named{tag};
    if (group && chance(60)) {
        QStringList free = freeTags();
        free.removeAll(tag);
        if (!free.isEmpty()) {
            const QString extra = pick(free);
            QString extraRoom;
            if (!roomList.isEmpty() && chance(50)) extraRoom = pick(roomList);
            r.rows.append({extra, extraRoom});
            named << extra;
        }
    }
    static const QStringList schemes{"K0", "K1", "K2", "S3"};
    r.scheme = pick(schemes);
    r.buyOut = r.scheme != u"S3" && chance(20);
    if (r.scheme == u"S3") {
        r.stage1 = true;
        r.stage2 = chance(50);
    }
    r.reminderMinutes = QStringLiteral("15");
    // A guest checked out of a room without settling comes back later, not within the second his
    // earlier stay's lines were booked in: the cancel of the new opening tells them apart by time.
    for (const QString& t : named)
        if (m_checkedOutMark.contains(t)) {
            advanceClock(2);
            break;
        }
    const RoomOpeningResult o = OpenRoomWithTags(s.fdm, {s.op, s.code}, r);
    if (o.ok)
        for (const RoomOpeningRow& row : r.rows)
            if (!row.room.isEmpty()) m_earlierStayMark.insert(row.room, m_checkedOutMark.value(row.tag));
    QStringList rowTexts;
    for (const RoomOpeningRow& row : r.rows) rowTexts << row.tag + u':' + row.room;
    return {QStringLiteral("open %1 scheme %2%3 -> %4").arg(rowTexts.join(u','), r.scheme, r.buyOut ? QStringLiteral(" buy-out") : QString(),
                                                            said(o.ok, o.message)),
            named};
}

BusyNight::StepOutcome BusyNight::roomAppend(Station& s)
{
    const QStringList rooms = occupiedRooms();
    QStringList free = freeTags();
    if (rooms.isEmpty() || free.isEmpty()) return {QStringLiteral("nothing to append")};
    const QString room = pick(rooms);
    const QString main = RoomGroupMainTag(s.fdm, room);
    if (main.isEmpty()) return {QStringLiteral("room %1 has no stay").arg(room)};
    QStringList chosen{pick(free)};
    const AppendTagsResult r = AppendTagsToGroup(s.fdm, {s.op, Area, false}, main, chosen);
    said(r.failed.isEmpty(), QString());
    return {QStringLiteral("append %1 to room %2 (group %3) -> issued [%4] failed [%5]")
                .arg(chosen.join(u','), room, main, r.issued.join(u','), r.failed.join(u',')),
            chosen + QStringList{main}};
}

BusyNight::StepOutcome BusyNight::roomChange(Station& s)
{
    const QStringList rooms = occupiedRooms();
    const QStringList targets = openableRooms();
    if (rooms.isEmpty() || targets.isEmpty()) return {QStringLiteral("nothing to change")};
    RoomChangeRequest r;
    // Half the time, where there is one, a room of a tag that holds another room too: a change of
    // its tag would free the tag under the other room.
    QStringList shared;
    QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT BFbm FROM TBFXf t WHERE (SELECT COUNT(*) FROM TBFXf o WHERE o.Bfsph = t.Bfsph) > 1 "
                                           "ORDER BY BFbm"));
    while (q.next())
        if (rooms.contains(trimmed(q.value(0)))) shared << trimmed(q.value(0));
    const bool ofSharedTag = !shared.isEmpty() && chance(50);
    r.oldRoom = pick(ofSharedTag ? shared : rooms);
    r.newRoom = pick(targets);
    const QString oldTag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT bf_mc FROM BFH WHERE BF_bm = ?"), {r.oldRoom}));
    r.newTag = oldTag;
    const QStringList free = freeTags();
    if (!free.isEmpty() && chance(ofSharedTag ? 70 : 40)) r.newTag = pick(free);
    static const QStringList schemes{"K0", "K1", "K2", "S3"};
    r.scheme = pick(schemes);
    r.stage1 = r.scheme == u"S3";
    r.leaveDirty = chance(30);
    r.reason = u8("换房");
    const RoomChangeResult c = ChangeRoom(s.fdm, s.op, 1, r);
    if (c.ok) m_earlierStayMark.insert(r.newRoom, m_earlierStayMark.take(r.oldRoom));
    return {QStringLiteral("change room %1 (%2) -> %3 (%4) scheme %5 -> %6")
                .arg(r.oldRoom, oldTag, r.newRoom, r.newTag, r.scheme, said(c.ok, c.message)),
            {oldTag, r.newTag}};
}

BusyNight::StepOutcome BusyNight::roomCancel(Station& s)
{
    const QStringList rooms = occupiedRooms();
    if (rooms.isEmpty()) return {QStringLiteral("no occupied room")};
    const QString room = pick(rooms);
    QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT BFid, Bfsph FROM TBFXf WHERE BFbm = ?"), {room});
    QString stay, tag;
    if (q.next()) {
        stay = trimmed(q.value(0));
        tag = trimmed(q.value(1));
    }
    if (tag.isEmpty()) tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT bf_mc FROM BFH WHERE BF_bm = ?"), {room}));
    // The cancel tells the stay's lines from an earlier stay's by their time. The monitor here runs
    // on a clock ahead of the server's, so its charges of the earlier stay look booked after the
    // opening: those are left out of the check.
    m_stampedAhead.clear();
    QSqlQuery ahead = s.fdm.Run(QStringLiteral("SELECT Pkid FROM TLbxf WHERE xfsj > ?"), {s.fdm.ServerNow()});
    while (ahead.next()) m_stampedAhead.insert(trimmed(ahead.value(0)));
    m_cancelledRoom = room;
    const RoomCancelResult r = CancelRoomOpening(s.fdm, s.op, room, u8("客人要求"));
    // The first touched entry names the stay's tag, whose earlier stay the check looks after.
    return {QStringLiteral("cancel room %1 (tag %2, stay %3) -> %4").arg(room, tag, stay, said(r.ok, r.message)),
            {tag, stay}};
}

BusyNight::StepOutcome BusyNight::roomBuyOut(Station& s)
{
    const QStringList rooms = occupiedRooms();
    if (rooms.isEmpty()) return {QStringLiteral("no occupied room")};
    // The refunds of the timed charges a buy-out replaces, by room: they go with their charges.
    QHash<QString, QStringList> refunded;
    QStringList lines;
    QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT Pkid FROM TLbxf ORDER BY Pkid"));
    while (q.next()) lines << trimmed(q.value(0));
    for (const QString& room : rooms) {
        const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT bf_mc FROM BFH WHERE BF_bm = ?"), {room}));
        q = s.fdm.Run(QStringLiteral("SELECT Pkid FROM TLbxf WHERE fth = ? AND Time_mode = 'JBSC' AND zdsp = '*' AND Users = ?"),
                      {tag, SystemUser});
        while (q.next()) {
            const QString charge = trimmed(q.value(0));
            for (const QString& line : lines)
                if (line.startsWith(charge + u'T')) refunded[room] << line;
        }
    }
    // The guest who had an overtime charge refunded is the one most likely to buy his room out.
    QStringList withRefunds;
    for (auto it = refunded.begin(); it != refunded.end(); ++it)
        if (!s.fdm.Scalar(QStringLiteral("SELECT 1 FROM TBFXf WHERE BFbm = ? AND BFmd = 1"), {it.key()}).isValid())
            withRefunds << it.key();
    withRefunds.sort();
    const QString room = !withRefunds.isEmpty() && chance(50) ? pick(withRefunds) : pick(rooms);
    const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT bf_mc FROM BFH WHERE BF_bm = ?"), {room}));
    const RoomCommandResult r = BuyOutRoom(s.fdm, s.op, room);
    return {QStringLiteral("buy out room %1 (%2)%3 -> %4")
                .arg(room, tag,
                     refunded.contains(room) ? QStringLiteral(" over refunded charges [%1]").arg(refunded[room].join(u','))
                                             : QString(),
                     said(r.ok, r.message)),
            {tag}};
}

BusyNight::StepOutcome BusyNight::roomCheckOut(Station& s)
{
    const QStringList rooms = occupiedRooms();
    if (rooms.isEmpty()) return {QStringLiteral("no occupied room")};
    const QString room = pick(rooms);
    const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT bf_mc FROM BFH WHERE BF_bm = ?"), {room}));
    const QString mark = trimmed(s.fdm.Scalar(QStringLiteral("SELECT code FROM Table_id WHERE lb = 'ZJXF'")));
    const RoomCommandResult r = CheckOutRoomWithoutSettling(s.fdm, s.op, room, 1);
    if (r.ok) m_checkedOutMark.insert(tag, mark);
    return {QStringLiteral("check out room %1 (%2) unsettled -> %3").arg(room, tag, said(r.ok, r.message)), {tag}};
}

// ---- checkout ----

BusyNight::StepOutcome BusyNight::checkout(Station& s)
{
    const QStringList mains = mainTags();
    if (mains.isEmpty()) return {QStringLiteral("no group")};
    // Half the time a guest who is owed money (he took refunds of others' lines), when there is one.
    const QStringList owed = tags(QStringLiteral("Deskstatus = 1 AND Deskzsp = Deskcode AND (SELECT COALESCE(SUM(xfje), 0) "
                                                 "FROM TLbxf WHERE COALESCE(xmzs, 0) = 0 AND fth IN "
                                                 "(SELECT c.Deskcode FROM Sph c WHERE c.Deskzsp = Sph.Deskcode)) < 0"));
    const QString group = !owed.isEmpty() && chance(50) ? pick(owed) : pick(mains);
    const QString scheme = chance(30) ? QStringLiteral("S8") : QString();
    QString member;
    if (chance(35)) {
        const QStringList cards = members(QStringLiteral("hyfl = 'CZ'"));
        if (!cards.isEmpty()) member = pick(cards);
    }
    return settleBuilt(s, group, TFdm::ScratchTableName(s.op), member, scheme, false);
}

BusyNight::StepOutcome BusyNight::checkoutOverpaid(Station& s)
{
    // A non-cash amount above what is left, typed before or after the scheme is picked.
    const QStringList mains = mainTags();
    if (mains.isEmpty()) return {QStringLiteral("no group")};
    const QString group = pick(mains);
    const QString scheme = chance(50) ? QStringLiteral("S8") : QString();
    return settleBuilt(s, group, TFdm::ScratchTableName(s.op), QString(), scheme, true);
}

BusyNight::StepOutcome BusyNight::settleBuilt(Station& s, const QString& group, const QString& scratch,
                                              const QString& member, const QString& picked, bool overpaid)
{
    // A member's card brings his level's scheme in place of the one picked, as the checkout window does.
    const QString scheme =
        member.isEmpty() ? picked
                         : trimmed(s.fdm.Scalar(QStringLiteral("SELECT z.zkfsbm FROM hy h JOIN zkfs z ON z.zkfsbm = h.hydj "
                                                               "WHERE h.Id = ?"),
                                                {member}));
    // Overpaid with a scheme: the scheme is picked after the payments were typed.
    const bool reuseTender = overpaid && !scheme.isEmpty();
    const GroupModel model = modelOf(s.fdm, group, scheme, member);
    BillRequest b;
    b.groupMainTag = group;
    b.schemeCode = reuseTender ? QString() : scheme;
    b.memberId = member;
    b.areaCode = Area;
    b.rounding = DueRounding::Read(s.fdm);
    if (!member.isEmpty()) {
        QSqlQuery card = s.fdm.Run(QStringLiteral("SELECT xfcs, DayUse FROM hy WHERE Id = ?"), {member});
        if (card.next()) {
            b.cardUsesLeft = card.value(0).toInt();
            b.cardUsesToday = card.value(1).toInt();
        }
    }
    CheckoutBill bill = BuildBill(s.fdm, b);
    Tender tender;
    tender.Reset(bill.balance);
    QStringList paid;
    const Money balance = bill.balance;
    if (balance > Money()) {
        if (!member.isEmpty() && chance(50)) {
            // What the card holds at most: a card short of the amount is refused at the settle.
            const Money held = Money::fromVariant(s.fdm.Scalar(QStringLiteral("SELECT czje FROM hy WHERE Id = ?"), {member}));
            const Money card = std::min(balance.scaled(between(1, 4), 4), held);
            if (card > Money()) {
                tender.SetSlot(Tender::MemberCard, card);
                paid << QStringLiteral("card");
            }
        }
        if (const Money rest = balance - tender.NonCashTotal(); rest > Money() && chance(30)) {
            tender.SetSlot(Tender::OnAccount, rest.scaled(between(1, 3), 4));
            paid << QStringLiteral("on-account");
        }
        if (overpaid || chance(25)) {
            // A voucher for what is left, or (overpaid) above it: the guest pays by it.
            const Money rest = balance - tender.NonCashTotal();
            const Money voucher = (rest > Money() ? rest : Money()) + (overpaid ? Money::fromYuan(between(1, 20)) : Money());
            if (voucher > Money()) {
                tender.SetSlot(Tender::Other1, voucher);
                paid << QStringLiteral("voucher %1").arg(voucher.toString());
            }
        }
        if (chance(40)) {
            const Money handed = tender.Cash() + Money::fromYuan(between(0, 50));
            tender.SetCash(handed);
            paid << QStringLiteral("cash handed %1").arg(handed.toString());
        }
    }
    if (reuseTender) {
        // The scheme picked after the payments were typed: the bill is built again, the amounts stay.
        b.schemeCode = scheme;
        bill = BuildBill(s.fdm, b);
        tender.SetBalance(bill.balance);
        paid << QStringLiteral("scheme after payment");
    }
    if (bill.lines.isEmpty() && bill.deposit.isZero()) {
        const SettleResult r = Settle(s.fdm).ReleaseTagsOnly(group, {}, chance(50), QString(), nullptr, bill.billedTags);
        return {QStringLiteral("release-only checkout of %1 -> %2").arg(group, said(r.ok, r.message)), {group}};
    }
    SettleRequest r;
    r.bill = bill;
    r.groupMainTag = r.checkoutTag = group;
    r.scratchTableName = scratch;
    r.memberId = member;
    if (!member.isEmpty()) r.memberName = u8("张三");
    if (!tender.SlotAmount(Tender::OnAccount).isZero()) {
        r.accountCustomerCode = Customer;
        r.accountCustomerName = u8("协议单位");
    }
    r.cash = tender.CashKept();
    for (int slot = 0; slot < Tender::SlotCount; ++slot) r.amounts[slot] = tender.SlotAmount(slot);
    r.slotNames = slotNames();
    r.countCardMethod = u8("次卡");
    r.countCardUses = bill.countCardUses;
    r.operatorCode = s.op;
    r.stationCode = s.code;
    r.dirtyRooms = chance(50);
    r.pointsEnabled = !member.isEmpty();
    r.moneyPerPoint = 10;
    if (chance(10)) {
        const QStringList members = InUseGroupMembers(s.fdm, Area, group);
        if (!members.isEmpty()) r.heldTags << pick(members);
    }
    const SettleResult out = Settle(s.fdm).Run(r);
    if (out.ok) tendered(out.billNumber, tenderedTotal(r));
    if (bill.countCardUses != 0) paid << QStringLiteral("count card %1 uses").arg(bill.countCardUses);
    StepOutcome outcome{QStringLiteral("settle %1 (%2 lines, due %3, deposit %4, balance %5%6%7; cash %8%9) -> %10 %11")
                .arg(group)
                .arg(bill.lines.size())
                .arg(bill.receivable.toString(), bill.deposit.toString(), bill.balance.toString(),
                     scheme.isEmpty() ? QString() : QStringLiteral(" scheme ") + scheme,
                     member.isEmpty() ? QString() : QStringLiteral(" member ") + member,
                     r.cash.toString(), paid.isEmpty() ? QString() : QStringLiteral(", ") + paid.join(QStringLiteral(", ")), said(out.ok, out.message),
                     out.billNumber),
                        {group},
                        QStringLiteral("a settle of a bill just built with a well-formed tender")};
    if (out.ok) outcome.broken << checkBill(s.fdm, out.billNumber, model, tenderedTotal(r));
    return outcome;
}

BusyNight::StepOutcome BusyNight::openCheckout(Station& s)
{
    // The checkout window opened and left open while the night goes on.
    const QStringList mains = mainTags();
    if (mains.isEmpty()) return {QStringLiteral("no group")};
    auto pending = std::make_shared<PendingCheckout>();
    pending->group = pick(mains);
    pending->scratch = QStringLiteral("LsPending") + s.name;
    BillRequest b;
    b.groupMainTag = pending->group;
    b.areaCode = Area;
    b.rounding = DueRounding::Read(s.fdm);
    pending->model = modelOf(s.fdm, pending->group);
    pending->bill = BuildBill(s.fdm, b);
    m_pending[s.name] = pending;
    m_result = Result::Accepted;
    return {QStringLiteral("checkout window on %1 opened (%2 lines, balance %3)")
                .arg(pending->group)
                .arg(pending->bill.lines.size())
                .arg(pending->bill.balance.toString())};
}

BusyNight::StepOutcome BusyNight::finishCheckout(Station& s)
{
    const auto it = m_pending.find(s.name);
    if (it == m_pending.end()) return {QStringLiteral("no checkout window open")};
    const std::shared_ptr<PendingCheckout> p = it->second;
    m_pending.erase(it);
    const CheckoutBill& bill = p->bill;
    // A group released, issued again or joined, or whose lines or deposits changed, since the
    // window opened is no longer the one billed; one that stands as it was is settled. (A release
    // of a group already released, with nothing billed, frees nothing more and may pass.)
    const GroupModel now = modelOf(s.fdm, p->group);
    const bool billedNothing = bill.lines.isEmpty() && bill.deposit.isZero();
    const bool changed = !now.sameRows(p->model) || (!now.inUse && !billedNothing);
    const QString mustBeRefused =
        changed ? QStringLiteral("a checkout of a group whose tags, lines or deposits changed since it was billed "
                                 "(billed: %1; now: %2)")
                      .arg((p->model.tags + p->model.lines + p->model.deposits).join(u','),
                           (now.tags + now.lines + now.deposits).join(u','))
                : QString();
    const QString mustSucceed = changed ? QString() : QStringLiteral("a checkout of a group as it was billed, paid in cash");
    if (bill.lines.isEmpty() && bill.deposit.isZero()) {
        const SettleResult r = Settle(s.fdm).ReleaseTagsOnly(p->group, {}, false, QString(), nullptr, bill.billedTags);
        StepOutcome out{QStringLiteral("release-only from the window left open on %1 -> %2").arg(p->group, said(r.ok, r.message)),
                        {p->group}};
        out.mustBeRefused = mustBeRefused;
        out.mustSucceed = mustSucceed;
        return out;
    }
    SettleRequest r;
    r.bill = bill;
    r.groupMainTag = r.checkoutTag = p->group;
    r.scratchTableName = p->scratch;
    r.cash = bill.balance;
    r.slotNames = slotNames();
    r.countCardMethod = u8("次卡");
    r.operatorCode = s.op;
    r.stationCode = s.code;
    const SettleResult out = Settle(s.fdm).Run(r);
    if (out.ok) tendered(out.billNumber, tenderedTotal(r));
    StepOutcome outcome{QStringLiteral("settle from the window left open on %1 (balance %2, deposit %3) -> %4 %5")
                            .arg(p->group, bill.balance.toString(), bill.deposit.toString(), said(out.ok, out.message),
                                 out.billNumber),
                        {p->group}};
    outcome.mustBeRefused = mustBeRefused;
    outcome.mustSucceed = mustSucceed;
    if (out.ok) outcome.broken << checkBill(s.fdm, out.billNumber, p->model, tenderedTotal(r));
    return outcome;
}

BusyNight::StepOutcome BusyNight::releaseEmpty(Station& s)
{
    // Half the time a group with nothing open on its tags: the release that frees it.
    const QString ofGroup = QStringLiteral("SELECT c.Deskcode FROM Sph c WHERE c.Deskzsp = Sph.Deskcode");
    const QStringList mains = chance(50) ? tags(QStringLiteral("Deskstatus = 1 AND Deskzsp = Deskcode AND NOT EXISTS "
                                                               "(SELECT 1 FROM TLbxf WHERE fth IN (%1)) AND NOT EXISTS "
                                                               "(SELECT 1 FROM BFYfk WHERE Yfk_Sph IN (%1)) AND NOT EXISTS "
                                                               "(SELECT 1 FROM TBFXf WHERE Bfsph IN (%1))")
                                                    .arg(ofGroup))
                                         : mainTags();
    if (mains.isEmpty()) return {QStringLiteral("no group")};
    const QString group = pick(mains);
    const GroupReleaseResult r = FreeEmptyTagGroup(s.fdm, TFdm::ScratchTableName(s.op), group);
    return {QStringLiteral("free empty group %1 -> %2").arg(group, said(r.ok, r.message)), {group}};
}

BusyNight::StepOutcome BusyNight::takeout(Station& s)
{
    const BookingContext desk{s.op, Area, false};
    static const QStringList items{"YL01", "YL02", "MP03"};
    const BookingResult added = AddToTakeoutBasket(s.fdm, desk, pick(items), QString::number(between(1, 3)));
    if (!added.ok) return {QStringLiteral("take-out booking -> %1").arg(said(false, added.message))};
    if (chance(30)) return {QStringLiteral("take-out basket grows")};
    const QString scratch = TFdm::ScratchTableName(s.op);
    const TakeoutBill bill = OpenTakeoutBill(s.fdm, s.op, scratch, DueRounding::Read(s.fdm));
    TakeoutSettleRequest r;
    r.bill = bill;
    r.scratchTableName = scratch;
    r.method = chance(80) ? TakeoutCashMethod.toString() : u8("银联卡");
    r.payment = r.method == TakeoutCashMethod ? bill.due + Money::fromYuan(between(0, 20)) : bill.due;
    r.operatorCode = s.op;
    r.stationCode = s.code;
    const TakeoutSettleResult out = SettleTakeout(s.fdm, r);
    if (out.ok) tendered(out.billNumber, out.received);
    return {QStringLiteral("take-out settle due %1 paid %2 %3 -> %4 %5")
                .arg(bill.due.toString(), r.payment.toString(), r.method, said(out.ok, out.message), out.billNumber)};
}

// ---- members ----

BusyNight::StepOutcome BusyNight::topUp(Station& s)
{
    TopUpRequest r;
    r.memberId = Member;
    r.entry.paid = Money::fromYuan(between(1, 5) * 100);
    r.entry.credited = r.entry.paid + Money::fromYuan(between(0, 2) * 10);
    const bool pastCap = chance(5);
    if (pastCap) r.entry.paid = r.entry.credited = Money::fromString(PastCap);
    r.paymentMethod = u8("现金");
    r.operatorCode = s.op;
    r.stationCode = s.code;
    const TopUpResult out = TopUp(s.fdm, r);
    StepOutcome outcome{QStringLiteral("top up %1 credited %2 -> %3")
                            .arg(r.entry.paid.toString(), r.entry.credited.toString(), said(out.ok, out.message))};
    if (pastCap) {
        outcome.mustBeRefused = QStringLiteral("a top-up past what a site takes");
        if (out.message != u8("实收金额有误！")) outcome.broken << refusedByTheCap(out.message);
    }
    return outcome;
}

BusyNight::StepOutcome BusyNight::withdrawal(Station& s)
{
    const Money balance = Money::fromVariant(s.fdm.Scalar(QStringLiteral("SELECT czje FROM hy WHERE Id = ?"), {Member}));
    const WithdrawalCheck check = CheckWithdrawalAmount(Money::fromYuan(between(1, 300)).toString(), balance);
    if (!check.ok()) return {QStringLiteral("withdrawal refused at entry \"%1\"").arg(check.refusal)};
    const WithdrawalResult out = Withdraw(s.fdm, {Member, check.amount, s.op});
    return {QStringLiteral("withdraw %1 of %2 -> %3").arg(check.amount.toString(), balance.toString(),
                                                         said(out.ok, out.message))};
}

// ---- settled bills ----

BusyNight::StepOutcome BusyNight::modifyBill(Station& s)
{
    QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT Zdh FROM Jzzd WHERE zdfth <> ? ORDER BY Zdh"), {TakeoutTag.toString()});
    QStringList bills;
    while (q.next()) bills << trimmed(q.value(0));
    if (bills.isEmpty()) return {QStringLiteral("no bill")};
    const QString number = pick(bills);
    const QString scratch = QStringLiteral("LsEdit") + s.name;
    const std::optional<BillUnderEdit> loaded = LoadBillForEdit(s.fdm, number, scratch);
    if (!loaded) return {QStringLiteral("bill %1 gone").arg(number)};
    QStringList keys;
    q = s.fdm.Run(QStringLiteral("SELECT Pkid FROM %1 ORDER BY Pkid").arg(scratch));
    while (q.next()) keys << trimmed(q.value(0));
    QStringList done;
    const int how = between(0, 2);
    if (how == 0 && !keys.isEmpty()) {
        const QString key = pick(keys);
        const int by = chance(50) ? 1 : -1;
        const EditedLineChange change = StepEditedLine(s.fdm, *loaded, scratch, key, by);
        done << QStringLiteral("%1 %2%3").arg(by > 0 ? QStringLiteral("+") : QStringLiteral("-"), key, refusedBy(change));
    } else if (how == 1 && keys.size() > 1) {
        const QString key = pick(keys);
        const EditedLineChange change = DeleteEditedLine(s.fdm, *loaded, scratch, key);
        done << QStringLiteral("delete %1%2").arg(key, refusedBy(change));
    } else {
        EditAddedItem item;
        item.itemCode = QStringLiteral("YL01");
        item.priceText = QStringLiteral("6.00");
        item.quantityText = QStringLiteral("1");
        const EditAddResult added = AddEditedLine(s.fdm, *loaded, scratch, s.op, item);
        done << QStringLiteral("add YL01 %1").arg(added.ok() ? added.lineId : added.message);
    }
    EditFigureRequest f;
    f.scratchTableName = scratch;
    f.deposit = loaded->deposit;
    f.rounding = DueRounding::Read(s.fdm);
    const CheckoutBill figures = RecalcEditedBill(s.fdm, f);
    ResettleRequest r;
    r.loaded = *loaded;
    r.bill = figures;
    r.scratchTableName = scratch;
    r.slotNames = slotNames();
    r.countCardMethod = u8("次卡");
    Tender tender;
    tender.Reset(figures.balance);
    r.cash = tender.CashKept();
    r.operatorCode = s.op;
    r.stationCode = s.code;
    const ResettleResult out = Resettle(s.fdm, r);
    if (out.ok) tendered(number, r.cash);
    return {QStringLiteral("modify bill %1: %2, balance %3 -> %4").arg(number, done.join(u','), figures.balance.toString(),
                                                                      said(out.ok, out.message)),
            {},
            QStringLiteral("a re-settle of a bill just loaded, paid in cash")};
}

BusyNight::StepOutcome BusyNight::handover(Station& s)
{
    ShiftHandover shift(s.fdm, s.op, Area);
    const ShiftPeriod period = shift.Period();
    const HandoverOutcome out = shift.HandOver(period.start, period.end, m_now.date());
    m_handedOver = out.number;
    return {QStringLiteral("handover %1 -> %2 %3").arg(s.op, said(out.ok, out.error), out.number),
            {},
            QStringLiteral("a handover of the operator's period")};
}

QStringList BusyNight::members(const QString& where)
{
    QSqlQuery q = m_a.fdm.Run(
        QStringLiteral("SELECT Id FROM hy WHERE Status = 'KY' AND hybh <> 'NOCARD' AND %1 ORDER BY Id").arg(where));
    QStringList out;
    while (q.next()) out << trimmed(q.value(0));
    return out;
}

BusyNight::StepOutcome BusyNight::memberIssue(Station& s)
{
    MemberEntry e;
    e.cardNumber = QStringLiteral("M%1").arg(between(100, 999));
    e.name = u8("会员") + e.cardNumber;
    e.gradeCode = QStringLiteral("V1");
    e.statusText = u8("可用");
    const bool countCard = chance(40);
    e.kindText = countCard ? u8("浴资卡") : u8("储值卡");
    e.balance = countCard ? QStringLiteral("0") : QString::number(between(0, 5) * 100);
    e.points = QString::number(between(0, 100));
    e.uses = countCard ? between(0, 10) : 0;
    e.earnsPoints = chance(50);
    if (chance(50)) {
        e.quickTopUp = true;
        e.paid = QString::number(between(1, 5) * 100);
        e.gift = countCard ? QStringLiteral("0") : QString::number(between(0, 5) * 10);
        e.topUpUses = countCard ? between(1, 10) : 0;
        e.paymentMethod = u8("现金");
    }
    QString wrong;
    if (chance(5)) {
        if (countCard) e.points = QStringLiteral("-%1").arg(between(1, 50));
        else e.balance = PastCap;
        wrong = countCard ? QStringLiteral("an issue with negative opening points")
                          : QStringLiteral("an issue with an opening balance past what a site takes");
    }
    const bool taken = s.fdm.Scalar(QStringLiteral("SELECT 1 FROM hy WHERE hybh = ?"), {e.cardNumber}).isValid();
    const MemberSaveResult r = IssueMember(s.fdm, e, s.op, s.code);
    StepOutcome out{QStringLiteral("issue %1 card %2 balance %3 uses %4 points %5%6 -> %7 %8")
                        .arg(e.kindText, e.cardNumber, e.balance)
                        .arg(e.uses)
                        .arg(e.points,
                             e.quickTopUp ? QStringLiteral(" top-up %1 + %2, %3 uses").arg(e.paid, e.gift).arg(e.topUpUses)
                                          : QString(),
                             said(r.ok, r.message), r.memberId),
                    {},
                    taken || !wrong.isEmpty() ? QString() : QStringLiteral("an issue of a card whose number is free"),
                    wrong};
    if (!wrong.isEmpty() && !countCard && r.message != u8("卡内余额不是一个合法的数字！"))
        out.broken << refusedByTheCap(r.message);
    return out;
}

BusyNight::StepOutcome BusyNight::countCard(Station& s)
{
    // A guest pays his bath by the uses on his card.
    const QStringList mains = mainTags();
    const QStringList cards = members(QStringLiteral("hyfl = 'YZ' AND xfcs > 0"));
    if (mains.isEmpty() || cards.isEmpty()) return {QStringLiteral("no group or no count card")};
    return settleBuilt(s, pick(mains), TFdm::ScratchTableName(s.op), pick(cards), QString(), false);
}

BusyNight::StepOutcome BusyNight::roomBooking(Station& s)
{
    QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT YDid FROM BFYD WHERE YDStatus = 0 ORDER BY YDid"));
    QStringList bookings;
    while (q.next()) bookings << trimmed(q.value(0));
    if (bookings.isEmpty() || chance(50)) {
        BookingInput in;
        in.mobile = QStringLiteral("1390000%1").arg(between(1000, 9999));
        in.name = u8("预订客人");
        in.method = u8("电话");
        in.arrival = s.fdm.ServerNow().addSecs(3600 * between(1, 48));
        in.warnMinutes = 30;
        QList<QPair<QString, QString>> free = BookableRooms(s.fdm, QString());
        for (int n = between(1, 2); n > 0 && !free.isEmpty(); --n)
            in.rooms << free.takeAt(int(m_rng.bounded(quint32(free.size())))).first;
        if (in.rooms.isEmpty()) return {QStringLiteral("no bookable room")};
        const RoomBookingResult r = SaveBooking(s.fdm, s.op, in);
        return {QStringLiteral("book rooms %1 -> %2 %3").arg(in.rooms.join(u','), said(r.ok, r.message), r.id),
                {},
                QStringLiteral("a booking of free rooms")};
    }
    const QString id = pick(bookings);
    static const BookingAction actions[] = {BookingAction::Delete, BookingAction::Cancel, BookingAction::Arrive};
    static const char* names[] = {"delete", "cancel", "arrival of"};
    const int how = between(0, 2);
    const RoomBookingResult r = ApplyBookingAction(s.fdm, s.op, id, actions[how]);
    return {QStringLiteral("%1 booking %2 -> %3").arg(QLatin1String(names[how]), id, said(r.ok, r.message))};
}

BusyNight::StepOutcome BusyNight::agreementPayment(Station& s)
{
    const Money owed = Money::fromVariant(s.fdm.Scalar(QStringLiteral("SELECT cusje FROM Cus_Gz WHERE CusCode = ?"), {Customer}));
    AgreementPayment p;
    p.customerCode = Customer;
    p.customerName = u8("协议单位");
    p.settled = owed > Money() ? owed.scaled(between(1, 4), 4) : Money::fromYuan(between(0, 50));
    p.received = p.settled;
    p.operatorCode = s.op;
    const AgreementOutcome r = PayOnAccount(s.fdm, p);
    return {QStringLiteral("customer %1 pays %2 of %3 -> %4 %5")
                .arg(Customer, p.settled.toString(), owed.toString(), said(r.ok, r.message), r.number),
            {},
            QStringLiteral("a payment on account")};
}

BusyNight::StepOutcome BusyNight::takeoutDelete(Station& s)
{
    const QList<ConsumptionLine> basket = ReadTakeoutBasket(s.fdm, s.op);
    if (basket.isEmpty()) return {QStringLiteral("empty basket")};
    const QString line = pick(basket).Pkid.trimmed();
    m_deletedTakeoutLine = line;
    const BookingResult r = DeleteTakeoutLine(s.fdm, {s.op, Area, false}, line);
    return {QStringLiteral("take-out line %1 deleted -> %2").arg(line, said(r.ok, r.message)),
            {},
            QStringLiteral("a delete of a line in the operator's own basket")};
}

// ---- the back office ----

// The back office's tag editor stops a tag, or restarts one it stopped: the tag as it stands with
// its stop box changed, now and then with a shoe-slip printer for the whole kind. Now and then it
// is a tag a cashier's deposit window still shows, or one in use.
BusyNight::StepOutcome BusyNight::tagStop(Station& s)
{
    const QString stoppedWhere = QStringLiteral("Deskstatus = 4 AND Deskusing = ?");
    const QStringList stopped = tags(stoppedWhere, {u8("停用")});
    QStringList candidates;
    // At most a few stopped at once, so the tills keep theirs.
    const bool restart = !stopped.isEmpty() && (stopped.size() >= 3 || chance(50));
    if (restart) {
        candidates = stopped;
    } else if (chance(10)) {
        candidates = inUseTags();
    } else {
        candidates = freeTags();
        QStringList shown;
        for (const auto& [station, window] : m_depositWindow)
            if (candidates.contains(window.first)) shown << window.first;
        if (!shown.isEmpty() && chance(60)) candidates = shown;
    }
    if (candidates.isEmpty()) return {QStringLiteral("no tag to stop or restart")};
    const QString code = pick(candidates);
    QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT DeskCard, Deskkind, DeskDepart, DeskPrint, DeskFee, Deskyj, Deskkey, Deskrs, "
                                           "spgyf, Deskstatus, Deskusing FROM Sph WHERE Deskcode = ?"),
                            {code});
    if (!q.next()) return {QStringLiteral("tag %1 gone").arg(code)};
    TagRecord tag;
    tag.Code = code;
    tag.Card = trimmed(q.value(0));
    tag.Kind = trimmed(q.value(1));
    tag.Area = trimmed(q.value(2));
    tag.Printer = chance(30) ? QStringLiteral("P%1").arg(between(1, 3)) : trimmed(q.value(3));
    tag.PrinterToKind = chance(50);
    tag.MinimumCharge = q.value(4).toInt() != 0;
    tag.DepositWarning = q.value(5).toInt() != 0;
    tag.TeamMain = q.value(6).toInt() != 0;
    tag.CountsHead = q.value(7).toInt() != 0;
    tag.RoomWaivesOvernight = q.value(8).toInt() != 0;
    const int status = q.value(9).toInt();
    const bool wasStopped = status == 4 && trimmed(q.value(10)) == u8("停用");
    tag.Stopped = !wasStopped;
    // What the tag carries for a guest: a tag that carries anything keeps its state.
    QStringList carried;
    for (const char* sql : {"SELECT 'TLbxf ' || Pkid FROM TLbxf WHERE fth = ?", "SELECT 'BFYfk ' || Yfk_id FROM BFYfk WHERE Yfk_Sph = ?",
                            "SELECT 'TBFXf ' || BFid FROM TBFXf WHERE Bfsph = ?"}) {
        QSqlQuery c = s.fdm.Run(QString::fromLatin1(sql), {code});
        while (c.next()) carried << trimmed(c.value(0));
    }
    LoginState backOffice;
    backOffice.OperatorCode = QStringLiteral("boss");
    backOffice.OperatorRights.spsz = true;
    const SettingsResult r = TagService(s.fdm, backOffice).Change(tag);
    StepOutcome out{QStringLiteral("back office %1 tag %2 (status %3%4), printer %5%6 -> %7")
                        .arg(wasStopped ? QStringLiteral("restarts") : QStringLiteral("stops"), code)
                        .arg(status)
                        .arg(carried.isEmpty() ? QString() : QStringLiteral(", carries ") + carried.join(u','),
                             tag.Printer.isEmpty() ? QStringLiteral("none") : tag.Printer,
                             tag.PrinterToKind ? QStringLiteral(" to the kind") : QString(), said(r.ok, r.message))};
    const QString changeable = wasStopped || status == 0 ? QStringLiteral("stopped or free") : QString();
    if (changeable.isEmpty()) out.mustBeRefused = QStringLiteral("a back-office stop of a tag in use");
    else if (!carried.isEmpty()) out.mustBeRefused = QStringLiteral("a back-office stop or restart of a tag that carries something");
    else out.mustSucceed = QStringLiteral("a back-office stop or restart of a %1 tag that carries nothing").arg(changeable);
    return out;
}

// ---- the billing monitor ----

BusyNight::StepOutcome BusyNight::sweep(Station&)
{
    // The monitor's clock moves on by minutes or hours, now and then across a day.
    const int minutes = chance(15) ? between(600, 1800) : between(5, 240);
    m_monitorClock = m_monitorClock.addSecs(minutes * 60);
    MovedClock clock(m_monitorClock);
    // The sweep acts for the guests of the open stays: it books, and moves on, their room charges.
    QStringList stays;
    QSqlQuery q = m_monitor.Run(QStringLiteral("SELECT Bfsph FROM TBFXf"));
    while (q.next()) stays << trimmed(q.value(0));
    // The tag passes too: a bath fee every two hours after three, an overnight fee from 01:00 to 05:00.
    TagRules rules;
    rules.BathFeeOn = true;
    rules.BathFeeDelay = 180;
    rules.BathFeeGrace = 60;
    rules.OvernightOn = true;
    rules.OvernightFrom = QTime(1, 0);
    rules.OvernightTo = QTime(5, 0);
    rules.OvernightItem = QStringLiteral("MP02");
    const SweepReport report = MakeTimedChargeSweep(m_monitor, clock, rules)->BookTimedCharges();
    said(report.failures.isEmpty(), report.failures.join(QStringLiteral("; ")));
    StepOutcome out{QStringLiteral("monitor sweep at %1 (+%2 min): %3 lines%4")
                .arg(m_monitorClock.toString(QStringLiteral("MM-dd hh:mm")))
                .arg(minutes)
                .arg(report.booked)
                .arg(report.failures.isEmpty() ? QString() : QStringLiteral(", failures: ") + report.failures.join(QStringLiteral("; "))),
                    stays};
    if (!report.failures.isEmpty()) out.broken << QStringLiteral("broken: a sweep books every charge it finds");
    return out;
}

// ---- the whole night ----

QString BusyNight::CheckConservation()
{
    TFdm& fdm = m_a.fdm;
    QStringList broken;
    // Deposits: every one taken is still open or archived, with its amount.
    QHash<QString, qint64> known;
    for (const char* table : {"BFYfk", "Jz_BFyfk"}) {
        QSqlQuery q = fdm.Run(QStringLiteral("SELECT Yfk_id, Yfk_je FROM %1").arg(QLatin1String(table)));
        while (q.next()) known.insert(trimmed(q.value(0)), Money::fromVariant(q.value(1)).cents());
    }
    // Deposits taken and handed back again go with the tag they sat on when it is freed: what
    // vanished must add up to nothing.
    qint64 vanished = 0;
    QStringList vanishedIds;
    for (auto it = m_depositsTaken.begin(); it != m_depositsTaken.end(); ++it) {
        if (!known.contains(it.key())) {
            vanished += it.value();
            vanishedIds << QStringLiteral("%1 (%2)").arg(it.key(), Money::fromCents(it.value()).toString());
        } else if (known.value(it.key()) != it.value()) {
            broken << QStringLiteral("deposit %1 of %2 is %3").arg(it.key(), Money::fromCents(it.value()).toString(),
                                                                   Money::fromCents(known.value(it.key())).toString());
        }
    }
    if (vanished != 0)
        broken << QStringLiteral("deposits gone without adding up to nothing: %1").arg(vanishedIds.join(QStringLiteral(", ")));
    if (!m_depositNumbersDrawnTwice.isEmpty())
        broken << QStringLiteral("deposit numbers drawn twice: %1").arg(m_depositNumbersDrawnTwice.join(QStringLiteral(", ")));
    // Bills: each was settled by a step of the night and received exactly what its last settle
    // was tendered (its figures were held against the group's rows when it was settled).
    QHash<QString, qint64> received;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT fkZdh, fkje FROM Fkmx WHERE COALESCE(fkcode, '') <> 'ck'"));
    while (q.next()) received[trimmed(q.value(0))] += Money::fromVariant(q.value(1)).cents();
    q = fdm.Run(QStringLiteral("SELECT Zdh FROM Jzzd ORDER BY Zdh"));
    while (q.next()) {
        const QString bill = trimmed(q.value(0));
        const auto tender = m_tendered.find(bill);
        if (tender == m_tendered.end())
            broken << QStringLiteral("bill %1 was settled by no step of the night").arg(bill);
        else if (received.value(bill) != *tender)
            broken << QStringLiteral("bill %1 received %2 where its settle was tendered %3")
                          .arg(bill, Money::fromCents(received.value(bill)).toString(), Money::fromCents(*tender).toString());
    }
    if (broken.isEmpty()) return {};
    return QStringLiteral("busy night seed %1: money not conserved:\n    %2\nsteps:\n%3")
        .arg(m_seed)
        .arg(broken.join(QStringLiteral("\n    ")), m_log.join(u'\n'));
}
