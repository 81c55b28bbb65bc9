/*
 * Fills a test site's tables with rows, each call running one INSERT at once through the data
 * module. The tag and staff helpers build column lists and pass them to Row, which returns the
 * builder so that calls can be chained.
 */
#include "SiteBuilder.h"
#include "data/Fdm.h"
#include <QStringList>

SiteBuilder& SiteBuilder::Row(const char* table, Columns columns) { return Row(table, ColumnList(columns)); }

SiteBuilder& SiteBuilder::Row(const char* table, const ColumnList& columns)
{
    QStringList names, marks;
    SqlParams values;
    // Names, marks and values grow together, so the nth mark receives the nth value. Table and
    // column names become SQL text and must be plain identifiers; only values are bound.
    for (const auto& [name, value] : columns) {
        names << QString::fromLatin1(name);
        marks << QStringLiteral("?");
        values << value;
    }
    m_fdm.Run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(QString::fromLatin1(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              values);
    return *this;
}

SiteBuilder& SiteBuilder::FreeTag(const QString& code, const QString& kind, const QString& area)
{
    // A free tag is its own main tag.
    return tag(code, code, kind, area, 0);
}

SiteBuilder& SiteBuilder::IssuedTag(const QString& code, const QString& mainTag, const QString& kind, const QString& area)
{
    return tag(code, mainTag, kind, area, 1);
}

SiteBuilder& SiteBuilder::tag(const QString& code, const QString& mainTag, const QString& kind, const QString& area,
                              int status)
{
    // Deskstatus and the Deskusing text are set from the same status, so they agree: 0 gives 空闲, 1
    // gives 占用.
    return Row("Sph", {{"Deskcode", code},
                       {"Deskkind", kind},
                       {"DeskDepart", area},
                       {"Deskzsp", mainTag},
                       {"Deskstatus", status},
                       {"Deskusing", status == 0 ? QStringLiteral("空闲") : QStringLiteral("占用")}});
}

SiteBuilder& SiteBuilder::Staff(const QString& number, const QString& title, const QString& name)
{
    // An empty title or name is left out, so the column takes its table default instead of an
    // empty string.
    ColumnList columns{{"yggh", number}};
    if (!title.isEmpty()) columns.append({"ygzw", title});
    if (!name.isEmpty()) columns.append({"ygxm", name});
    return Row("ygzl", columns);
}
