#include "EmptyGroupRelease.h"
#include "data/Fdm.h"

namespace {
QString groupCodes(TFdm& fdm, const QString& mainTag, QString* firstRemark)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskcode, Remark FROM Sph WHERE Deskzsp = ? ORDER BY Deskid"),
                          {mainTag});
    QString codes;
    bool first = true;
    while (q.next()) {
        codes += u'|' + q.value(0).toString().trimmed() + u'|';
        if (first && firstRemark) *firstRemark = q.value(1).toString().trimmed();
        first = false;
    }
    return codes;
}

bool groupHasOpenLines(TFdm& fdm, const QString& mainTag)
{
    return fdm.Scalar(QStringLiteral("SELECT 1 FROM TLbxf WHERE xfhb = ? LIMIT 1"), {mainTag}).isValid();
}

// The scratch table as a tag list: one column Fth.
void writeGroupToScratch(TFdm& fdm, const QString& scratchTableName, const QString& mainTag)
{
    if (!TFdm::IsSafeIdentifier(scratchTableName))
        throw DbError(QStringLiteral("无效的表名：%1").arg(scratchTableName));
    fdm.Run(QStringLiteral("DROP TABLE IF EXISTS %1").arg(scratchTableName));
    fdm.Run(QStringLiteral("CREATE TABLE %1 (Fth %2)").arg(scratchTableName, fdm.Dialect().text(20)));
    fdm.Run(QStringLiteral("INSERT INTO %1 (Fth) SELECT Deskcode FROM Sph WHERE Deskzsp = ?").arg(scratchTableName),
            {mainTag});
}
}  // namespace

TagGroupInfo ReadTagGroup(TFdm& fdm, const QString& tag)
{
    TagGroupInfo info;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskzsp FROM Sph WHERE Deskcode = ?"), {tag.trimmed()});
    if (!q.next()) return info;
    info.found = true;
    info.mainTag = q.value(0).toString().trimmed();
    info.codes = groupCodes(fdm, info.mainTag, &info.remark);
    info.hasOpenLines = groupHasOpenLines(fdm, info.mainTag);
    return info;
}

GroupReleaseResult FreeEmptyTagGroup(TFdm& fdm, const QString& scratchTableName, const QString& mainTag)
{
    const QString main = mainTag.trimmed();
    GroupReleaseResult result;
    bool refused = false;
    const TxResult tx = fdm.Transaction([&] {
        // Checked again inside the change: a line booked since the question keeps the group.
        if (groupHasOpenLines(fdm, main)) {
            refused = true;
            throw DbError(GroupHasLinesText.toString());
        }
        result.codes = groupCodes(fdm, main, nullptr);
        writeGroupToScratch(fdm, scratchTableName, main);
        fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = Deskcode, Deskstatus = 0, Deskusing = ?, Deskstart = NULL, "
                               "ktr = ?, Remark = ? WHERE Deskzsp = ?"),
                {QStringLiteral("空闲"), QStringLiteral(""), QStringLiteral(""), main});
    });
    result.ok = tx.ok;
    if (!tx.ok) {
        result.codes.clear();
        result.message = refused ? GroupHasLinesText.toString() : FreeGroupFailedText.toString();
        if (!refused) result.error = tx.error;
    }
    return result;
}

void ListGroupForShoeSlips(TFdm& fdm, const QString& scratchTableName, const QString& mainTag)
{
    const TxResult tx = fdm.Transaction([&] { writeGroupToScratch(fdm, scratchTableName, mainTag.trimmed()); });
    if (!tx.ok) throw DbError(tx.message, tx.error);
}
