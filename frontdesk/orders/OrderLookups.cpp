/*
 * Reads the Sph and TLbxf tables for the order window, passing the tag or line id as a bound
 * parameter and trimming the codes it hands back as text.
 */
#include "OrderLookups.h"
#include "data/Fdm.h"

QStringList GroupTagsOf(TFdm& fdm, const QString& tag)
{
    // The inner query finds the tag's Deskzsp and the outer one the tags that share it, so an
    // unknown tag gives an empty list.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskzsp IN (SELECT Deskzsp FROM Sph WHERE Deskcode = ?)"),
                          {tag});
    QStringList tags;
    while (q.next()) tags << q.value(0).toString().trimmed();
    return tags;
}

QSqlQuery LinesOfTag(TFdm& fdm, const QString& tag)
{
    return fdm.Run(QStringLiteral("SELECT * FROM TLbxf WHERE fth = ? ORDER BY xfsj, Pkid"), {tag});
}

QString ItemOfLine(TFdm& fdm, const QString& lineId)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT xmbm FROM TLbxf WHERE Pkid = ?"), {lineId});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

std::optional<int> TagState(TFdm& fdm, const QString& tag)
{
    const QVariant status = fdm.Scalar(QStringLiteral("SELECT Deskstatus FROM Sph WHERE Deskcode = ?"), {tag});
    if (!status.isValid()) return std::nullopt;
    return status.toInt();
}
