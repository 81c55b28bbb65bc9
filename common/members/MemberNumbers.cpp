/*
 * Draws the numbers of members, top-ups, withdrawals and points changes by giving NextDocNumber a
 * column, a table and a prefix dated by the caller's server time.
 */
#include "MemberNumbers.h"
#include "data/Fdm.h"

namespace {
QString next(TFdm& fdm, const char* column, const char* table, const char* letters, const QDateTime& serverNow)
{
    // Letters "CZ" on a day written 240305 give the prefix "CZ240305"; empty letters give
    // "240305".
    return fdm.NextDocNumber(QString::fromLatin1(column), QString::fromLatin1(table),
                             QString::fromLatin1(letters) + serverNow.toString(QStringLiteral("yyMMdd")),
                             QStringLiteral("0000"));
}
}  // namespace

QString NextMemberId(TFdm& fdm, const QDateTime& serverNow)
{
    return next(fdm, "Id", "hy", "", serverNow);
}

QString NextTopUpNumber(TFdm& fdm, const QDateTime& serverNow)
{
    return next(fdm, "Czdh", "hycz", "CZ", serverNow);
}

QString NextWithdrawalNumber(TFdm& fdm, const QDateTime& serverNow)
{
    // Shares hycz.Czdh with the top-ups; having no "CZ" keeps the two series apart.
    return next(fdm, "Czdh", "hycz", "", serverNow);
}

QString NextPointsNumber(TFdm& fdm, const QDateTime& serverNow)
{
    return next(fdm, "jfzdh", "jfmx", "CJ", serverNow);
}
