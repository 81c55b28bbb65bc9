#pragma once
#include <QString>
#include <QStringList>

class TFdm;

// Money and quantities never leave the range both databases give back exactly, also where a
// statement works them out itself (a balance raised by an amount): such a statement fails
// instead of storing a value that would read back changed.
//
// Adds that check to the given money and quantity columns of the table (PostgreSQL: a CHECK
// constraint each, SQLite: triggers, since SQLite cannot add a constraint to a table). Rows already
// stored are left as they are. A migration that adds money or quantity columns calls it with them.
void AddMoneyRangeChecks(TFdm& fdm, const QString& table, const QStringList& columns);
// The migration that brought the checks: the check for every money and quantity column of every table.
inline constexpr int MoneyRangeChecksVersion = 12;
void AddMoneyRangeChecksEverywhere(TFdm& fdm);
