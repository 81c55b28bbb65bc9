#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

// How an occupied room is charged by time (one Time_Fee row). Each kind writes its own
// columns; the others stay NULL.
enum class FeeKind {
    fkBasicBuyout = 0,
    fkDayRentCycle = 1,
    fkBasicThenDayRent = 2,
    fkStagesByTime = 3,
    fkStagesByFee = 4,
    fkOvertimeCycle = 5,
};

// The captions of the kinds, in the order of their values.
const QStringList& FeeKindCaptions();
// A stored FeeBZ: 0 and below are the basic-with-buyout kind.
FeeKind FeeKindOf(int feeBZ);

// The stage names stored in the jump columns.
namespace StageText {
inline const QString Basic = QStringLiteral("基本时长");
inline const QString Middle = QStringLiteral("中间时长");
inline const QString Buyout = QStringLiteral("买断时长");
}  // namespace StageText

// Jbjsfs of the basic-with-buyout kind.
namespace OvertimeMethod {
inline const QString TwoStage = QStringLiteral("两段计费法");
inline const QString Average = QStringLiteral("平均计费法");
}  // namespace OvertimeMethod

// mdcs_JF: what follows the end of a buyout, by index.
enum class BuyoutOvertimeMode { NewBasic = 0, NewBuyout = 1, Overtime = 2 };
const QStringList& BuyoutOvertimeModeCaptions();

// The columns a kind writes, less Time_code and FeeBZ.
const QStringList& SchemeColumns(FeeKind kind);
// The item code columns of a kind, each followed by its name column in SchemeColumns.
QStringList SchemeItemColumns(FeeKind kind);
// The name column of an item code column (Jbbm -> Jbmc).
QString ItemNameColumn(const QString& codeColumn);

struct BillingScheme {
    QString Code;  // Time_code, the name
    FeeKind Kind = FeeKind::fkBasicBuyout;
    QVariantMap Values;  // by column name, the kind's columns
};
