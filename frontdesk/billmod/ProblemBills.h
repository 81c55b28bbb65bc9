#pragma once
#include <QDateTime>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <optional>

class TFdm;
struct CheckoutBillSlip;

// What the problem-bill browser searches by. A filter text left empty does not filter.
struct ProblemBillFilter {
    QDateTime from;      // checkout time, both ends included
    QDateTime to;
    QString tag;         // part of the settled tag or of any tag of its group (lhsp)
    QString billNumber;  // part of the bill number
    QString slipNumber;  // part of a manual slip number of one of its lines
};

// The settled bills (every Jzzd column) that match, by checkout time. Throws DbError.
QList<QSqlRecord> FindProblemBills(TFdm& fdm, const ProblemBillFilter& filter);
// The bill's settled lines (lbxf) by tag and time, and its payments (Fkmx) in the order written.
// Throw DbError.
QList<QSqlRecord> SettledLinesOf(TFdm& fdm, const QString& billNumber);
QList<QSqlRecord> PaymentsOf(TFdm& fdm, const QString& billNumber);

// 补打账单: puts the bill's settled lines into the operator's scratch table (the bill template
// prints them) and returns the slip's texts: what the bill collected as amount due and as paid,
// no deposit, no change. Empty when the bill does not exist. Throws DbError.
std::optional<CheckoutBillSlip> PrepareBillReprint(TFdm& fdm, const QString& billNumber, const QString& scratchTableName);
// 补打取鞋单: the same lines in the scratch table (the shoe slips take their tags); returns the
// slip time, the checkout time as "yyyy-MM-dd hh:mm". Empty when the bill does not exist.
// Throws DbError.
std::optional<QString> PrepareShoeSlipReprint(TFdm& fdm, const QString& billNumber, const QString& scratchTableName);
