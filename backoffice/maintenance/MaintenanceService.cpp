#include "MaintenanceService.h"
#include "login/OperatorRights.h"
#include "booking/LineRefunds.h"
#include "BackupFolders.h"
#include "app/StageBar.h"
#include "ClearingCarryForward.h"
#include "data/Fdm.h"
#include "data/PasswordHash.h"
#include "data/RowLocks.h"
#include "login/SystemLog.h"
#include "settings/RunChange.h"
#include <QDir>
#include <QSaveFile>

namespace {
const QString CleanUpCategory = QStringLiteral("SC");
const QString MemberRefundKeptText = QStringLiteral("该会员未结账的消费已有退单结账或在其他手牌，不能清理！");
const QString MemberBilledTodayText = QStringLiteral("该会员今天已有结账的账单，只能清理今天以前的营业数据！");
const QString FreeTagRefundKeptText = QStringLiteral("空闲手牌的消费已有退单结账或在其他手牌，不能自动校正！");

QStringList column(TFdm& fdm, const QString& sql, const SqlParams& params = {})
{
    QSqlQuery q = fdm.Run(sql, params);
    QStringList values;
    while (q.next()) values << q.value(0).toString().trimmed();
    return values;
}

// A set that cannot go alone: rows that stay would still name its rows.
struct InitGuard {
    InitSet set;
    InitSet unlessAlso;   // the set whose deletion takes those rows with it
    const char* users;    // what the rows are, for the message
    const char* sql;      // the keys of the rows that name the set's rows
};

const QList<InitGuard>& initGuards()
{
    static const QList<InitGuard> guards{
        {InitSet::Categories, InitSet::Items, "项目资料",
         "SELECT DISTINCT Xmbm FROM Xfxm WHERE xmlb IN (SELECT kinid FROM xmlb WHERE kinid <> 'XYL' AND Parent <> 'XMFL')"},
        {InitSet::Items, InitSet::Business, "未结账的消费", "SELECT DISTINCT fth FROM TLbxf WHERE xmbm IN (SELECT Xmbm FROM Xfxm)"},
        {InitSet::Items, InitSet::Schemes, "客房计费方案",
         "SELECT Time_code FROM Time_Fee WHERE Jbbm IN (SELECT Xmbm FROM Xfxm) OR Mdbm IN (SELECT Xmbm FROM Xfxm) "
         "OR CSbm IN (SELECT Xmbm FROM Xfxm) OR zj_bm IN (SELECT Xmbm FROM Xfxm)"},
        {InitSet::Tags, InitSet::Business, "未结账的消费", "SELECT DISTINCT fth FROM TLbxf WHERE fth IN (SELECT Deskcode FROM Sph)"},
        {InitSet::Tags, InitSet::Business, "未结账的开房", "SELECT Bfsph FROM TBFXf WHERE Bfsph IN (SELECT Deskcode FROM Sph)"},
        {InitSet::Rooms, InitSet::Business, "未结账的消费", "SELECT DISTINCT Bfbh FROM TLbxf WHERE Bfbh IN (SELECT BF_bm FROM BFH)"},
        {InitSet::Rooms, InitSet::Business, "未结账的开房", "SELECT BFbm FROM TBFXf WHERE BFbm IN (SELECT BF_bm FROM BFH)"},
        {InitSet::Staff, InitSet::Business, "未结账的消费",
         "SELECT DISTINCT fth FROM TLbxf WHERE jsgh IN (SELECT yggh FROM ygzl) OR fwygh IN (SELECT yggh FROM ygzl)"},
        {InitSet::Staff, InitSet::Business, "未结账的开房", "SELECT BFbm FROM TBFXf WHERE BFFwGh IN (SELECT yggh FROM ygzl)"},
        {InitSet::RoomTypes, InitSet::Rooms, "客房信息", "SELECT BF_bm FROM BFH WHERE Bf_lx IN (SELECT BFLb_id FROM BFLB)"},
        {InitSet::Schemes, InitSet::Rooms, "客房信息", "SELECT BF_bm FROM BFH WHERE BF_Fee IN (SELECT Time_code FROM Time_Fee)"},
        {InitSet::Schemes, InitSet::RoomTypes, "客房分类",
         "SELECT BFLb_id FROM BFLB WHERE BFLB_Jf IN (SELECT Time_code FROM Time_Fee)"},
        {InitSet::Areas, InitSet::Tags, "手牌信息",
         "SELECT Deskcode FROM Sph WHERE DeskDepart IN (SELECT qybm FROM Area WHERE xtmr <> 1)"},
        {InitSet::Areas, InitSet::Rooms, "客房信息", "SELECT BF_bm FROM BFH WHERE BF_syd IN (SELECT qybm FROM Area WHERE xtmr <> 1)"},
    };
    return guards;
}

QString captionOf(InitSet set)
{
    for (const InitSetBox& box : InitSetBoxes())
        if (box.set == set) return QString::fromUtf8(box.caption);
    return {};
}

QString namedRows(const QStringList& keys)
{
    QStringList shown = keys.mid(0, 5);
    if (keys.size() > 5) shown << QStringLiteral("…");
    return shown.join(QStringLiteral("、"));
}
}  // namespace

