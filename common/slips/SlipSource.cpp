/*
 * Reads the rows behind the slips from the database and turns their values into printable text.
 * Datasets pass through Rows, SlipRowFromQuery and SlipText, where the column name helps to choose
 * the format, so an alias in a query also decides how its value looks. The tag queries skip that
 * path and read their columns by position. Values are bound as parameters, while scratch table
 * names go into the SQL text and must pass CheckedTable first.
 */
#include "slips/SlipSource.h"
#include "data/Fdm.h"
#include "slips/SlipJobs.h"
#include <QSet>
#include <QSqlRecord>

namespace {
// Amount columns of the slips' queries and of the rows handed over whole.
const QSet<QString>& MoneyColumns()
{
    // Names are kept in lower case because SlipText lowers the column name before the lookup. An
    // entry with a capital letter would never match.
    static const QSet<QString> columns{
        QStringLiteral("ys"),     QStringLiteral("sf"),     QStringLiteral("je"),     QStringLiteral("czje"),
        QStringLiteral("czssje"), QStringLiteral("czczje"), QStringLiteral("xfze"),   QStringLiteral("xsdj"),
        QStringLiteral("dqdj"),   QStringLiteral("xfje"),   QStringLiteral("fkje")};
    return columns;
}

// Gives at most three decimals without trailing zeros: 2.5 becomes "2.500" and then "2.5", and 10
// becomes "10.000" and then "10", where the point keeps the loop from eating the zero of the ten.
// A tiny negative such as -0.0001 ends as "-0" and is printed as "0".
QString TrimmedNumber(double value)
{
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}
}  // namespace

