#include "BoardQueries.h"

namespace {
constexpr int MaxCodesPerStatement = 500;
}

QString Placeholders(int count)
{
    QStringList marks;
    marks.reserve(count);
    for (int i = 0; i < count; ++i) marks << QStringLiteral("?");
    return marks.join(u',');
}

void ForCodeSlices(TFdm& fdm, const QString& sqlWithIn, const QStringList& codes,
                   const std::function<void(QSqlQuery&)>& eachRow)
{
    for (qsizetype from = 0; from < codes.size(); from += MaxCodesPerStatement) {
        const QStringList slice = codes.mid(from, MaxCodesPerStatement);
        SqlParams params;
        for (const QString& c : slice) params << c;
        QSqlQuery q(fdm.ADOCon());
        q.setForwardOnly(true);
        fdm.Open(q, sqlWithIn.arg(Placeholders(int(slice.size()))), params);
        while (q.next()) eachRow(q);
    }
}
