/*
 * Describes the six ways of charging a room by time as tables: a caption, a list of database
 * columns and the item codes among them. The tables are indexed by the value of FeeKind, so
 * FeeKindOf brings a stored number into range before it is used as a kind. The column lists also
 * fix the order in which values are bound when a scheme is saved.
 */
#include "BillingScheme.h"

const QStringList& FeeKindCaptions()
{
    static const QStringList captions{QStringLiteral("基本费用+买断费用的包房模式"),
                                      QStringLiteral("按规定时间循环计费的酒店模式"),
                                      QStringLiteral("按基本时常转全租房的酒店模式"),
                                      QStringLiteral("三段时长按时段跳转的计费模式"),
                                      QStringLiteral("三段时长按费用跳转的计费模式"),
                                      QStringLiteral("按超时费循环计费的模式")};
    return captions;
}

FeeKind FeeKindOf(int feeBZ)
{
    // Values above 5 fall back as well, because the kind later indexes an array of six: 7 gives
    // fkBasicBuyout, 3 gives fkStagesByTime.
    if (feeBZ <= 0 || feeBZ > 5) return FeeKind::fkBasicBuyout;
    return static_cast<FeeKind>(feeBZ);
}

const QStringList& BuyoutOvertimeModeCaptions()
{
    static const QStringList captions{QStringLiteral("基本时长开房模式计费"), QStringLiteral("买断模式计费"),
                                      QStringLiteral("以上设置的超时模式计费")};
    return captions;
}

namespace {
// Splits at blanks, so a list broken over two literals needs the blank at the end of the first, or
// two column names run together.
QStringList columns(const char* list) { return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts); }
}  // namespace

const QStringList& SchemeColumns(FeeKind kind)
{
    static const QStringList stages = columns(
        "Jbbm Jbmc jbtime Mdbm Mdmc Mdtime CSbm CSmc zj_bm zj_mc zj_time zj_fcs zj_ffee zj_scs zj_sfee zj_tztime "
        "zj_tzjf jb_fcs jb_ffee jb_scs jb_sfee jb_tztime jb_tzjf cs_tztime cs_tzjf");
    // One entry for each FeeKind, in the order of its values; a new kind needs its entry at the
    // same position.
    static const QStringList byKind[] = {
        columns("Jbbm Jbmc jbtime Mdbm Mdmc Mdtime CSbm CSmc Jbjsfs fjbmin fJbfee Sjbmin SJbfee jbmd Pjmin Pjfee "
                "mdcs_JF mdcs_min HighFee"),
        columns("Jbbm Jbmc Mdbm Mdmc Brzsj Qrzsj QrzFee"),
        columns("Jbbm Jbmc jbtime CSbm CSmc fjbmin fJbfee"),
        stages,
        stages + QStringList{QStringLiteral("HighFee")},
        // The overtime item books the cycle's surcharges.
        columns("Jbbm Jbmc jbtime CSbm CSmc jb_fcs jb_ffee jb_scs jb_sfee jb_tztime jb_tzjf HighFee"),
    };
    return byKind[static_cast<int>(kind)];
}

QString ItemNameColumn(const QString& codeColumn)
{
    if (codeColumn == u"Jbbm") return QStringLiteral("Jbmc");
    if (codeColumn == u"Mdbm") return QStringLiteral("Mdmc");
    if (codeColumn == u"CSbm") return QStringLiteral("CSmc");
    if (codeColumn == u"zj_bm") return QStringLiteral("zj_mc");
    return {};
}

// Keeps the columns that have a name column: fkDayRentCycle gives Jbbm and Mdbm.
QStringList SchemeItemColumns(FeeKind kind)
{
    QStringList items;
    for (const QString& column : SchemeColumns(kind))
        if (!ItemNameColumn(column).isEmpty()) items << column;
    return items;
}
