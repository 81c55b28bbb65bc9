/*
 * Adds a payment method to Fkfs unless a row of that name exists, and returns the row's code
 * either way. A new row takes the first unused seeded code and the next list position, and its
 * kind flags become extra columns of the INSERT. Because the name is looked up first, repeating a
 * call inserts nothing.
 */
#include "schema/SeededPaymentMethods.h"
#include "data/Fdm.h"
#include <QSet>
#include <QSqlQuery>

namespace {
// Column names cannot be bound as parameters, so only flags listed here may enter the SQL text.
const QStringList KindColumns{QStringLiteral("xg"),  QStringLiteral("hyk"), QStringLiteral("ck"), QStringLiteral("yhq"),
                              QStringLiteral("yhk"), QStringLiteral("yhfs"), QStringLiteral("yz")};

QString FirstFreeSeededCode(TFdm& fdm)
{
    QSet<QString> taken;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT FKbm FROM Fkfs"));
    while (q.next()) taken.insert(q.value(0).toString().trimmed());
    // Gaps are reused: with S01 and S03 taken the result is S02; past S99 it throws.
    for (int n = 1; n < 100; ++n) {
        const QString code = QChar(QLatin1Char(SeededPaymentMethodPrefix)) + QString::number(n).rightJustified(2, u'0');
        if (!taken.contains(code)) return code;
    }
    throw DbError(QStringLiteral("付款方式编码已用完！"));
}
}  // namespace

QString SeedPaymentMethod(TFdm& fdm, const SeededPaymentMethod& method)
{
    const QString name = QString::fromUtf8(method.name);
    const QVariant own = fdm.Scalar(QStringLiteral("SELECT FKbm FROM Fkfs WHERE Fkfsmc = ?"), {name});
    if (own.isValid()) return own.toString().trimmed();

    QStringList columns{QStringLiteral("FKbm"), QStringLiteral("Fkfsmc"), QStringLiteral("fkfspl"),
                        QStringLiteral("Fkfsqy"), QStringLiteral("Status"), QStringLiteral("cjr")};
    const QString code = FirstFreeSeededCode(fdm);
    // On an empty table MAX is NULL, which toInt reads as 0, so the order is 1.
    const int order = fdm.Scalar(QStringLiteral("SELECT MAX(fkfspl) FROM Fkfs")).toInt() + 1;
    const bool systemMethod = method.flags.contains(QStringLiteral("xg"));
    SqlParams values{code, name, order, systemMethod ? QStringLiteral("启用") : QStringLiteral("禁用"), 1,
                     QStringLiteral("Admin")};
    // Columns and values must grow together: the placeholders are counted from columns.
    for (const QString& flag : method.flags) {
        if (!KindColumns.contains(flag)) throw DbError(QStringLiteral("付款方式类型无效：%1").arg(flag));
        columns << flag;
        values << 1;
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    fdm.Run(QStringLiteral("INSERT INTO Fkfs (%1, cjsj) VALUES (%2, %3)")
                .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), fdm.Dialect().now()),
            values);
    return code;
}
