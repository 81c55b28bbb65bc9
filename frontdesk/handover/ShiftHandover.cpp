#include "handover/ShiftHandover.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"

ShiftHandover::ShiftHandover(TFdm& fdm, const QString& operatorCode, const QString& areaCode)
    : m_fdm(fdm), m_operatorCode(operatorCode), m_areaCode(areaCode)
{
}

QDateTime ShiftHandover::ZeroDate() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

QString ShiftHandover::NumberPrefix(const QDate& stationDate) { return stationDate.toString(QStringLiteral("yyyyMM")); }

ShiftPeriod ShiftHandover::Period()
{
    ShiftPeriod period;
    period.end = m_fdm.ServerNow();
    if (const std::optional<HandoverRecord> last = LastHandover()) {
        period.start = last->end;
    } else {
        period.start = FirstShiftStart(period.end);
        period.startEditable = true;
    }
    return period;
}

QDateTime ShiftHandover::FirstShiftStart(const QDateTime& end)
{
    // Where the last handover of the site ended; before any, the first business not yet handed over.
    const QVariant lastEnd = m_fdm.Scalar(QStringLiteral("SELECT MAX(endtime) FROM hbgl"));
    if (!lastEnd.isNull() && lastEnd.isValid()) return dateTimeFromSql(lastEnd);
    const QString open = OpenShiftCode;
    const QVariant first = m_fdm.Scalar(
        QStringLiteral("SELECT MIN(t) FROM (SELECT MIN(jzsj) AS t FROM Jzzd WHERE jbbc=? AND jzsj<=? "
                       "UNION ALL SELECT MIN(Created) FROM Fkmx WHERE jbbc=? AND Created<=? "
                       "UNION ALL SELECT MIN(Created) FROM hy WHERE jbbc=? AND Created<=? "
                       "UNION ALL SELECT MIN(CzCreated) FROM hycz WHERE Czjbbc=? AND CzCreated<=? "
                       "UNION ALL SELECT MIN(tcjzsj) FROM Ygtcmx WHERE Tcjbbc=? AND tcjzsj<=?) AS firsts"),
        {open, end, open, end, open, end, open, end, open, end});
    if (!first.isNull() && first.isValid()) return dateTimeFromSql(first);
    return QDateTime(end.date(), QTime(0, 0));  // nothing yet: the day's start
}

std::optional<HandoverRecord> ShiftHandover::LastHandover()
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT Hbid, jbgh, endtime, begtime FROM hbgl WHERE jbgh=? "
                                           "ORDER BY endtime DESC LIMIT 1"),
                            {m_operatorCode});
    if (!q.next()) return std::nullopt;
    return HandoverRecord{q.value(0).toString().trimmed(), dateTimeFromSql(q.value(3)), dateTimeFromSql(q.value(2)),
                          q.value(1).toString().trimmed()};
}

bool ShiftHandover::AlreadyHandedOver(const QDateTime& start)
{
    return m_fdm.Scalar(QStringLiteral("SELECT 1 FROM hbgl WHERE endtime>? AND jbgh=?"), {start, m_operatorCode})
        .isValid();
}

