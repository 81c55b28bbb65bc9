#pragma once
#include "slips/SlipTemplate.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class QSqlQuery;
class TFdm;

// A hand tag in the house (for the shoe-matching list).
struct InHouseTag {
    QString code;
    QString kind;
    int status = 0;
};

// A tag to print a shoe slip for, with the shoe counter's printer of its tag.
struct ShoeTag {
    QString tag;
    QString printer;  // Sph.DeskPrint as stored
    int status = 0;
};

// What the slips read from the database. The SQL lives in SqlSlipSource; the slips
// themselves are built from these values, so they can be tested without a database.
class SlipSource {
public:
    virtual ~SlipSource() = default;
    virtual std::optional<SlipRow> Station(const QString& stationCode) = 0;
    // System parameter bit; false when the row is absent.
    virtual bool SystemBit(const QString& code) = 0;
    virtual QDateTime ServerNow() = 0;
    // The bill as the checkout left it in the operator's scratch table, per tag and item.
    virtual SlipDataset CheckoutLines(const QString& scratchTable) = 0;
    virtual SlipDataset BillPayments(const QString& billNo) = 0;
    virtual SlipDataset Member(const QString& memberId) = 0;
    virtual SlipDataset TopUp(const QString& billNo, const QString& memberId) = 0;
    virtual SlipDataset OpenLinesOfArea(const QString& areaCode) = 0;
    virtual std::optional<SlipRow> RoomStay(const QString& roomNo) = 0;
    virtual QList<InHouseTag> InHouseTags(const QString& areaCode) = 0;
    // The tags listed in the scratch table's Fth column, one row per tag.
    virtual QList<ShoeTag> ShoeTags(const QString& scratchTable) = 0;
    virtual SlipDataset TransferLines(const QString& transferNo, const QString& mainTag) = 0;
};

class SqlSlipSource : public SlipSource {
public:
    explicit SqlSlipSource(TFdm& fdm) : m_fdm(fdm) {}
    std::optional<SlipRow> Station(const QString& stationCode) override;
    bool SystemBit(const QString& code) override;
    QDateTime ServerNow() override;
    SlipDataset CheckoutLines(const QString& scratchTable) override;
    SlipDataset BillPayments(const QString& billNo) override;
    SlipDataset Member(const QString& memberId) override;
    SlipDataset TopUp(const QString& billNo, const QString& memberId) override;
    SlipDataset OpenLinesOfArea(const QString& areaCode) override;
    std::optional<SlipRow> RoomStay(const QString& roomNo) override;
    QList<InHouseTag> InHouseTags(const QString& areaCode) override;
    QList<ShoeTag> ShoeTags(const QString& scratchTable) override;
    SlipDataset TransferLines(const QString& transferNo, const QString& mainTag) override;

private:
    SlipDataset Rows(const QString& sql, const QVariantList& params);
    QString CheckedTable(const QString& table) const;
    TFdm& m_fdm;
};

// Does the station print its slips (sy_dyj of its Syd row)? A station without a row prints none.
// Throws DbError.
bool StationPrintsSlips(SlipSource& source, const QString& stationCode);
// Why a slip asked for in so many words did not come out.
inline constexpr QStringView StationPrintsNoSlipsText = u"本收银点设置为不打印单据，账单未打印！";

// The display text of one database value: amounts "0.00", dates "yyyy-MM-dd hh:mm:ss",
// other numbers without trailing zeros.
QString SlipText(const QVariant& value, const QString& column);
SlipRow SlipRowFromQuery(const QSqlQuery& query);
