/*
 * Reads the hand tags from Sph, and those settled in the open shift from JzSph, and builds the
 * captions made from their counts. The grouped queries pass through ReadNamedCounts, which sorts
 * the kinds into tab order, so the head-count line lists them the way the tabs do. The text
 * functions work on counts already read and need no database.
 */
#include "TagBoardData.h"
#include "BoardQueries.h"
#include "StatusColours.h"
#include <algorithm>

namespace {

// Kinds in the order of the tabs; kinds outside the six after them, by name.
void SortByTabOrder(QVector<NamedCount>& counts)
{
    // A kind that is not in TagKindTabs gets the list's size, 7, as its rank and so sorts behind
    // the tabs' kinds, which have 1 to 6. Equal ranks are then ordered by name.
    auto rank = [](const QString& kind) {
        const qsizetype i = TagKindTabs.indexOf(kind);
        return i < 0 ? TagKindTabs.size() : i;
    };
    std::stable_sort(counts.begin(), counts.end(), [&](const NamedCount& a, const NamedCount& b) {
        const auto ra = rank(a.name), rb = rank(b.name);
        return ra != rb ? ra < rb : a.name < b.name;
    });
}

QVector<NamedCount> ReadNamedCounts(TFdm& fdm, const QString& sql, const SqlParams& params)
{
    QVector<NamedCount> counts;
    // Expects the count in column 0 and the kind in column 1, so each select passed in must keep
    // that order.
    ForEachRow(fdm, sql, params, [&](QSqlQuery& q) { counts.append({TrimmedText(q.value(1)), q.value(0).toInt()}); });
    SortByTabOrder(counts);
    return counts;
}

int Total(const QVector<NamedCount>& counts)
{
    int n = 0;
    for (const NamedCount& c : counts) n += c.count;
    return n;
}

QString PerKind(const QVector<NamedCount>& counts)
{
    QString text;
    // Gives "男宾手牌3;女宾手牌1;" for two kinds. HeadCountText relies on the closing semicolon when it
    // tidies the brackets.
    for (const NamedCount& c : counts) text += c.name + QString::number(c.count) + u';';
    return text;
}
}  // namespace

QVector<TagBoardRow> ReadTagBoardRows(TFdm& fdm, const QString& areaCode, const QString& kind, int status)
{
    QString sql = QStringLiteral("select Deskusing,Deskcode,Deskstatus,DeskCard,Deskstart,DeskJP,Deskkind,DeskPrint,"
                                 "sptip from Sph where DeskDepart=?");
    // The parameters are bound by position, so each one is appended together with its condition:
    // area, then status, then kind.
    SqlParams params{areaCode};
    if (status >= 0) {
        sql += QStringLiteral(" and Deskstatus=?");
        params << status;
    }
    if (kind != AllTagKinds) {
        sql += QStringLiteral(" and Deskkind=?");
        params << kind;
    }
    sql += QStringLiteral(" order by Deskid");

    QVector<TagBoardRow> rows;
    ForEachRow(fdm, sql, params, [&](QSqlQuery& q) {
        TagBoardRow r;
        r.UsingText = TrimmedText(q.value(0));
        r.Code = TrimmedText(q.value(1));
        r.Status = TrimmedText(q.value(2));
        r.Card = TrimmedText(q.value(3));
        r.Start = dateTimeFromSql(q.value(4));
        r.Pinyin = TrimmedText(q.value(5));
        r.Kind = TrimmedText(q.value(6));
        r.Print = TrimmedText(q.value(7));
        r.Hint = TrimmedText(q.value(8));
        rows.append(std::move(r));
    });
    return rows;
}

QVector<TagBoardRow> ReadTagRowsByCode(TFdm& fdm, const QStringList& codes)
{
    QVector<TagBoardRow> rows;
    // Selects by code alone, without the area. Fields not read here stay empty, so a caller must
    // not copy them over values from a full read.
    ForCodeSlices(fdm, QStringLiteral("select Deskcode,Deskstatus,sptip from Sph where Deskcode in (%1)"), codes,
                  [&](QSqlQuery& q) {
                      TagBoardRow r;
                      r.Code = TrimmedText(q.value(0));
                      r.Status = TrimmedText(q.value(1));
                      r.Hint = TrimmedText(q.value(2));
                      rows.append(std::move(r));
                  });
    return rows;
}