// The order of the tests matters. Amounts are handled before the type switch, which would turn a
// double of 12.50 into "12.5". A null amount prints as 0.00, any other null as empty text.
QString SlipText(const QVariant& value, const QString& column)
{
    if (value.isNull() || !value.isValid()) return MoneyColumns().contains(column.toLower()) ? QStringLiteral("0.00") : QString();
    if (MoneyColumns().contains(column.toLower())) return Money::fromVariant(value).toString();
    switch (value.typeId()) {
    case QMetaType::QDateTime: return SqlDialect::dateTimeText(value.toDateTime());
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
    case QMetaType::Float: return TrimmedNumber(value.toDouble());
    default: break;
    }
    // Catches quantities that do not arrive as floating point, for example the text "2.000", which
    // becomes "2". Text that is not a number falls through unchanged.
    if (column.compare(QStringLiteral("sl"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const double d = value.toString().toDouble(&ok);
        if (ok) return TrimmedNumber(d);
    }
    return value.toString();
}

// The query must already stand on a row. Column names, aliases included, become the names under
// which templates and builders find the values.
SlipRow SlipRowFromQuery(const QSqlQuery& query)
{
    SlipRow row;
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i) row.set(rec.fieldName(i), SlipText(query.value(i), rec.fieldName(i)));
    return row;
}

SlipDataset SqlSlipSource::Rows(const QString& sql, const QVariantList& params)
{
    QSqlQuery query = m_fdm.Run(sql, params);
    SlipDataset ds;
    while (query.next()) ds.rows << SlipRowFromQuery(query);
    return ds;
}

// A table name cannot be bound as a parameter, so it is tested before it is put into the SQL; a
// bad one throws DbError and no query runs.
QString SqlSlipSource::CheckedTable(const QString& table) const
{
    if (!TFdm::IsSafeIdentifier(table)) throw DbError(QStringLiteral("表名无效：%1").arg(table));
    return table;
}

std::optional<SlipRow> SqlSlipSource::Station(const QString& stationCode)
{
    SlipDataset ds = Rows(QStringLiteral("SELECT * FROM Syd WHERE Sydbm = ?"), {stationCode});
    if (ds.rows.isEmpty()) return std::nullopt;
    return ds.rows.first();
}

// A station without a row counts as one that does not print.
bool StationPrintsSlips(SlipSource& source, const QString& stationCode)
{
    const std::optional<SlipRow> row = source.Station(stationCode);
    return row && StationPrinting::fromRow(*row).printSlips;
}

// A missing row, a null and 0 all read as false.
bool SqlSlipSource::SystemBit(const QString& code)
{
    const QVariant v = m_fdm.Scalar(QStringLiteral("SELECT Bitvalue FROM xtcs WHERE code = ?"), {code});
    return v.isValid() && !v.isNull() && v.toInt() != 0;
}

QDateTime SqlSlipSource::ServerNow() { return m_fdm.ServerNow(); }

// Lines that agree in all grouped columns are merged. Quantities 1 and 2 with xsdj 10 and dqdj 8
// give sl 3, ys 30.00 and sf 24.00. Since zdsp is grouped but not selected, rows that look alike
// can still appear separately.
SlipDataset SqlSlipSource::CheckoutLines(const QString& scratchTable)
{
    return Rows(QStringLiteral("SELECT Fth AS sph, xmmc, xsdw, SUM(xssl) AS sl, SUM(xssl * xsdj) AS ys, "
                               "SUM(xssl * dqdj) AS sf, dqzt FROM %1 "
                               "GROUP BY zdsp, Fth, xmmc, xsdw, dqzt ORDER BY Fth")
                    .arg(CheckedTable(scratchTable)),
                {});
}

// Payments of one bill with the same fkmc become one row: 50 and 30 print as 80.00.
SlipDataset SqlSlipSource::BillPayments(const QString& billNo)
{
    return Rows(QStringLiteral("SELECT SUM(fkje) AS je, fkmc FROM Fkmx WHERE fkZdh = ? GROUP BY fkmc ORDER BY fkmc"),
                {billNo});
}

SlipDataset SqlSlipSource::Member(const QString& memberId)
{
    return Rows(QStringLiteral("SELECT dqjf, czje, CardNum, hyxm, xfcs FROM hy WHERE Id = ?"), {memberId});
}

SlipDataset SqlSlipSource::TopUp(const QString& billNo, const QString& memberId)
{
    return Rows(QStringLiteral("SELECT * FROM hycz WHERE Czdh = ? AND CzHyId = ?"), {billNo, memberId});
}

// Only lines whose tag has a row in Sph with status 1 in this area are summed; the join drops the
// others.
SlipDataset SqlSlipSource::OpenLinesOfArea(const QString& areaCode)
{
    return Rows(QStringLiteral("SELECT Fth AS sph, xmmc, xsdw, SUM(xssl) AS sl, SUM(xssl * xsdj) AS ys, zdsp "
                               "FROM TLbxf, Sph WHERE Fth = Deskcode AND Deskstatus = 1 AND DeskDepart = ? "
                               "GROUP BY zdsp, Fth, xmmc, xsdw ORDER BY Fth"),
                {areaCode});
}

// Needs both the stay and its room type: if either is absent the join is empty and the result is
// nullopt.
std::optional<SlipRow> SqlSlipSource::RoomStay(const QString& roomNo)
{
    SlipDataset ds = Rows(QStringLiteral("SELECT * FROM TBFXf, BFLB WHERE BFLb_id = Bflx AND BFbm = ?"), {roomNo});
    if (ds.rows.isEmpty()) return std::nullopt;
    return ds.rows.first();
}

// The order by Deskid carries through to the number lines of BuildShoeMatchList, which keeps the
// order it receives.
QList<InHouseTag> SqlSlipSource::InHouseTags(const QString& areaCode)
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT Deskcode, Deskkind, Deskstatus FROM Sph "
                                           "WHERE Deskstatus > 0 AND Deskstatus <= 4 AND DeskDepart = ? ORDER BY Deskid"),
                            {areaCode});
    QList<InHouseTag> tags;
    while (q.next()) tags.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    return tags;
}

// DISTINCT reduces a tag's many scratch lines to one row. Held tags stay in the result with their
// status, because GroupShoeSlips decides whether to skip them.
QList<ShoeTag> SqlSlipSource::ShoeTags(const QString& scratchTable)
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT DISTINCT t.Fth, p.DeskPrint, p.Deskstatus FROM %1 t, Sph p "
                                           "WHERE p.Deskcode = t.Fth ORDER BY t.Fth")
                                .arg(CheckedTable(scratchTable)));
    QList<ShoeTag> tags;
    while (q.next()) tags.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    return tags;
}

// The transfer number comes first here, while PrintTransferBill takes the main tag first. Both are
// strings, so the compiler will not notice a swap.
SlipDataset SqlSlipSource::TransferLines(const QString& transferNo, const QString& mainTag)
{
    return Rows(QStringLiteral("SELECT Fth, xmmc, xmbm, SUM(xssl) AS sl, SUM(xfje) AS je, zdsp, zzlsh FROM TLbxf "
                               "WHERE zzlsh = ? AND xfhb = ? GROUP BY Fth, xmmc, xmbm, zdsp, zzlsh ORDER BY xmbm"),
                {transferNo, mainTag});
}
