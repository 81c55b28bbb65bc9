/*
 * Builds a scratch site at a backup's version and, once the backup's rows are loaded, checks and
 * upgrades it. BuildEmptySite runs first and hands back its own SchemaVersion rows, which
 * FinishRestoredSite later uses to fill in versions the backup did not record. The rows are loaded
 * between the two calls; when a statement refuses one, RefusedRowCause turns the database's text
 * into the operator's words. Failed checks leave as DbError, and the notice is set only at the
 * very end.
 */
#include "RestoredSite.h"
#include "NeededRows.h"
#include "RestoredOperators.h"
#include "RestoredRowRules.h"
#include "data/Fdm.h"
#include "data/Schema.h"
#include "schema/Tables.h"
#include <QRegularExpression>
#include <QStringList>

namespace {
QStringList tablesOf(TFdm& fdm)
{
    QSqlQuery q = fdm.Run(fdm.Dialect().tablesQuery());
    QStringList tables;
    while (q.next()) tables << q.value(0).toString();
    return tables;
}
}  // namespace

OwnVersions BuildEmptySite(TFdm& scratch, int version)
{
    std::vector<Migration> upTo;
    for (const Migration& m : Migrations())
        if (m.version <= version) upTo.push_back(m);
    QString error;
    if (!PrepareSchemaWith(scratch, upTo, &error)) throw DbError(error);
    // Read before the tables are emptied, because SchemaVersion is emptied with the rest.
    OwnVersions own;
    QSqlQuery q = scratch.Run(QStringLiteral("SELECT version, description, applied FROM SchemaVersion"));
    while (q.next()) own << QVariantList{q.value(0), q.value(1), q.value(2)};
    // The rows a new site starts with: the backup brings its own.
    for (const QString& table : tablesOf(scratch))
        scratch.Run(QStringLiteral("DELETE FROM ") + scratch.Dialect().quotedName(table));
    return own;
}

void FinishRestoredSite(TFdm& scratch, const OwnVersions& own, QString* notice, const FirstRowAnswers& answered)
{
    // A version the backup does record keeps the backup's row: with 1 and 2 in the backup and 1 to
    // 3 in own, only 3 is inserted.
    for (const QVariantList& row : own)
        if (!scratch.Scalar(QStringLiteral("SELECT 1 FROM SchemaVersion WHERE version = ?"), {row.value(0)}).isValid())
            scratch.Run(QStringLiteral("INSERT INTO SchemaVersion (version, description, applied) VALUES (?, ?, ?)"), row);
    QStringList told = CheckBackupRows(scratch, answered);
    QString error;
    QStringList leftOut;
    if (!PrepareSchema(scratch, &error, &leftOut)) throw DbError(error);
    // Changes that were left out refuse the restore here, even though PrepareSchema itself
    // returned true.
    if (!leftOut.isEmpty()) throw DbError(leftOut.join(u'\n'));
    // The changes' commit marks are the server's, never the file's (a SQLite file's pages come whole).
    scratch.Run(QStringLiteral("DELETE FROM CommitMarks"));
    told << MakeNeededRowsAgain(scratch) << CheckOperators(scratch);
    if (!SomeoneMayRestore(scratch)) {
        // An Admin that came with the backup goes first, rights included, so that the new one does
        // not meet the old rows.
        scratch.Run(QStringLiteral("DELETE FROM UserQx WHERE Usercode = ?"), {QStringLiteral("Admin")});
        scratch.Run(QStringLiteral("DELETE FROM Users WHERE user_bh = ?"), {QStringLiteral("Admin")});
        InsertBuiltinAdmin(scratch);
        told << QStringLiteral("备份中没有能登录并有数据恢复权限的操作员，已重建超级用户 Admin（密码为空），请登录后立即修改密码。");
    }
    *notice = told.join(u'\n');
}

QString RefusedRowCause(const QString& databaseText)
{
    // PostgreSQL names where it stopped: "COPY fkmx, line 1, column id: ...".
    static const QRegularExpression copied(QStringLiteral("COPY (\\w+), line \\d+, column (\\w+)"));
    const QRegularExpressionMatch at = copied.match(databaseText);
    const QString where = at.hasMatch() ? QStringLiteral("（%1.%2）").arg(at.captured(1), at.captured(2)) : QString();
    // Asked before the general range test below, since "integer out of range" contains "out of
    // range" too and would be reported as an amount.
    static const QRegularExpression integer(QStringLiteral("(integer|bigint|smallint) out of range|out of range for type (integer|bigint|smallint)"));
    if (integer.match(databaseText).hasMatch()) return QStringLiteral("备份中有超出允许范围的行号或计数") + where;
    if (databaseText.contains(QStringLiteral("out of range")) || databaseText.contains(QStringLiteral("_range"))
        || databaseText.contains(QStringLiteral("numeric field overflow")))
        return QStringLiteral("备份中有超出允许范围的金额或数量") + where;
    if (databaseText.contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive) || databaseText.contains(QStringLiteral("duplicate key"))) {
        static const QRegularExpression key(QStringLiteral("UNIQUE constraint failed: ([\\w.]+)|unique constraint \"([^\"]+)\""));
        const QRegularExpressionMatch m = key.match(databaseText);
        // Only one alternative of the pattern matches, so the other capture is empty and joining
        // the two gives the one name.
        const QString which = m.hasMatch() ? m.captured(1) + m.captured(2) : QString();
        return QStringLiteral("备份中有重复的编号或卡号") + (which.isEmpty() ? QString() : QStringLiteral("（%1）").arg(which));
    }
    if (databaseText.contains(QStringLiteral("NOT NULL"), Qt::CaseInsensitive) || databaseText.contains(QStringLiteral("null value")))
        return QStringLiteral("备份中有缺少必填内容的行");
    return QStringLiteral("备份中的数据无法载入");
}
