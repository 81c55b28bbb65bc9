#include "booking/ConsumptionLine.h"
#include "data/Fdm.h"
#include "schema/Tables.h"
#include <QSqlRecord>
#include <QStringList>

namespace {
QVariant textValue(const QString& s) { return s.isNull() ? QVariant() : QVariant(s.trimmed()); }
QVariant moneyValue(const std::optional<Money>& m) { return m ? m->toVariant() : QVariant(); }
QVariant quantityValue(const std::optional<Quantity>& q) { return q ? q->toVariant() : QVariant(); }
QVariant timeValue(const QDateTime& t) { return t.isValid() ? QVariant(t) : QVariant(); }
QVariant intValue(const std::optional<int>& i) { return i ? QVariant(*i) : QVariant(); }

QString readText(const QSqlRecord& r, const char* column)
{
    const QVariant v = r.value(QLatin1String(column));
    return v.isNull() ? QString() : v.toString().trimmed();
}

std::optional<Money> readMoney(const QSqlRecord& r, const char* column)
{
    const QVariant v = r.value(QLatin1String(column));
    return v.isNull() ? std::nullopt : std::optional<Money>(Money::fromVariant(v));
}

std::optional<int> readInt(const QSqlRecord& r, const char* column)
{
    const QVariant v = r.value(QLatin1String(column));
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

bool readFlag(const QSqlRecord& r, const char* column) { return r.value(QLatin1String(column)).toInt() != 0; }
QDateTime readTime(const QSqlRecord& r, const char* column) { return dateTimeFromSql(r.value(QLatin1String(column))); }
}  // namespace

ConsumptionLine ConsumptionLine::Booked()
{
    ConsumptionLine line;
    line.JZdh = QStringLiteral("");
    line.dzbl = QStringLiteral("1");
    line.dzzt = QStringLiteral("");
    line.khbh = WalkInCustomerNumber.toString();
    line.khxm = WalkInCustomerName.toString();
    line.zdsp = OpenShiftCode;
    line.jbbc = OpenShiftCode;
    return line;
}

QList<std::pair<QString, QVariant>> ConsumptionLine::columnValues() const
{
    const auto c = [](const char* name) { return QString::fromLatin1(name); };
    return {
        {c("Pkid"), textValue(Pkid)},         {c("fth"), textValue(fth)},
        {c("JZdh"), textValue(JZdh)},         {c("sjdh"), textValue(sjdh)},
        {c("lbbm"), textValue(lbbm)},         {c("lbmc"), textValue(lbmc)},
        {c("xmbm"), textValue(xmbm)},         {c("xmmc"), textValue(xmmc)},
        {c("jp"), textValue(jp)},             {c("xsdj"), moneyValue(xsdj)},
        {c("dzbl"), textValue(dzbl)},         {c("dzzt"), textValue(dzzt)},
        {c("dqdj"), moneyValue(dqdj)},        {c("xsdw"), textValue(xsdw)},
        {c("xssl"), quantityValue(xssl)},     {c("xfje"), moneyValue(xfje)},
        {c("Users"), textValue(Users)},       {c("xfsj"), timeValue(xfsj)},
        {c("xfbz"), textValue(xfbz)},         {c("xfjb"), xfjb},
        {c("xfdz"), xfdz},                    {c("jsgh"), textValue(jsgh)},
        {c("xmzs"), xmzs},                    {c("hcdy"), hcdy},
        {c("khbh"), textValue(khbh)},         {c("khxm"), textValue(khxm)},
        {c("xfhb"), textValue(xfhb)},         {c("fwygh"), textValue(fwygh)},
        {c("zdsp"), textValue(zdsp)},         {c("jbsj"), timeValue(jbsj)},
        {c("jbbc"), textValue(jbbc)},         {c("jzsj"), timeValue(jzsj)},
        {c("rjxf"), timeValue(rjxf)},         {c("xmjp"), textValue(xmjp)},
        {c("Bfbh"), textValue(Bfbh)},         {c("dqzt"), textValue(dqzt)},
        {c("xfld"), xfld},                    {c("Time_fee"), intValue(Time_fee)},
        {c("Time_fs"), textValue(Time_fs)},   {c("Time_md"), intValue(Time_md)},
        {c("Time_mode"), textValue(Time_mode)}, {c("xfzzbz"), textValue(xfzzbz)},
        {c("zzlsh"), textValue(zzlsh)},       {c("xfkFjf"), xfkFjf},
    };
}

ConsumptionLine ConsumptionLine::fromRecord(const QSqlRecord& r)
{
    ConsumptionLine l;
    l.Pkid = readText(r, "Pkid");
    l.fth = readText(r, "fth");
    l.JZdh = readText(r, "JZdh");
    l.sjdh = readText(r, "sjdh");
    l.lbbm = readText(r, "lbbm");
    l.lbmc = readText(r, "lbmc");
    l.xmbm = readText(r, "xmbm");
    l.xmmc = readText(r, "xmmc");
    l.jp = readText(r, "jp");
    l.xsdj = readMoney(r, "xsdj");
    l.dzbl = readText(r, "dzbl");
    l.dzzt = readText(r, "dzzt");
    l.dqdj = readMoney(r, "dqdj");
    l.xsdw = readText(r, "xsdw");
    const QVariant quantity = r.value(QStringLiteral("xssl"));
    if (!quantity.isNull()) l.xssl = Quantity::fromVariant(quantity);
    l.xfje = readMoney(r, "xfje");
    l.Users = readText(r, "Users");
    l.xfsj = readTime(r, "xfsj");
    l.xfbz = readText(r, "xfbz");
    l.xfjb = readFlag(r, "xfjb");
    l.xfdz = readFlag(r, "xfdz");
    l.jsgh = readText(r, "jsgh");
    l.xmzs = readFlag(r, "xmzs");
    l.hcdy = readFlag(r, "hcdy");
    l.khbh = readText(r, "khbh");
    l.khxm = readText(r, "khxm");
    l.xfhb = readText(r, "xfhb");
    l.fwygh = readText(r, "fwygh");
    l.zdsp = readText(r, "zdsp");
    l.jbsj = readTime(r, "jbsj");
    l.jbbc = readText(r, "jbbc");
    l.jzsj = readTime(r, "jzsj");
    l.rjxf = readTime(r, "rjxf");
    l.xmjp = readText(r, "xmjp");
    l.Bfbh = readText(r, "Bfbh");
    l.dqzt = readText(r, "dqzt");
    l.xfld = readFlag(r, "xfld");
    l.Time_fee = readInt(r, "Time_fee");
    l.Time_fs = readText(r, "Time_fs");
    l.Time_md = readInt(r, "Time_md");
    l.Time_mode = readText(r, "Time_mode");
    l.xfzzbz = readText(r, "xfzzbz");
    l.zzlsh = readText(r, "zzlsh");
    l.xfkFjf = readFlag(r, "xfkFjf");
    return l;
}

void InsertConsumptionLine(TFdm& fdm, const ConsumptionLine& line, const QString& table)
{
    if (!TFdm::IsSafeIdentifier(table)) throw DbError(QStringLiteral("无效的表名：%1").arg(table));
    const QList<std::pair<QString, QVariant>> values = line.columnValues();
    QStringList columns;
    SqlParams params;
    for (const ColumnDef& column : ConsumptionLineTable().columns) {
        for (const auto& [name, value] : values) {
            if (name.compare(column.name, Qt::CaseInsensitive) != 0) continue;
            if (value.isValid()) {
                columns << column.name;
                params << value;
            }
            break;
        }
    }
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    fdm.Run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            params);
}