const QList<InitSetBox>& InitSetBoxes()
{
    static const QList<InitSetBox> boxes{
        {InitSet::Business, "RzCheckBox19", "营业数据"},      {InitSet::TopUps, "RzCheckBox22", "会员充值"},
        {InitSet::Points, "RzCheckBox18", "会员积分"},        {InitSet::Members, "RzCheckBox17", "会员资料"},
        {InitSet::Customers, "RzCheckBox20", "协议客户"},     {InitSet::CustomerCharges, "RzCheckBox24", "协议客户挂单"},
        {InitSet::CustomerPayments, "RzCheckBox26", "协议客户付款"}, {InitSet::Areas, "RzCheckBox9", "区域资料"},
        {InitSet::Stations, "RzCheckBox10", "站点信息"},      {InitSet::Categories, "RzCheckBox11", "项目分类"},
        {InitSet::Items, "RzCheckBox12", "项目资料"},         {InitSet::Tags, "RzCheckBox13", "手牌信息"},
        {InitSet::Rooms, "RzCheckBox34", "客房信息"},         {InitSet::RoomTypes, "RzCheckBox14", "客房分类"},
        {InitSet::Schemes, "RzCheckBox21", "客房计费方案"},   {InitSet::Staff, "RzCheckBox16", "员工信息"},
        {InitSet::Operators, "RzCheckBox23", "用户信息"},     {InitSet::PaymentMethods, "RzCheckBox15", "付款方式"},
        {InitSet::Remarks, "RzCheckBox33", "说明设置"},       {InitSet::Discounts, "RzCheckBox25", "折扣方案"},
    };
    return boxes;
}

QString DefaultCardPassword(TFdm& fdm)
{
    return fdm.Ini().readString(QStringLiteral("Hymm"), QStringLiteral("318274"), QStringLiteral("Hymm1"));
}

QString MaintenanceService::LogStart(const QString& action)
{
    return m_who.OperatorCode + QStringLiteral("于") + m_fdm.ServerNow().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
           QStringLiteral(";收银点") + m_who.StationCode + action;
}

