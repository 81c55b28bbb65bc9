/*
 * Builds the statements behind the member list and its filters, reads the rows, and deletes
 * members that have no records. Each query starts with base(), gathers conditions and their
 * parameters side by side, and is completed by finish(); ListMembers then runs it. MemberListRow
 * reads one member with the same columns and join, so its row fits the list. Deletion locks the
 * member and looks for top-ups, bills and points before the row is removed.
 */
#include "MemberList.h"
#include "data/LikePattern.h"
#include "MemberAccount.h"
#include "data/RowLocks.h"

namespace {
// Shared by the list and the single row, so both carry the same fields. A member without a
// matching grade still appears, with zkfsmc and czbl empty.
const QString Select = QStringLiteral("hy.*, zkfs.zkfsmc AS zkfsmc, zkfs.zkbl AS czbl");
const QString From = QStringLiteral("hy LEFT JOIN zkfs ON zkfs.zkfsbm = hy.hydj");

// The conditions gather in sql (" WHERE ..." with its params) until finish() makes the statement.
MemberListQuery base()
{
    // Starting with a condition lets the later ones simply begin with AND. Parameters are bound by
    // position, so each condition must add its values in the order of its question marks.
    return {QStringLiteral(" WHERE hy.hybh <> ?"), {QStringLiteral("NOCARD")}, {}};
}
// Must come last: it takes sql as the WHERE part and then replaces it with the full statement, so
// a condition added afterwards would miss the statement parts and land behind the finished text.
void finish(MemberListQuery& q)
{
    QueryStatement& s = q.statement;
    s.select = Select;
    s.from = From;
    s.where = q.sql;
    s.orderBy = QStringLiteral("hy.hybh, hy.Id");  // a total order over the list's index
    s.params = q.params;
    q.sql = s.RowsSql();
}
// Both limits are inclusive and either may be missing: 100 without an upper limit adds just ">=
// 100". The column name goes into the SQL as text, so it must be a fixed name from the code.
void range(MemberListQuery& q, const char* column, std::optional<int> from, std::optional<int> to)
{
    if (from) {
        q.sql += QStringLiteral(" AND hy.%1 >= ?").arg(QLatin1String(column));
        q.params << *from;
    }
    if (to) {
        q.sql += QStringLiteral(" AND hy.%1 <= ?").arg(QLatin1String(column));
        q.params << *to;
    }
}
}  // namespace

MemberListQuery AllMembersQuery(const SqlDialect&)
{
    MemberListQuery q = base();
    finish(q);
    return q;
}

MemberListQuery SearchMembersQuery(const SqlDialect& dialect, const MemberSearch& s)
{
    MemberListQuery q = base();
    const QString like = dialect.likeInsensitive();
    // A blank keyword adds no condition, so the other filters work alone.
    if (!s.keyword.trimmed().isEmpty()) {
        switch (s.field) {
        case KeywordField::CardNameOrPhone:
            q.sql += QStringLiteral(" AND (hy.hybh %1 ? ESCAPE '\\' OR hy.hyxm %1 ? ESCAPE '\\' OR hy.hyjp %1 ? ESCAPE '\\' "
                                    "OR hy.hydh %1 ? ESCAPE '\\' OR hy.sfzh %1 ? ESCAPE '\\')")
                         .arg(like);
            // One value for each of the five question marks above; a column added there needs one
            // more round here.
            for (int i = 0; i < 5; ++i) q.params << ContainsPattern(s.keyword);
            break;
        case KeywordField::Address:
        case KeywordField::SalesPerson:
            q.sql += QStringLiteral(" AND hy.%1 %2 ? ESCAPE '\\'")
                         .arg(s.field == KeywordField::Address ? QStringLiteral("hydz") : QStringLiteral("cxry"), like);
            q.params << ContainsPattern(s.keyword.trimmed());
            break;
        }
    }
    if (s.from.isValid()) {
        q.sql += QStringLiteral(" AND hy.Created >= ?");
        q.params << QDateTime(s.from, QTime(0, 0));
    }
    // The last day counts up to 23:59:59; with midnight as the limit, cards issued during that day
    // would be left out.
    if (s.to.isValid()) {
        q.sql += QStringLiteral(" AND hy.Created <= ?");
        q.params << QDateTime(s.to, QTime(23, 59, 59));
    }
    if (!s.gradeCode.isEmpty()) {
        q.sql += QStringLiteral(" AND hy.hydj = ?");
        q.params << s.gradeCode;
    }
    if (!s.kindCode.isEmpty()) {
        q.sql += QStringLiteral(" AND hy.hyfl = ?");
        q.params << s.kindCode;
    }
    // Keeps just "KY", so lost cards ("GS") are hidden along with the void ones.
    if (s.hideVoid) {
        q.sql += QStringLiteral(" AND hy.Status = ?");
        q.params << QStringLiteral("KY");
    }
    finish(q);
    return q;
}

