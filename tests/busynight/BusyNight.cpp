#include "BusyNightSteps.h"
#include "data/DbError.h"
#include "data/Fdm.h"
#include "data/SqlDialect.h"
#include "support/SiteInvariants.h"
#include "takeout/TakeoutSales.h"
#include <QSqlQuery>
#include <QTime>

using namespace night;

namespace {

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

}  // namespace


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
        // Deposits taken in one shift and handed back in another, their room's opening then cancelled:
        // the tag goes free and both sheets keep the deposits.
        {"deposit-handback-cancel", {"issue", "room-open", "deposit", "room-cancel", "handover"}},
        // Lines that earn the staff who served them a commission, refunded, given and settled, and
        // their bills modified, between handovers.
        {"commission-refund", {"issue", "book", "refund", "gift", "quantity-step", "checkout", "bill-modification",
                               "handover"}},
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
        // Refunds of room charges moved to a guest of another group before the room is changed or
        // bought out: their charges stay.
        {"room-refund-elsewhere", {"issue", "room-open", "room-open-group", "monitor-sweep", "refund-room-charge",
                                   "transfer", "room-change", "room-buy-out", "checkout"}},
        // Rooms bought out after the monitor's overtime charge was refunded, and deposit windows
        // left open on tags the back office stops and restarts once their guests have gone.
        {"room-buy-out-refund", {"issue", "room-open", "monitor-sweep", "refund-room-charge", "room-buy-out",
                                 "checkout", "tag-stop", "deposit"}},
        // Rooms on day rent, by the day or by the hour and then the day, whose lines the monitor keeps
        // current are given between its sweeps, and settled.
        {"day-rent-gift", {"issue", "room-open", "room-open-group", "monitor-sweep", "gift", "checkout"}},
        // Tags the back office stops and restarts while the tills issue, join, split and merge
        // around them and settle the groups: a stopped tag heads and joins no group.
        {"tag-stop-groups", {"issue", "joint-issue", "split", "checkout-merge", "book", "checkout", "release",
                             "return", "tag-stop"}},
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
    try {
        m_balances = readBalances(m_a.fdm);
    } catch (const DbError& e) {
        return QStringLiteral("busy night seed %1: the balances could not be read: %2").arg(m_seed).arg(e.message());
    }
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
            broken << checkRules(s, i);
            broken << checkStep(kind, outcome, rowsBefore, tagOfRow, groupOf);
            broken << checkStillStopped();
            broken << checkBalances(outcome);
            broken << checkSheetsKept();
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
    // The last steps' settled rows whole, whatever their sums, and every sheet printed again.
    try {
        const QList<SiteBreach> breaches = SiteInvariants(m_a.fdm).Check();
        if (!breaches.isEmpty())
            return QStringLiteral("busy night seed %1, after the last step, the settled rows read whole:\n%2\nsteps:\n%3")
                .arg(m_seed)
                .arg(SiteInvariants::Describe(breaches), m_log.join(u'\n'));
        if (const QStringList reprints = checkReprints(); !reprints.isEmpty())
            return QStringLiteral("busy night seed %1, after the last step:\n%2\nsteps:\n%3")
                .arg(m_seed)
                .arg(reprints.join(u'\n'), m_log.join(u'\n'));
    } catch (const DbError& e) {
        return QStringLiteral("busy night seed %1: the check itself failed: %2").arg(m_seed).arg(e.message());
    }
    return {};
}

QStringList BusyNight::checkRules(Station& s, int step)
{
    if (!m_rules) m_rules = std::make_unique<SiteInvariants>(m_a.fdm, SettledWholeEvery);
    const QList<SiteBreach> breaches = m_rules->Check(s.fdm);
    const int readBefore = m_settledReadAt;
    if (m_rules->LastSettledRead() != SiteInvariants::SettledRead::Kept) m_settledReadAt = step;
    if (breaches.isEmpty()) return {};
    QString text = SiteInvariants::Describe(breaches);
    // Read whole by turn, the settled rows kept their sums through the change that broke them: it
    // may have come at any step since a check last read them.
    if (m_rules->LastSettledRead() == SiteInvariants::SettledRead::ByTurn)
        text += QStringLiteral("\n    (the settled rows read whole by turn, their sums unchanged since the check of step %1: "
                               "a rule on them may have broken at any step after it)")
                    .arg(readBefore);
    return {text};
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
    // Open deposits leave only into the archive, where the handover sheets keep finding them; those
    // archived without a bill went with their tag, handed back in full: on each tag they add up to
    // nothing.
    QHash<QString, QString> archived;  // deposit -> its bill
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Yfk_id, Yfk_Zdh FROM Jz_BFyfk"));
    while (q.next()) archived.insert(trimmed(q.value(0)), trimmed(q.value(1)));
    std::map<QString, std::pair<qint64, QStringList>> vanished;  // tag -> (sum, deposits)
    for (auto it = rowsBefore.begin(); it != rowsBefore.end(); ++it) {
        if (!it.key().startsWith(QStringLiteral("BFYfk ")) || rowsAfter.contains(it.key())) continue;
        const QString id = it.key().mid(6);
        if (!archived.contains(id))
            broken << QStringLiteral("broken: an open deposit leaves only into the archive (%1 (%2))").arg(it.key(), it.value());
        else if (!archived.value(id).isEmpty()) continue;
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
    // its own still open ("*"; a top-up and a withdrawal alike), a row found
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
        {"BFYfk", "Yfk_id", "Yfk_Cj <= ?", "Yfk_jbbc = '*'"},
        {"Jz_BFyfk", "Yfk_id", "Yfk_Cj <= ?", "Yfk_jbbc = '*'"},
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

QHash<QString, QString> BusyNight::roomChargeRefunds(bool elsewhere)
{
    QHash<QString, std::pair<QString, QString>> charges;  // key -> room, group
    QHash<QString, QString> out;
    QSqlQuery q = m_a.fdm.Run(QStringLiteral("SELECT Pkid, Bfbh, xfhb FROM TLbxf ORDER BY Pkid"));
    QList<std::pair<QString, QString>> refunds;  // key, group
    while (q.next()) {
        const QString key = trimmed(q.value(0));
        if (key.contains(u'T')) refunds.append({key, trimmed(q.value(2))});
        else if (!trimmed(q.value(1)).isEmpty()) charges.insert(key, {trimmed(q.value(1)), trimmed(q.value(2))});
    }
    for (const auto& [key, group] : refunds) {
        const auto charge = charges.constFind(key.section(u'T', 0, 0));
        if (charge != charges.constEnd() && (!elsewhere || charge->second != group)) out.insert(key, charge->first);
    }
    return out;
}

QStringList BusyNight::roomsRefundedElsewhere(const QStringList& among)
{
    QStringList rooms;
    for (const QString& room : roomChargeRefunds(true))
        if (among.contains(room) && !rooms.contains(room)) rooms << room;
    rooms.sort();
    return rooms;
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
    // Deposits taken and handed back again are archived when the tag they sat on is freed: none
    // vanishes, or the handover sheets that took and gave them back would lose them.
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
    if (!vanishedIds.isEmpty())
        broken << QStringLiteral("deposits gone (%1 in all): %2")
                      .arg(Money::fromCents(vanished).toString(), vanishedIds.join(QStringLiteral(", ")));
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