void MaintenanceService::deleteSet(InitSet set)
{
    auto run = [this](const char* sql, const SqlParams& params = {}) { m_fdm.Run(QString::fromUtf8(sql), params); };
    switch (set) {
    case InitSet::Business:
        for (const char* table : {"lbxf", "TLbxf", "Fkmx", "Jzzd", "JzSph", "Ygtcmx", "TBFXf", "BFXf", "HBGL", "BFYfk", "Jz_BFyfk"})
            m_fdm.Run(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
        run("DELETE FROM Cus_FKls WHERE FKlslx = ?", {QStringLiteral("挂单")});
        // Nobody holds a tag or a room once their bills and stays are gone; a tag the back office
        // stopped keeps its stop.
        run("UPDATE Sph SET Deskstatus = 0, Deskusing = ?, Deskstart = NULL, Deskzsp = Deskcode, ktr = '', Remark = '' "
            "WHERE Deskstatus = 1 OR (Deskstatus = 4 AND Deskusing <> ?)",
            {QStringLiteral("空闲"), QStringLiteral("停用")});
        run("UPDATE BFH SET BF_Status = 0, bf_mc = '' WHERE BF_Status = 1");
        break;
    case InitSet::TopUps: run("DELETE FROM hycz"); break;
    case InitSet::Points: run("DELETE FROM jfmx"); break;
    case InitSet::Members: run("DELETE FROM hy"); break;
    case InitSet::Customers:
        run("DELETE FROM Cus_Gz");
        run("DELETE FROM Cus_FKls WHERE FKlslx = ?", {QStringLiteral("付款")});
        break;
    case InitSet::CustomerCharges: run("DELETE FROM Cus_FKls WHERE FKlslx <> ?", {QStringLiteral("付款")}); break;
    case InitSet::CustomerPayments: run("DELETE FROM Cus_FKls WHERE FKlslx = ?", {QStringLiteral("付款")}); break;
    case InitSet::Areas:
        run("DELETE FROM bmgl WHERE partSys <> ?", {1});
        run("DELETE FROM Area WHERE xtmr <> ?", {1});
        break;
    case InitSet::Stations: run("DELETE FROM Syd WHERE sydmr <> ?", {1}); break;
    case InitSet::Categories: run("DELETE FROM xmlb WHERE kinid <> 'XYL' AND Parent <> 'XMFL'"); break;
    case InitSet::Items:
        for (const char* table : {"Xfxm", "Jbxmsz", "xmtp", "spjfxm", "zkmx"}) m_fdm.Run(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
        break;
    case InitSet::Tags: run("DELETE FROM Sph"); break;
    case InitSet::Rooms:
        for (const char* table : {"BFH", "BFYfk", "BFYDRoom", "BFYD"}) m_fdm.Run(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
        break;
    case InitSet::RoomTypes: run("DELETE FROM BFLB"); break;
    case InitSet::Schemes: run("DELETE FROM Time_Fee"); break;
    case InitSet::Staff: run("DELETE FROM ygzl"); break;
    case InitSet::Operators:
        run("DELETE FROM Users WHERE user_bh <> ?", {QStringLiteral("Admin")});
        run("DELETE FROM UserQx WHERE Usercode <> ?", {QStringLiteral("Admin")});
        run("DELETE FROM ZKQx WHERE ZKgh NOT IN (SELECT user_bh FROM Users)");
        break;
    case InitSet::PaymentMethods: run("DELETE FROM Fkfs WHERE Status <> ?", {1}); break;
    case InitSet::Remarks: run("DELETE FROM bzsm"); break;
    case InitSet::Discounts:
        for (const char* table : {"zkfs", "zkmx", "ZKQx"}) m_fdm.Run(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
        break;
    }
}

SettingsResult MaintenanceService::Initialise(const QSet<InitSet>& sets, QString logText)
{
    if (!m_who.OperatorRights.xtcsh) return SettingsResult::Refused(NoRightText);
    return RunChange(m_fdm, [&] {
        QString entry = logText;  // afresh on each try
        // Everything a till may hold that this deletes or frees, in the tills' lock order.
        LockRoomsWhere(m_fdm, QStringLiteral("1 = 1"));
        LockTagsWhere(m_fdm, QStringLiteral("1 = 1"));
        if (sets.contains(InitSet::Business)) LockBillsWhere(m_fdm, QStringLiteral("1 = 1"));
        if (sets.contains(InitSet::Members)) LockMembersWhere(m_fdm, QStringLiteral("1 = 1"));
        if (sets.contains(InitSet::Customers)) LockAgreementCustomersWhere(m_fdm, QStringLiteral("1 = 1"));
        for (const InitGuard& guard : initGuards()) {
            if (!sets.contains(guard.set) || sets.contains(guard.unlessAlso)) continue;
            const QStringList users = column(m_fdm, QString::fromUtf8(guard.sql));
            if (!users.isEmpty())
                return SettingsResult::Refused(QStringLiteral("%1正被%2使用（%3），不能初始化，请同时勾选“%4”！")
                                  .arg(captionOf(guard.set), QString::fromUtf8(guard.users), namedRows(users),
                                       captionOf(guard.unlessAlso)));
        }
        for (const InitSetBox& box : InitSetBoxes()) {
            if (!sets.contains(box.set)) continue;
            entry += QString::fromUtf8(box.caption).trimmed();
            deleteSet(box.set);
        }
        WriteSystemLog(m_fdm, m_who.OperatorCode, entry, CleanUpCategory);
        return SettingsResult::Done(QStringLiteral("初始化成功！"));
    }, QStringLiteral("初始化失败！"));
}

namespace {
// The bills settled in the period (both bounds inclusive): SQL text and its two values.
const char* const ClearedBills = "SELECT Zdh FROM Jzzd WHERE jzsj <= ? AND jzsj >= ?";

// The rows that name a bill, by table and column: what a cleared bill takes with it.
const QList<std::pair<const char*, const char*>>& BillRows()
{
    static const QList<std::pair<const char*, const char*>> rows{
        {"lbxf", "JZdh"}, {"Fkmx", "fkZdh"}, {"JzSph", "spzdh"}, {"Ygtcmx", "tczdh"}, {"BFXf", "BFzdh"}, {"Jz_BFyfk", "Yfk_Zdh"}};
    return rows;
}

// Why a refund of a line settled in one of the bills going (a SELECT of their numbers) would
// outlive it: it sits open on a tag or was settled with a bill that stays (settledElsewhere names
// both bills); empty when none does. The going bills' lines are joined to their refunds by the
// refund keys (the line's key and a refund mark, as RefundKeys gives them) through the refunds'
// key index, so the look follows the bills going, not every refund the site ever took.
QString RefundOutliving(TFdm& fdm, const QString& bills, const SqlParams& params, const QString& settledElsewhere)
{
    // The refunds in `table` of the going bills' lines. A line's key holds no refund mark: a
    // refund's line is its key up to its first mark.
    const auto refundsIn = [&](const char* table) {
        return QStringLiteral("FROM lbxf l JOIN %1 r ON r.Pkid >= (l.Pkid || 'T') AND r.Pkid < (l.Pkid || 'U') "
                              "WHERE replace(l.Pkid, 'T', '') = l.Pkid AND l.JZdh IN (")
                   .arg(QLatin1String(table)) +
               bills + u')';
    };
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT 0, l.JZdh, r.fth, '', r.Pkid ") + refundsIn("TLbxf") +
                              QStringLiteral(" UNION ALL SELECT 1, l.JZdh, r.fth, r.JZdh, r.Pkid ") + refundsIn("lbxf") +
                              QStringLiteral(" AND r.JZdh NOT IN (") + bills + QStringLiteral(") ORDER BY 1, 5 LIMIT 1"),
                          params + params + params);
    if (!q.next()) return {};
    const QString going = q.value(1).toString().trimmed();
    if (q.value(0).toInt() == 0) return QStringLiteral("账单%1的消费在手牌%2有未结账的退单，不能清理！").arg(going, q.value(2).toString().trimmed());
    return settledElsewhere.arg(going, q.value(3).toString().trimmed());
}
}  // namespace

SettingsResult MaintenanceService::ClearPeriod(bool ticked, const QDateTime& start, const QDateTime& end, QString logText,
                                               WorkProgress* progress)
{
    if (!m_who.OperatorRights.xtcsh) return SettingsResult::Refused(NoRightText);
    const QDateTime from = start.addMSecs(-start.time().msec());
    const QDateTime to = end.addMSecs(-end.time().msec());
    NoProgress unwatched;
    WorkProgress& shown = progress ? *progress : unwatched;
    const SettingsResult result = RunChange(m_fdm, [&] {
        QString entry = logText;  // afresh on each try
        if (!ticked) {
            // Nothing to clear, but a success is logged as every other is.
            WriteSystemLog(m_fdm, m_who.OperatorCode, entry, CleanUpCategory);
            return SettingsResult::Done(QStringLiteral("清除营业数据成功！"));
        }
        // The statements of the clearing, each a step of the bar; a stop between them takes all back.
        StageBar bar(shown, ClearingText, qint64(BillRows().size()) + 9);
        qint64 steps = 0;
        const auto step = [&] {
            bar.Done(++steps);
            if (shown.StopAsked()) throw DbError(ClearingStoppedText, QStringLiteral("stopped by the operator"));
        };
        // A bill number carries its settle day: a day before today never draws one again, so no
        // later bill can take a cleared bill's number, nor be read with rows of one.
        if (to >= QDateTime(m_fdm.ServerNow().date(), QTime(0, 0)))
            return SettingsResult::Refused(QStringLiteral("只能清理今天以前的营业数据！"));
        entry += QStringLiteral("清理从[含]") + from.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("至") +
                   to.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("的营业数据");
        const SqlParams range{to, from};
        const QString openLines = QStringLiteral("jzsj <= ? AND jzsj >= ?");
        LockRooms(m_fdm, column(m_fdm, QStringLiteral("SELECT BFbm FROM TBFXf WHERE BFJz <= ? AND BFJz >= ?"), range));
        const QStringList openLineTags =
            column(m_fdm, QStringLiteral("SELECT DISTINCT fth FROM TLbxf WHERE ") + openLines, range);
        LockTags(m_fdm, openLineTags);
        // A bill modified meanwhile is settled anew today and so leaves the period.
        LockBills(m_fdm, column(m_fdm, QString::fromUtf8(ClearedBills), range));
        step();
        ClearingCarryForward carried(m_fdm, QString::fromUtf8(ClearedBills), range, from, to);
        step();
        const QString outliving = RefundOutliving(m_fdm, QString::fromUtf8(ClearedBills), range,
                                                  QStringLiteral("账单%1的消费已在账单%2中退单，请一并清理！"));
        if (!outliving.isEmpty()) return SettingsResult::Refused(outliving);
        step();
        if (DeleteOpenLinesWithTheirRefunds(m_fdm, openLineTags, openLines, range) != LineDeletion::Done)
            return SettingsResult::Refused(QStringLiteral("清理的时段内有未结账的消费已有退单，不能清理！"));
        step();
        // Everything that names a cleared bill goes with it, whenever it was written; rows of a
        // bill the period leaves stay, though written in the period (a modified bill is settled
        // anew and keeps its settled tags).
        for (const auto& [table, billColumn] : BillRows()) {
            m_fdm.Run(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                          .arg(QString::fromUtf8(table), QString::fromUtf8(billColumn), QString::fromUtf8(ClearedBills)),
                      range);
            step();
        }
        carried.DeleteCharges();
        step();
        // Then the bills, and the stays of the period checked out without one.
        for (const char* sql : {"DELETE FROM Jzzd WHERE jzsj <= ? AND jzsj >= ?", "DELETE FROM TBFXf WHERE BFJz <= ? AND BFJz >= ?",
                                "DELETE FROM BFXf WHERE BFJz <= ? AND BFJz >= ? AND COALESCE(BFzdh, '') = ''"}) {
            m_fdm.Run(QString::fromUtf8(sql), range);
            step();
        }
        carried.Write(m_who.OperatorCode, m_who.StationCode);
        WriteSystemLog(m_fdm, m_who.OperatorCode, entry, CleanUpCategory);
        step();
        return SettingsResult::Done(QStringLiteral("清除营业数据成功！"));
    }, QStringLiteral("清除营业数据失败！"));
    // A statement the operator stopped fails as stopped.
    if (!result.ok && shown.StopAsked()) return SettingsResult::Refused(ClearingStoppedText);
    return result;
}

SettingsResult MaintenanceService::CleanUpMember(const QString& deleteCard, const QString& resetCard, QString logText)
{
    if (!m_who.OperatorRights.xtcsh) return SettingsResult::Refused(NoRightText);
    const QString toDelete = deleteCard.trimmed();
    const QString toReset = resetCard.trimmed();
    const QString resetHash = toReset.isEmpty() ? QString() : HashPassword(DefaultCardPassword(m_fdm));
    return RunChange(m_fdm, [&] {
        QString entry = logText;  // afresh on each try
        const QString byCard = QStringLiteral("SELECT Id FROM hy WHERE hybh = ?");
        const QStringList deleted = toDelete.isEmpty() ? QStringList() : column(m_fdm, byCard, {toDelete});
        const QStringList reset = toReset.isEmpty() ? QStringList() : column(m_fdm, byCard, {toReset});
        // The member's open lines sit on guests' tags: they go with their refunds, under the tags' locks.
        const QStringList memberTags =
            deleted.isEmpty() ? QStringList()
                              : column(m_fdm, QStringLiteral("SELECT DISTINCT fth FROM TLbxf WHERE khbh = ?"), {deleted.first()});
        LockTags(m_fdm, memberTags);
        if (!deleted.isEmpty())
            LockBills(m_fdm, column(m_fdm, QStringLiteral("SELECT Zdh FROM Jzzd WHERE zdkhbh = ?"), {deleted.first()}));
        LockMembers(m_fdm, deleted + reset);
        if (!toDelete.isEmpty()) {
            entry += QStringLiteral("清理会员卡号为") + toDelete + QStringLiteral("的所有信息！");
            const QStringList ids = column(m_fdm, byCard, {toDelete});
            if (!ids.isEmpty()) {
                const QString id = ids.first();
                // As the clearing: a bill number carries its settle day, and today's would be drawn again.
                if (m_fdm.Scalar(QStringLiteral("SELECT COUNT(*) FROM Jzzd WHERE zdkhbh = ? AND jzsj >= ?"),
                                 {id, QDateTime(m_fdm.ServerNow().date(), QTime(0, 0))})
                        .toInt() > 0)
                    return SettingsResult::Refused(MemberBilledTodayText);
                const QString outliving = RefundOutliving(m_fdm, QStringLiteral("SELECT Zdh FROM Jzzd WHERE zdkhbh = ?"), {id},
                                                          QStringLiteral("账单%1的消费已在账单%2中退单，不能清理！"));
                if (!outliving.isEmpty()) return SettingsResult::Refused(outliving);
                // Everything that names one of the member's bills goes with it, as with a clearing.
                for (const auto& [table, billColumn] : BillRows())
                    m_fdm.Run(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT Zdh FROM Jzzd WHERE zdkhbh = ?)")
                                  .arg(QString::fromUtf8(table), QString::fromUtf8(billColumn)),
                              {id});
                if (DeleteOpenLinesWithTheirRefunds(m_fdm, memberTags, QStringLiteral("khbh = ?"), {id}) != LineDeletion::Done)
                    return SettingsResult::Refused(MemberRefundKeptText);
                for (const char* sql : {"DELETE FROM lbxf WHERE khbh = ?", "DELETE FROM Fkmx WHERE Fkkhbh = ?", "DELETE FROM Jzzd WHERE zdkhbh = ?",
                                        "DELETE FROM hycz WHERE CzHyId = ?", "DELETE FROM hy WHERE Id = ?",
                                        "DELETE FROM jfmx WHERE Hyid = ?"})
                    m_fdm.Run(QString::fromUtf8(sql), {id});
            }
        }
        if (!toReset.isEmpty()) {
            entry += QStringLiteral("清理会员卡号为") + toReset + QStringLiteral("的会员卡密码");
            m_fdm.Run(QStringLiteral("UPDATE hy SET hymm = ? WHERE hybh = ?"), {resetHash, toReset});
        }
        WriteSystemLog(m_fdm, m_who.OperatorCode, entry, CleanUpCategory);
        return SettingsResult::Done(QStringLiteral("清理成功！"));
    }, QStringLiteral("清理失败！"));
}

namespace {
const QString Separator = QStringLiteral("=====================================");

QString money(const QVariant& v) { return Money::fromVariant(v).toString(); }
QString when(const QVariant& v) { return dateTimeFromSql(v).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }
QString text(const QSqlQuery& q, int i) { return q.value(i).toString().trimmed(); }

// Orphans: top-ups of missing members, open lines on free tags, card payments of missing members.
const char* const OrphanTopUps = "FROM hycz WHERE NOT EXISTS (SELECT 1 FROM hy WHERE hy.Id = hycz.CzHyId)";
const char* const OnAFreeTag = "EXISTS (SELECT 1 FROM Sph WHERE Sph.Deskcode = TLbxf.fth AND Sph.Deskstatus = 0)";
const char* const OrphanCardPayments =
    "FROM Fkmx WHERE LENGTH(Fkkhbh) > 1 AND fkcode IN ('hyk', 'ck') AND NOT EXISTS (SELECT 1 FROM hy WHERE hy.Id = Fkmx.Fkkhbh)";
}  // namespace

CorrectionResult MaintenanceService::Correct(const QDateTime& localNow)
{
    CorrectionResult result;
    if (!m_who.OperatorRights.xtcssz) {
        result.message = NoRightText;
        return result;
    }
    QStringList memo;
    QString refusal;
    const TxResult tx = m_fdm.Transaction([&] {
        memo = {LogStart(QStringLiteral("进行数据校正！"))};
        const QStringList freeTags = column(m_fdm, QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskstatus = 0"));
        LockTags(m_fdm, freeTags);
        memo << QStringLiteral("会员充值信息校正过程中,请等待.........");
        QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT Czdh, CzHyId, Czssje, Czczje, czcs, CzUser, CzCreated ") + QString::fromUtf8(OrphanTopUps));
        while (q.next())
            memo << QStringLiteral("充值单%1 id%2实收%3充值%4次数%5收银员%6时间%7无会员信息被清除！")
                        .arg(text(q, 0), text(q, 1), money(q.value(2)), money(q.value(3)), text(q, 4), text(q, 5), when(q.value(6)));
        m_fdm.Run(QStringLiteral("DELETE ") + QString::fromUtf8(OrphanTopUps));
        memo << Separator << QStringLiteral("空闲手牌消费校正过程中,请等待.........");
        q = m_fdm.Run(QStringLiteral("SELECT fth, xmbm, xmmc, xssl, xfje, Users, xfsj FROM TLbxf WHERE ") + QString::fromUtf8(OnAFreeTag));
        while (q.next())
            memo << QStringLiteral("手牌%1 项目%2%3数量%4金额%5收银员%6时间%7的消费信息被清除！")
                        .arg(text(q, 0), text(q, 1), text(q, 2), Quantity::fromVariant(q.value(3)).toString(), money(q.value(4)),
                             text(q, 5), when(q.value(6)));
        if (DeleteOpenLinesWithTheirRefunds(m_fdm, freeTags, QString::fromUtf8(OnAFreeTag), {}) != LineDeletion::Done) {
            refusal = FreeTagRefundKeptText;
            throw DbError(refusal);
        }
        memo << Separator << QStringLiteral("关于会员付款的收银明细校正过程中,请等待.........");
        q = m_fdm.Run(QStringLiteral("SELECT fkZdh, Fkkhbh, fkmc, fkje, Users, Created ") + QString::fromUtf8(OrphanCardPayments));
        while (q.next())
            memo << QStringLiteral("收银明细%1 id%2%3付款%4收银员%5时间%6无会员信息被清除！")
                        .arg(text(q, 0), text(q, 1), text(q, 2), money(q.value(3)), text(q, 4), when(q.value(5)));
        m_fdm.Run(QStringLiteral("DELETE ") + QString::fromUtf8(OrphanCardPayments));
        memo << Separator;
        WriteSystemLog(m_fdm, m_who.OperatorCode, QStringLiteral("系统自动校正数据"), CleanUpCategory);
    });
    result.memo = memo;
    if (!tx) {
        result.message = refusal.isEmpty() ? QStringLiteral("数据校正失败！") : refusal;
        if (refusal.isEmpty()) result.error = tx.error;
        return result;
    }
    result.ok = true;
    result.message = QStringLiteral("数据校正成功！");
    const QString folder = m_fdm.ExeDir + QStringLiteral("LOG");
    const QString file = folder + u'/' + localNow.toString(QStringLiteral("yy年MM月dd日hh点mm分ss秒")) + QStringLiteral("的校正日志.txt");
    // The memo names members and their payments: owner-only, as the backups.
    QSaveFile out(file);
    if (MakePrivatePath(folder) && MakeOwnerOnly(folder) && out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        out.write((memo.join(u'\n') + u'\n').toUtf8());
        if (out.commit() && MakeOwnerOnly(file)) result.logFile = file;
    }
    return result;
}
