#include "BoardQueries.h"
#include "data/RowLocks.h"

namespace {
constexpr int MaxCodesPerStatement = 500;
}

void ForCodeSlices(TFdm& fdm, const QString& sqlWithIn, const QStringList& codes,
                   const std::function<void(QSqlQuery&)>& eachRow)
{
    for (qsizetype from = 0; from < codes.size(); from += MaxCodesPerStatement) {
        const QStringList slice = codes.mid(from, MaxCodesPerStatement);
        QSqlQuery q(fdm.ADOCon());
        q.setForwardOnly(true);
        fdm.Open(q, sqlWithIn.arg(KeyMarks(slice.size())), KeyParams(slice));
        while (q.next()) eachRow(q);
    }
}
