#include "BackOfficeSteps.h"
#include "catalogue/ItemService.h"
#include "maintenance/MaintenanceService.h"
#include "data/Fdm.h"
#include "rooms/RoomTypeService.h"
#include "tags/TagService.h"

namespace {
// At most this many tags stopped by the back office at once (a held tag has state 4 too, with
// another word), so the tills keep theirs.
constexpr int MostStopped = 3;
// The days before today whose business data the clearing picks from.
constexpr quint32 OldBusinessDays = 4;

StationSteps::Outcome outcomeOf(const QString& text, const SettingsResult& result)
{
    StationSteps::Outcome out;
    out.text = text;
    out.ok = result.ok;
    out.message = result.message;
    return out;
}

StationSteps::Outcome nothingFor(const QString& text)
{
    StationSteps::Outcome out;
    out.text = text + QStringLiteral(": nothing to act on");
    out.acted = false;
    return out;
}
}  // namespace

BackOfficeSteps::BackOfficeSteps(TFdm& fdm, quint32 seed)
    : m_fdm(fdm), m_rng(seed)
{
    m_who.OperatorCode = QStringLiteral("Admin");
    for (const QString& right : OperatorRights::Columns()) *m_who.OperatorRights.Flag(right) = true;
}

QStringList BackOfficeSteps::column(const QString& sql)
{
    QStringList values;
    QSqlQuery q = m_fdm.Run(sql);
    while (q.next()) values << q.value(0).toString().trimmed();
    return values;
}

StationSteps::Outcome BackOfficeSteps::Step()
{
    // The clearing now and then, as a back office does it: once in a while, not at every turn.
    if (m_rng.bounded(20u) == 0) return clearOldDay();
    switch (m_rng.bounded(4u)) {
    case 0: return price();
    case 1: return stopTag();
    case 2: return startTag();
    default: return swapScheme();
    }
}

StationSteps::Outcome BackOfficeSteps::price()
{
    const QStringList items = column(QStringLiteral("SELECT Xmbm FROM Xfxm WHERE Xmbm NOT IN (SELECT tpbm FROM xmtp) ORDER BY Xmbm"));
    if (items.isEmpty()) return nothingFor(QStringLiteral("price"));
    const QString code = pick(items);
    ItemService service(m_fdm, m_who);
    ItemInput item;
    if (!service.Load(code, item)) return nothingFor(QStringLiteral("price"));
    item.SalePrice = QStringLiteral("%1.00").arg(10 + m_rng.bounded(90u));
    return outcomeOf(QStringLiteral("price %1 %2").arg(code, item.SalePrice), service.SaveItem(item, false));
}

StationSteps::Outcome BackOfficeSteps::stopTag()
{
    if (column(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskstatus = 4 AND Deskusing = '停用'")).size() >= MostStopped) return startTag();
    const QStringList free = column(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskstatus = 0 ORDER BY Deskcode"));
    if (free.isEmpty()) return nothingFor(QStringLiteral("stop tag"));
    TagRecord tag;
    tag.Code = pick(free);
    tag.Kind = QStringLiteral("男宾手牌");
    tag.Area = QStringLiteral("01");
    tag.Printer = QStringLiteral("P%1").arg(m_rng.bounded(10u));
    tag.PrinterToKind = true;
    tag.Stopped = true;
    return outcomeOf(QStringLiteral("stop tag %1, printer %2 to the kind").arg(tag.Code, tag.Printer),
                     TagService(m_fdm, m_who).Change(tag));
}

StationSteps::Outcome BackOfficeSteps::startTag()
{
    const QStringList stopped = column(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskstatus = 4 AND Deskusing = '停用' ORDER BY Deskcode"));
    if (stopped.isEmpty()) return nothingFor(QStringLiteral("start tag"));
    TagRecord tag;
    tag.Code = pick(stopped);
    tag.Kind = QStringLiteral("男宾手牌");
    tag.Area = QStringLiteral("01");
    tag.Printer = QStringLiteral("P%1").arg(m_rng.bounded(10u));
    tag.PrinterToKind = true;
    return outcomeOf(QStringLiteral("start tag %1, printer %2 to the kind").arg(tag.Code, tag.Printer),
                     TagService(m_fdm, m_who).Change(tag));
}

StationSteps::Outcome BackOfficeSteps::swapScheme()
{
    const QStringList types = column(QStringLiteral("SELECT BFLb_id FROM BFLB ORDER BY BFLb_id"));
    const QStringList schemes = column(QStringLiteral("SELECT Time_code FROM Time_Fee WHERE FeeBZ = 0 ORDER BY Time_code"));
    if (types.isEmpty() || schemes.isEmpty()) return nothingFor(QStringLiteral("swap scheme"));
    RoomType type;
    type.Code = pick(types);
    type.Name = m_fdm.Scalar(QStringLiteral("SELECT BFLB_mc FROM BFLB WHERE BFLb_id = ?"), {type.Code}).toString().trimmed();
    type.Scheme = pick(schemes);
    return outcomeOf(QStringLiteral("room type %1 on scheme %2").arg(type.Code, type.Scheme),
                     RoomTypeService(m_fdm, m_who).Change(type));
}

StationSteps::Outcome BackOfficeSteps::clearOldDay()
{
    // One of the last days before today (the stress site keeps a few of them), whole.
    const QDate today = m_fdm.ServerNow().date();
    const QDate day = today.addDays(-1 - int(m_rng.bounded(OldBusinessDays)));
    const QDateTime from(day, QTime(0, 0));
    const QDateTime to(day, QTime(23, 59, 59));
    const int bills = m_fdm.Scalar(QStringLiteral("SELECT count(*) FROM Jzzd WHERE jzsj <= ? AND jzsj >= ?"), {to, from}).toInt();
    MaintenanceService service(m_fdm, m_who);
    return outcomeOf(QStringLiteral("clear the business data of %1 (%2 bills)").arg(day.toString(Qt::ISODate)).arg(bills),
                     service.ClearPeriod(true, from, to, service.LogStart()));
}
