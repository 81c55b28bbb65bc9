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
        period.start = ZeroDate();
        period.startEditable = true;
    }
    return period;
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

// The open bills, then the open member cards, in the order every change locks them: a re-settle
// holding its bill and waiting for its member card never waits for a handover that holds the
// card and waits for the bill.
void LockOpenBillsAndCards(TFdm& fdm, const QDateTime& end)
{
    const QString open = OpenShiftCode;
    LockBills(fdm, Keys(fdm, QStringLiteral("SELECT Zdh FROM Jzzd WHERE jzsj<=? AND jbbc=?"), {end, open}));
    LockMembers(fdm, Keys(fdm, QStringLiteral("SELECT Id FROM hy WHERE Created<=? AND jbbc=?"), {end, open}));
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
            throw DbError(QStringLiteral("不能重复交班！"));
        }
        LockOpenBillsAndCards(m_fdm, end);
        outcome.number = m_fdm.NextDocNumber(QStringLiteral("Hbid"), QStringLiteral("hbgl"),
                                             NumberPrefix(stationDate), QStringLiteral("0000"));
        Stamp(outcome.number, start, end);
    });
    outcome.ok = tx.ok;
    outcome.repeated = repeated;
    outcome.error = tx.error;
    outcome.linkLost = tx.linkLost;
    if (!tx.ok) outcome.number.clear();
    return outcome;
}

void ShiftHandover::Stamp(const QString& number, const QDateTime& start, const QDateTime& end)
{
    const QString open = OpenShiftCode;
    m_fdm.Run(QStringLiteral("INSERT INTO hbgl (Hbid, begtime, endtime, jbgh) VALUES (?, ?, ?, ?)"),
              {number, start, end, m_operatorCode});
    // Every row still open up to the end joins this handover, also one timed before the start: a
    // bill re-settled after its shift was handed over writes its rows open again at its first
    // checkout time, and a row committed just after the last handover may carry its end time.
    m_fdm.Run(QStringLiteral("UPDATE hy SET jbsj=?, jbbc=? WHERE Created<=? AND jbbc=?"), {end, number, end, open});
    m_fdm.Run(QStringLiteral("UPDATE hycz SET Czjbbc=?, Czjbsj=? WHERE CzCreated<=? AND Czjbbc=?"),
              {number, end, end, open});
    // Room stays and lines find their bills by the bills' open mark, so they go before the bills.
    m_fdm.Run(QStringLiteral("UPDATE BFXf SET BFjbbc=?, Bfjb=? WHERE Bfzdh IN "
                             "(SELECT Zdh FROM Jzzd WHERE jzsj<=? AND jbbc=?)"),
              {number, end, end, open});
    m_fdm.Run(QStringLiteral("UPDATE lbxf SET jbbc=?, jbsj=? WHERE JZdh IN "
                             "(SELECT Zdh FROM Jzzd WHERE jzsj<=? AND jbbc=?)"),
              {number, end, end, open});
    m_fdm.Run(QStringLiteral("UPDATE Jzzd SET jbbc=?, jbsj=? WHERE jzsj<=? AND jbbc=?"), {number, end, end, open});
    m_fdm.Run(QStringLiteral("UPDATE Fkmx SET jbbc=?, jbsj=? WHERE Created<=? AND jbbc=?"), {number, end, end, open});
    m_fdm.Run(QStringLiteral("UPDATE Ygtcmx SET Tcjbbc=?, tcjbsj=? WHERE tcjzsj<=? AND Tcjbbc=?"),
              {number, end, end, open});
    // Settled tags follow their bill's time, marked or not, and those still open join as above.
    m_fdm.Run(QStringLiteral("UPDATE JzSph SET spjbbc=?, spjbsj=? WHERE spzdh IN "
                             "(SELECT Zdh FROM Jzzd WHERE jzsj<=? AND (jzsj>? OR JzSph.spjbbc=?))"),
              {number, end, end, start, open});
}

QList<NamedCount> ShiftHandover::Counts(const QString& sql, const SqlParams& params)
{
    QList<NamedCount> counts;
    QSqlQuery q = m_fdm.Run(sql, params);
    while (q.next()) counts << NamedCount{q.value(1).toString().trimmed(), q.value(0).toInt()};
    return counts;
}

QList<NamedCount> ShiftHandover::MembersIssued(const QString& cardKind, const QDateTime& end, const QString& operatorCode)
{
    return Counts(QStringLiteral("SELECT COUNT(Id) AS rs, zkfsmc FROM hy, zkfs WHERE hydj=zkfsbm AND djLb='VIP' "
                                 "AND hyfl=? AND jbbc=? AND Created<=? AND czy=? GROUP BY zkfsmc ORDER BY zkfsmc"),
                  {cardKind, OpenShiftCode, end, operatorCode});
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
    report.tagsLeft = preview
        ? Counts(QStringLiteral("SELECT COUNT(Deskcode) AS zsl, Deskkind FROM JzSph WHERE spjbbc=? AND DeskDepart=? "
                                "AND spjzsj>=? GROUP BY Deskkind ORDER BY Deskkind"),
                 {OpenShiftCode, m_areaCode, start})
        : Counts(QStringLiteral("SELECT COUNT(Deskcode) AS zsl, Deskkind FROM JzSph WHERE spjbbc=? "
                                "GROUP BY Deskkind ORDER BY Deskkind"),
                 {number});
    return report;
}

ShiftReport ShiftHandover::PreviewFigures(const QDateTime& start, const QDateTime& end, const QString& operatorCode)
{
    ShiftReport report;
    report.mode = ShiftMode::Preview;
    report.operatorCode = operatorCode.trimmed();
    report.start = start;
    report.end = end;

    QSqlQuery topUps = m_fdm.Run(QStringLiteral("SELECT Czssje, Czczje FROM hycz WHERE CzCreated<=? AND Czjbbc=? "
                                                "AND CzUser=?"),
                                 {end, OpenShiftCode, operatorCode});
    AddTopUps(topUps, report);
    QSqlQuery payments = m_fdm.Run(QStringLiteral("SELECT %1 FROM Fkmx WHERE Created<=? AND jbbc=? AND Users=?")
                                       .arg(PaymentFigureColumns),
                                   {end, OpenShiftCode, operatorCode});
    report.payments = PaymentTotals(payments);

    report.valueCardMembers = MembersIssued(QStringLiteral("CZ"), end, operatorCode);
    report.discountCardMembers = MembersIssued(QStringLiteral("ZK"), end, operatorCode);
    report.printedAt = m_fdm.ServerNow();
    return report;
}
