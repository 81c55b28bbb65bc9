#pragma once
#include <QMap>
#include <QStringList>
#include <functional>
#include <optional>

class TFdm;
struct sqlite3;

// A restored site holds only rows the program itself could have written. Each rule either refuses
// the backup (DbError in the system's words, naming the table and the rule) or brings the rows in
// and names them for the operator:
//   refused: row ids and counters beyond IdLimit, amounts and quantities beyond the entry cap,
//            texts that are no valid UTF-8, one card number (trimmed) held by several members,
//            member card and customer passwords that are not the program's own hash;
//   mended and named: card numbers with blanks around them (trimmed), operator passwords that are
//            not the program's own hash (emptied, as a new operator's);
//   mended silently: a text stored as bytes becomes the same text;
//   named: negative catalogue prices, negative balances of cards without overdraft, negative
//            points (the program's own forms and re-settles can write these), texts longer than
//            their column takes, rows that point at a member, level or customer there is not.
// The operators are held to the login's own rules in RestoredOperators.

// Row ids and counters stay this far below the end of PostgreSQL's integer columns, so that the
// site keeps drawing numbers for years.
inline constexpr qint64 IdLimit = 2'000'000'000;

// The columns of a PostgreSQL archive's tables ("table.column" -> type, lower case) that could
// hold money past the cent or a quantity past the thousandth at the version: a load into this
// system's columns would round them unsaid. Listed as "table.column".
QStringList InexactColumns(const QMap<QString, QString>& archiveTypes, int version);

// The rules first ask of each table whether any row is odd at all (one pass over its rows), and
// only of a table where one is, rule by rule. That first question may be answered beforehand,
// on other connections to the same rows (a SQLite file's pages, read beside its checks).
struct FirstRowQuestion {
    QString table;
    QString where;  // over the table's columns, with the row checks' functions
};
// The first questions of a SQLite site's tables at the version.
QList<FirstRowQuestion> FirstRowQuestions(int version);
// The row checks' functions, made on a SQLite connection: false when they could not be.
bool MakeRowCheckFunctions(sqlite3* db);
// Whether any row of the table meets the condition, when known beforehand.
using FirstRowAnswers = std::function<std::optional<bool>(const FirstRowQuestion&)>;

// On the backup's rows as loaded, before the site is brought up to this program's version:
// refuses or mends them; returns what the operator is told.
QStringList CheckBackupRows(TFdm& site, const FirstRowAnswers& answered = {});