QVector<TagListRow> ReadTagList(TFdm& fdm, const QString& areaCode, int status)
{
    QVector<TagListRow> rows;
    // A negative status means in use here, unlike in ReadTagBoardRows, where it drops the
    // condition. The parameters follow the question marks: status first, then area.
    ForEachRow(fdm, QStringLiteral("select Deskcode,Deskstart,Deskusing from Sph where Deskstatus=? and DeskDepart=? "
                                   "order by Deskid"),
               {status < 0 ? 1 : status, areaCode}, [&](QSqlQuery& q) {
                   rows.append({TrimmedText(q.value(0)), dateTimeFromSql(q.value(1)), TrimmedText(q.value(2))});
               });
    return rows;
}

TagHeadCounts ReadTagHeadCounts(TFdm& fdm, const QString& areaCode)
{
    TagHeadCounts counts;
    // The range 1 to 4 takes in the in-use, locked and held statuses and leaves out free tags,
    // which have 0.
    counts.InHouse = ReadNamedCounts(fdm,
                                    QStringLiteral("select count(Deskcode) as zsl,Deskkind from Sph where Deskstatus>=1 "
                                                   "and Deskstatus<=4 and DeskDepart=? group by Deskkind"),
                                    {areaCode});
    counts.LeftThisShift = ReadNamedCounts(fdm,
                                          QStringLiteral("select count(Deskcode) as zsl,Deskkind from JzSph where "
                                                         "DeskDepart=? and spjbbc=? group by Deskkind"),
                                          {areaCode, OpenShiftCode});
    return counts;
}

QVector<NamedCount> ReadTagNamedCounts(TFdm& fdm, const QString& areaCode)
{
    return ReadNamedCounts(fdm,
                          QStringLiteral("select count(Deskid) as sl,Deskkind from Sph where DeskDepart=? group by Deskkind"),
                          {areaCode});
}

// With 男宾手牌 3 and 女宾手牌 1 in the house and 男宾手牌 2 settled, the totals are 4, 2 and 6. A kind
// without tags does not appear, and an empty list leaves "[]".
QString HeadCountText(const TagHeadCounts& counts)
{
    const int inHouse = Total(counts.InHouse);
    const int left = Total(counts.LeftThisShift);
    // One arg call with five strings replaces the markers in a single pass, so a percent sign
    // inside a kind name is not taken for a marker.
    QString text = QStringLiteral("在店共:%1位[%2] 本班离店:%3位[%4] 总计:[消费+离店]%5位")
                       .arg(QString::number(inHouse), PerKind(counts.InHouse), QString::number(left),
                            PerKind(counts.LeftThisShift), QString::number(inHouse + left));
    // Shortens "男宾手牌3" to "男宾3". It runs over the finished text, so it also reaches kinds that
    // have no tab.
    text.remove(QStringLiteral("手牌"));
    // Drops the semicolon after the last kind of each bracket.
    text.replace(QStringLiteral(";]"), QStringLiteral("]"));
    return text;
}

QStringList KindTabCaptions(const QVector<NamedCount>& counts)
{
    QStringList captions = TagKindTabs;
    // The total includes kinds without a tab, so it can be higher than the sum of the numbers on
    // the other tabs.
    captions[0] = QStringLiteral("所有手牌F5(%1)").arg(Total(counts));
    for (const NamedCount& c : counts) {
        const qsizetype tab = TagKindTabs.indexOf(c.name);
        // Index -1 is a kind without a tab, and index 0 is the first tab, whose caption is already
        // set. A kind missing from counts keeps its plain name here.
        if (tab > 0) captions[tab] = c.name + u'(' + QString::number(c.count) + u')';
    }
    return captions;
}
