#pragma once
#include "data/Fdm.h"
#include "data/Money.h"
#include "queries/QueryStatement.h"
#include <QDate>
#include <QSqlRecord>
#include <optional>

// The member list's statement: members with their grade's name (zkfsmc) and stored-value
// ratio (czbl); members without a grade row are listed too. In card-number order, which an index
// serves, so that the member window reads a screenful at a time (statement) and the database
// stops after it; sql and params read every row at once.
struct MemberListQuery {
    QString sql;
    SqlParams params;
    QueryStatement statement;
};

enum class KeywordField { CardNameOrPhone, Address, SalesPerson };

struct MemberSearch {
    QDate from;  // null: no start
    QDate to;    // null: no end
    KeywordField field = KeywordField::CardNameOrPhone;
    QString keyword;
    QString gradeCode;  // empty: all grades
    QString kindCode;   // "CZ", "ZK", "YZ"; empty: all kinds
    bool hideVoid = false;
};
MemberListQuery AllMembersQuery(const SqlDialect& dialect);
MemberListQuery SearchMembersQuery(const SqlDialect& dialect, const MemberSearch& search);
// Members whose points (or, stored-value cards only, balance) lie in the range; each end optional.
MemberListQuery PointsFilterQuery(const SqlDialect& dialect, std::optional<int> from, std::optional<int> to);
MemberListQuery BalanceFilterQuery(const SqlDialect& dialect, std::optional<int> from, std::optional<int> to);
// Throws DbError.
QList<QSqlRecord> ListMembers(TFdm& fdm, const MemberListQuery& query);
// One member's row as the list reads it; none when he is gone. Throws DbError.
std::optional<QSqlRecord> MemberListRow(TFdm& fdm, const QString& memberId);

// Why the member cannot be deleted (top-ups, bills, points), empty when he can. Throws DbError.
QString MemberDeleteRefusal(TFdm& fdm, const QString& memberId);
// Deletes the member row by its Id in one transaction under his lock, the refusals checked again
// there: a top-up committed meanwhile keeps its member. Empty when deleted, else the refusal.
QString DeleteMember(TFdm& fdm, const QString& memberId);

// The member's newest top-up record (a withdrawal included), for the reprint.
struct LatestTopUpRecord {
    QString number;
    Money credited;  // negative for a withdrawal
    QDateTime created;
    bool withdrawal() const { return credited < Money(); }
};
std::optional<LatestTopUpRecord> LatestTopUp(TFdm& fdm, const QString& memberId);
