/*
 * Streams query rows to a callback, spreading long code lists over several statements.
 */
#include "BoardQueries.h"
#include "data/RowLocks.h"

namespace {
constexpr int MaxCodesPerStatement = 500;
}

void ForEachRow(TFdm& fdm, const QString& sql, const SqlParams& params, const std::function<void(QSqlQuery&)>& eachRow)
{
    QSqlQuery q(fdm.ADOCon());
    q.setForwardOnly(true);
    fdm.Open(q, sql, params);
    while (q.next()) eachRow(q);
}

void ForCodeSlices(TFdm& fdm, const QString& sqlWithIn, const QStringList& codes,
                   const std::function<void(QSqlQuery&)>& eachRow)
{
    // With 1200 codes the slices hold 500, 500 and 200; an empty list runs no statement. Any
    // ordering in the SQL holds only within one slice.
    for (qsizetype from = 0; from < codes.size(); from += MaxCodesPerStatement) {
        const QStringList slice = codes.mid(from, MaxCodesPerStatement);
        ForEachRow(fdm, sqlWithIn.arg(KeyMarks(slice.size())), KeyParams(slice), eachRow);
    }
}