namespace {
QStringList Keys(TFdm& fdm, const QString& sql, const SqlParams& params)
{
    QStringList keys;
    QSqlQuery q = fdm.Run(sql, params);
    while (q.next()) keys << q.value(0).toString();
    return keys;
}

// The open bills and cards a handover locks before it stamps them.
struct LockedRows {
    QStringList bills, members;
};

LockedRows ReadOpenBillsAndCards(TFdm& fdm, const QDateTime& end)
{
    const QString open = OpenShiftCode;
    return {Keys(fdm, QStringLiteral("SELECT Zdh FROM Jzzd WHERE jzsj<=? AND jbbc=?"), {end, open}),
            Keys(fdm, QStringLiteral("SELECT Id FROM hy WHERE Created<=? AND jbbc=?"), {end, open})};
}

// The rows a handover of the period stamps, whoever booked them: every row still open up to the
// end, also one timed before the start (a bill re-settled after its shift was handed over writes
// its rows open again at its first checkout time, and a row committed just after the last
// handover may carry its end time). Settled tags follow their bill's time, marked or not, and
// those still open join as above. The preview reads the same rows, so it shows what is stamped.
struct OpenRows {
    OpenRows(const QDateTime& start, const QDateTime& end)
        : params{end, OpenShiftCode}, tagParams{end, start, OpenShiftCode, end}
    {
    }
    const QString members = QStringLiteral("Created<=? AND jbbc=?");
    const QString topUps = QStringLiteral("CzCreated<=? AND Czjbbc=?");
    const QString roomStays = QStringLiteral("Bfzdh IN (SELECT Zdh FROM Jzzd WHERE jzsj<=? AND jbbc=?)");
    const QString lines = QStringLiteral("JZdh IN (SELECT Zdh FROM Jzzd WHERE jzsj<=? AND jbbc=?)");
    const QString bills = QStringLiteral("jzsj<=? AND jbbc=?");
    const QString payments = QStringLiteral("Created<=? AND jbbc=?");
    const QString commissions = QStringLiteral("tcjzsj<=? AND Tcjbbc=?");
    const QString deposits = QStringLiteral("Yfk_Cj<=? AND Yfk_jbbc=?");  // open and settled alike
    // The tags of the period's bills by the bills' time, and the tags left open found by their own
    // mark, each by an index: neither reads the bills of earlier shifts, however many there are.
    const QString tagsOfPeriod = QStringLiteral("spzdh IN (SELECT Zdh FROM Jzzd WHERE jzsj<=? AND jzsj>?)");
    const QString tagsLeftOpen =
        QStringLiteral("spjbbc=? AND EXISTS (SELECT 1 FROM Jzzd WHERE Jzzd.Zdh=JzSph.spzdh AND Jzzd.jzsj<=?)");
    // Both kinds of settled tag, each once and each by its index: one condition with an OR reads
    // every settled tag on PostgreSQL. A tag left open whose bill lies in the period is the
    // period's, so the second part takes those of bills up to the start.
    const QString settledTags = QStringLiteral("SELECT Deskcode, Deskkind FROM JzSph WHERE ") + tagsOfPeriod +
                                QStringLiteral(" UNION ALL SELECT Deskcode, Deskkind FROM JzSph WHERE ") + tagsLeftOpen;
    const SqlParams params;     // for every condition but the settled tags'
    const SqlParams tagParams;  // for the settled tags' conditions: the period's, then those left open
    const SqlParams settledTagParams{tagParams[0], tagParams[1], OpenShiftCode, tagParams[1]};
};

// The open bills, then the open member cards, in the order every change locks them: a re-settle
// holding its bill and waiting for its member card never waits for a handover that holds the
// card and waits for the bill.
LockedRows LockOpenBillsAndCards(TFdm& fdm, const QDateTime& end)
{
    const LockedRows rows = ReadOpenBillsAndCards(fdm, end);
    LockBills(fdm, rows.bills);
    LockMembers(fdm, rows.members);
    return rows;
}

QString Marks(const QStringList& keys) { return QStringList(keys.size(), QStringLiteral("?")).join(u','); }

SqlParams Params(const SqlParams& first, const QStringList& keys)
{
    SqlParams params = first;
    for (const QString& key : keys) params << key;
    return params;
}
}  // namespace

HandoverOutcome ShiftHandover::HandOver(const QDateTime& start, const QDateTime& end, const QDate& stationDate)
{
    HandoverOutcome outcome;
    bool repeated = false;
    const TxResult tx = m_fdm.Transaction([&] {
        // Checked again inside: a second click or a second station must not hand over twice.
        if (AlreadyHandedOver(start)) {
            repeated = true;
            throw DbError(RepeatedHandoverText.toString());
        }
        const LockedRows locked = LockOpenBillsAndCards(m_fdm, end);
        outcome.number = m_fdm.NextDocNumber(QStringLiteral("Hbid"), QStringLiteral("hbgl"),
                                             NumberPrefix(stationDate), QStringLiteral("0000"));
        Stamp(outcome.number, start, end, locked.bills, locked.members);
        // A bill settled or a card issued meanwhile, dated up to the end, was not locked: it may
        // be held by another handover that waits for the number this one holds, so it is not
        // stamped here; the handover runs again with it locked at its turn.
        const LockedRows left = ReadOpenBillsAndCards(m_fdm, end);
        RestartUnlessLocked(m_fdm, LockLedger::Bills, left.bills);
        RestartUnlessLocked(m_fdm, LockLedger::Members, left.members);
    });
    outcome.ok = tx.ok;
    outcome.repeated = repeated;
    outcome.error = tx.error;
    outcome.linkLost = tx.linkLost;
    outcome.message = tx.ok ? tx.doneText() : repeated ? RepeatedHandoverText.toString() : tx.failureText(u"交班失败！");
    if (!tx.ok) outcome.number.clear();
    return outcome;
}

