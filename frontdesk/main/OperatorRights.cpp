/*
 * Expands the one macro list into the column names and the name-to-flag lookup, so a right added
 * to the list is loaded without further code here.
 */
#include "OperatorRights.h"
#include <QSqlRecord>
#include <QVariant>

const QStringList& OperatorRights::Columns()
{
    static const QStringList columns{
#define OPERATOR_RIGHT_NAME(name) QStringLiteral(#name),
        OPERATOR_RIGHTS(OPERATOR_RIGHT_NAME)
#undef OPERATOR_RIGHT_NAME
    };
    return columns;
}

OperatorRights OperatorRights::FromRecord(const QSqlRecord& record)
{
    OperatorRights rights;
    // The names and the lookup come from the same list, so Flag finds a flag for each of them and
    // can be dereferenced.
    for (const QString& column : Columns()) {
        const int index = record.indexOf(column);
        const QVariant value = index < 0 ? QVariant() : record.value(index);
        *rights.Flag(column) = !value.isNull() && value.toInt() != 0;
    }
    return rights;
}

bool* OperatorRights::Flag(const QString& column)
{
#define OPERATOR_RIGHT_FLAG(name) \
    if (column == QLatin1String(#name)) return &name;
    OPERATOR_RIGHTS(OPERATOR_RIGHT_FLAG)
#undef OPERATOR_RIGHT_FLAG
    return nullptr;
}
