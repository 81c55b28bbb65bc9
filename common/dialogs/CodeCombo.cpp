/*
 * Runs a query on fdm.ADOQpub and fills a combo and a list of codes from it in step, row by row.
 */
#include "CodeCombo.h"
#include <QComboBox>
#include <QSqlRecord>

QStringList FillComboWithCodes(TFdm& fdm, QComboBox* combo, const QString& sql, const QString& codeColumn,
                               const QString& displayColumn, const SqlParams& params)
{
    // Cleared first, so a query that throws leaves the combo empty.
    combo->clear();
    fdm.Open(fdm.ADOQpub, sql, params);
    QStringList codes;
    while (fdm.ADOQpub.next()) {
        const QSqlRecord row = fdm.ADOQpub.record();
        codes << (codeColumn.isEmpty() ? QString() : row.value(codeColumn).toString().trimmed());
        combo->addItem(row.value(displayColumn).toString().trimmed());
    }
    codes << QString();
    return codes;
}