void ShiftHandover::Stamp(const QString& number, const QDateTime& start, const QDateTime& end, const QStringList& bills,
                          const QStringList& members)
{
    m_fdm.Run(QStringLiteral("INSERT INTO hbgl (Hbid, begtime, endtime, jbgh) VALUES (?, ?, ?, ?)"),
              {number, start, end, m_operatorCode});
    // The bills and cards only as locked: one settled or issued since is left to the check after.
    const OpenRows open(start, end);
    if (!members.isEmpty())
        m_fdm.Run(QStringLiteral("UPDATE hy SET jbsj=?, jbbc=? WHERE jbbc=? AND Id IN (%1)").arg(Marks(members)),
                  Params({end, number, OpenShiftCode}, members));
    m_fdm.Run(QStringLiteral("UPDATE hycz SET Czjbbc=?, Czjbsj=? WHERE ") + open.topUps, SqlParams{number, end} + open.params);
    // Room stays and lines find their bills by the bills' open mark, so they go before the bills.
    m_fdm.Run(QStringLiteral("UPDATE BFXf SET BFjbbc=?, Bfjb=? WHERE ") + open.roomStays, SqlParams{number, end} + open.params);
    m_fdm.Run(QStringLiteral("UPDATE lbxf SET jbbc=?, jbsj=? WHERE ") + open.lines, SqlParams{number, end} + open.params);
    if (!bills.isEmpty())
        m_fdm.Run(QStringLiteral("UPDATE Jzzd SET jbbc=?, jbsj=? WHERE jbbc=? AND Zdh IN (%1)").arg(Marks(bills)),
                  Params({number, end, OpenShiftCode}, bills));
    m_fdm.Run(QStringLiteral("UPDATE Fkmx SET jbbc=?, jbsj=? WHERE ") + open.payments, SqlParams{number, end} + open.params);
    m_fdm.Run(QStringLiteral("UPDATE Ygtcmx SET Tcjbbc=?, tcjbsj=? WHERE ") + open.commissions,
              SqlParams{number, end} + open.params);
    for (const char* deposits : {"BFYfk", "Jz_BFyfk"})
        m_fdm.Run(QStringLiteral("UPDATE %1 SET Yfk_jbbc=?, Yfk_jB=? WHERE ").arg(QLatin1String(deposits)) + open.deposits,
                  SqlParams{number, end} + open.params);
    // In two statements: one condition with both would read every settled tag on PostgreSQL.
    m_fdm.Run(QStringLiteral("UPDATE JzSph SET spjbbc=?, spjbsj=? WHERE ") + open.tagsOfPeriod,
              SqlParams{number, end} + open.tagParams.mid(0, 2));
    m_fdm.Run(QStringLiteral("UPDATE JzSph SET spjbbc=?, spjbsj=? WHERE ") + open.tagsLeftOpen,
              SqlParams{number, end} + open.tagParams.mid(2));
}

QList<NamedCount> ShiftHandover::Counts(const QString& sql, const SqlParams& params)
{
    QList<NamedCount> counts;
    QSqlQuery q = m_fdm.Run(sql, params);
    while (q.next()) counts << NamedCount{q.value(1).toString().trimmed(), q.value(0).toInt()};
    return counts;
}

QList<NamedCount> ShiftHandover::MembersIssued(const QString& cardKind, const QString& open, const SqlParams& params)
{
    return Counts(QStringLiteral("SELECT COUNT(Id) AS rs, zkfsmc FROM hy, zkfs WHERE hydj=zkfsbm AND djLb='VIP' "
                                 "AND hyfl=? AND ") + open + QStringLiteral(" GROUP BY zkfsmc ORDER BY zkfsmc"),
                  SqlParams{cardKind} + params);
}

ShiftReport ShiftHandover::Report(ShiftMode mode, const QDateTime& start, const QDateTime& end,
                                  const QString& operatorCode, const QString& number)
{
    const bool preview = mode == ShiftMode::Preview;
    // A handed-over shift reads as every program reads it again: by its number.
    ShiftReport report = preview ? PreviewFigures(start, end, operatorCode)
                                 : HandedOverFigures(m_fdm, mode, HandoverRecord{number, start, end, operatorCode});
    report.tagsInHouse = Counts(QStringLiteral("SELECT COUNT(Deskcode) AS zsl, Deskkind FROM Sph WHERE Deskstatus>=1 "
                                               "AND Deskstatus<=4 AND DeskDepart=? GROUP BY Deskkind ORDER BY Deskkind"),
                                {m_areaCode});
    return report;
}

ShiftReport ShiftHandover::PreviewFigures(const QDateTime& start, const QDateTime& end, const QString& operatorCode)
{
    ShiftReport report;
    report.mode = ShiftMode::Preview;
    report.operatorCode = operatorCode.trimmed();
    report.start = start;
    report.end = end;

    const OpenRows open(start, end);
    QSqlQuery topUps = m_fdm.Run(QStringLiteral("SELECT Czssje, Czczje FROM hycz WHERE ") + open.topUps, open.params);
    AddTopUps(topUps, report);
    QSqlQuery payments =
        m_fdm.Run(QStringLiteral("SELECT %1 FROM Fkmx WHERE ").arg(PaymentFigureColumns) + open.payments, open.params);
    report.payments = PaymentTotals(payments);
    report.deposits = DepositTotals(m_fdm, open.deposits, open.params);

    report.valueCardMembers = MembersIssued(QStringLiteral("CZ"), open.members, open.params);
    report.discountCardMembers = MembersIssued(QStringLiteral("ZK"), open.members, open.params);
    report.tagsLeft = Counts(QStringLiteral("SELECT COUNT(Deskcode) AS zsl, Deskkind FROM (") + open.settledTags +
                                 QStringLiteral(") settled GROUP BY Deskkind ORDER BY Deskkind"),
                             open.settledTagParams);
    report.printedAt = m_fdm.ServerNow();
    return report;
}