MemberListQuery PointsFilterQuery(const SqlDialect&, std::optional<int> from, std::optional<int> to)
{
    MemberListQuery q = base();
    range(q, "dqjf", from, to);
    finish(q);
    return q;
}

MemberListQuery BalanceFilterQuery(const SqlDialect&, std::optional<int> from, std::optional<int> to)
{
    MemberListQuery q = base();
    // Limits the list to stored-value cards; otherwise a range from 0 would also show kinds that
    // keep no money.
    q.sql += QStringLiteral(" AND hy.hyfl = ?");
    q.params << QStringLiteral("CZ");
    range(q, "czje", from, to);
    finish(q);
    return q;
}

QList<QSqlRecord> ListMembers(TFdm& fdm, const MemberListQuery& query)
{
    QSqlQuery q = fdm.Run(query.sql, query.params);
    QList<QSqlRecord> rows;
    while (q.next()) rows.append(q.record());
    return rows;
}

// Nothing comes back when the member has been deleted meanwhile.
std::optional<QSqlRecord> MemberListRow(TFdm& fdm, const QString& memberId)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT %1 FROM %2 WHERE hy.Id = ?").arg(Select, From), {memberId});
    if (!q.next()) return std::nullopt;
    return q.record();
}

// The first kind of record found gives the reason; an empty text means that nothing speaks against
// deleting.
QString MemberDeleteRefusal(TFdm& fdm, const QString& memberId)
{
    if (fdm.Scalar(QStringLiteral("SELECT Czdh FROM hycz WHERE CzHyId = ?"), {memberId}).isValid())
        return QStringLiteral("对不起，该会员有充值，不允许被删除！");
    if (fdm.Scalar(QStringLiteral("SELECT Zdh FROM jzzd WHERE zdkhbh = ?"), {memberId}).isValid())
        return QStringLiteral("对不起，该会员有消费账单，不允许被删除！");
    if (fdm.Scalar(QStringLiteral("SELECT id FROM jfmx WHERE Hyid = ?"), {memberId}).isValid())
        return QStringLiteral("对不起，该会员有积分信息，不允许被删除！");
    return {};
}

// The records are looked up under the member's lock, in the same transaction as the delete, so an
// earlier answer of MemberDeleteRefusal is not relied on. An empty return means that the member is
// gone.
QString DeleteMember(TFdm& fdm, const QString& memberId)
{
    QString refusal;
    const TxResult tx = fdm.Transaction([&] {
        LockMembers(fdm, {memberId});
        refusal = MemberDeleteRefusal(fdm, memberId);
        if (!refusal.isEmpty()) throw DbError(refusal);
        // The condition on hybh keeps the pseudo member from being deleted. For him, as for an
        // unknown id, no row is affected and the refusal below follows.
        QSqlQuery deleted = fdm.Run(QStringLiteral("DELETE FROM hy WHERE Id = ? AND hybh <> ?"),
                                    {memberId, QStringLiteral("NOCARD")});
        if (deleted.numRowsAffected() != 1) {
            refusal = QStringLiteral("没有可操作的会员信息！");
            throw DbError(refusal);
        }
    });
    if (tx) return {};
    // An empty refusal after a failed transaction means that the database stopped it, so the
    // general text is used.
    return refusal.isEmpty() ? QStringLiteral("删除失败！") : refusal;
}

std::optional<LatestTopUpRecord> LatestTopUp(TFdm& fdm, const QString& memberId)
{
    // The number decides between top-ups booked at the same time, so the same record comes back on
    // each call.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Czdh, Czczje, CzCreated FROM hycz WHERE CzHyId = ? "
                                         "ORDER BY CzCreated DESC, Czdh DESC LIMIT 1"),
                          {memberId});
    if (!q.next()) return std::nullopt;
    return LatestTopUpRecord{q.value(0).toString().trimmed(), Money::fromVariant(q.value(1)), dateTimeFromSql(q.value(2))};
}
