/*
 * Seeds one tag group into a benchmark's database and builds the requests that bill and settle it.
 * OpenSeeded writes the group in one transaction and ends by copying its lines into the table
 * SeedLines. ReopenGroup restores the lines from that copy, so it works only on a database that
 * OpenSeeded filled. The requests name the seeded rows by fixed codes (T00, M1, J01's lines, the
 * level and the area 01), so a change to the seed must be followed there.
 */
#include "BillBenchData.h"
#include "GrownSite.h"
#include "booking/ConsumptionLine.h"
#include "schema/Tables.h"

namespace billbench {
namespace {
const QString SeedLines = QStringLiteral("SeedLines");

QString ItemCode(int i) { return QStringLiteral("I%1").arg(i, 2, 10, QChar(u'0')); }

// Shared by the seed and ReopenGroup, so that the deposit comes back exactly as it was first
// written.
void addDeposit(TFdm& fdm)
{
    fdm.Run(QStringLiteral("INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_je, Yfk_Zdh) VALUES ('D1', ?, 100, '*')"), {TagCode(3)});
}

bool seed(TFdm& fdm)
{
    return fdm.Transaction([&] {
        fdm.Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES ('K1', '类一', 'XMFL'), ('K2', '类二', 'XMFL')"));
        // Odd items go to K1 with a '%' rule of 20, even ones to K2 with a '元' rule of 15. Prices
        // rise by one yuan: I03 costs 13.00. Only I00 has xmjc set.
        for (int i = 0; i < ItemCount; ++i)
            fdm.Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, xmlb, xmxsj, xmjc, jstcfs, jstc) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {ItemCode(i), ItemCode(i), i % 2 ? QStringLiteral("K1") : QStringLiteral("K2"),
                     Money::fromYuan(10 + i).toVariant(), i == 0 ? 1 : 0,
                     i % 2 ? QStringLiteral("%") : QStringLiteral("元"), i % 2 ? 20 : 15});
        fdm.Run(QStringLiteral("INSERT INTO ygzl (yggh, ygxm) VALUES ('J01', '技师一')"));
        for (int i = 0; i < TagCount; ++i)
            fdm.Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskstatus, DeskDepart, Deskzsp, sptip) VALUES (?, 1, '01', ?, ?)"),
                    {TagCode(i), TagCode(0), i % 5 ? QString() : QStringLiteral("提示")});
        fdm.Run(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, djLb) VALUES (?, '金卡', 'VIP')"), {QLatin1String(LevelCode)});
        // Starts at 1, so I00 has no entry in the level and is billed beside items that have one.
        for (int i = 1; i < ItemCount; ++i)
            fdm.Run(QStringLiteral("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl, xmhyj) VALUES (?, ?, ?, ?, ?)"),
                    {QLatin1String(LevelCode), ItemCode(i), i % 2 ? QStringLiteral("折") : QStringLiteral("价"), QStringLiteral("0.85"),
                     Money::fromYuan(8).toVariant()});
        // ReopenGroup does not restore this row, so whatever a settle changes in it stays for the
        // next one.
        fdm.Run(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, Status, hyfl, hydj, czje, Ktz, kjf, xfcs, DayUse, dqjf, xfze) "
                               "VALUES ('M1', 'M1', '张三', 'KY', 'CZ', ?, 100000000, 0, 1, 1000000, 0, 0, 0)"),
                {QLatin1String(LevelCode)});
        addDeposit(fdm);
        fdm.Run(QStringLiteral("INSERT INTO xtcs (code, Intvalue) VALUES ('USEYZK', 5)"));
        for (int i = 0; i < LineCount; ++i) {
            ConsumptionLine line = ConsumptionLine::Booked();
            line.Pkid = QStringLiteral("2601010%1").arg(i, 3, 10, QChar(u'0'));
            line.fth = TagCode(i % TagCount);
            line.xfhb = TagCode(0);
            line.xmbm = line.xmmc = ItemCode(i % ItemCount);
            line.xsdj = line.dqdj = Money::fromYuan(10 + i % ItemCount);
            line.xssl = Quantity::fromInt(1 + i % 3);
            line.xfje = *line.xsdj * *line.xssl;
            line.xmzs = i % 17 == 0;
            line.jsgh = i % 2 ? QStringLiteral("J01") : QString();
            line.xfsj = QDateTime(QDate(2026, 1, 1), QTime(10, 0)).addSecs(i);
            InsertConsumptionLine(fdm, line);
        }
        // A copy of the lines to reopen the group with after a settle.
        CreateScratchLineTable(fdm, SeedLines);
        // The condition keeps out the open lines of other groups, which the grown site's busy day
        // has in the same table.
        fdm.Run(copyRowsSql(ConsumptionLineTable(), SeedLines, QStringLiteral("TLbxf"), QStringLiteral("xfhb = ?")), {TagCode(0)});
    }).ok;
}
}  // namespace

QString TagCode(int i) { return QStringLiteral("T%1").arg(i, 2, 10, QChar(u'0')); }

std::unique_ptr<BenchDatabase> OpenSeeded(benchmark::State& state, DbKind kind, bool grown)
{
    auto db = grownsite::Open(state, kind, grown);
    if (!db) return nullptr;
    if (!seed(db->fdm())) {
        state.SkipWithError("seeding failed");
        return nullptr;
    }
    return db;
}

void ReopenGroup(TFdm& fdm)
{
    const TxResult tx = fdm.Transaction([&] {
        // Only the group's own rows: on the grown site the busy day's tags stay as they are.
        fdm.Run(QStringLiteral("UPDATE Sph SET Deskstatus = 1, Deskzsp = ? WHERE Deskcode >= ? AND Deskcode <= ?"),
                {TagCode(0), TagCode(0), TagCode(TagCount - 1)});
        // Lines still open are removed before the copy, which would otherwise put a second set
        // beside them.
        fdm.Run(QStringLiteral("DELETE FROM TLbxf WHERE xfhb = ?"), {TagCode(0)});
        fdm.Run(copyRowsSql(ConsumptionLineTable(), QStringLiteral("TLbxf"), SeedLines));
        // Deleted first, so that the deposit is there once whether or not the settle took it away.
        fdm.Run(QStringLiteral("DELETE FROM BFYfk WHERE Yfk_id = 'D1'"));
        addDeposit(fdm);
    });
    // Thrown rather than returned, so that no further step is timed on a group that was not put
    // back.
    if (!tx.ok) throw DbError(tx.error);
}

BillRequest BillOfGroup()
{
    BillRequest r;
    r.groupMainTag = TagCode(0);
    r.schemeCode = QLatin1String(LevelCode);
    r.memberId = QStringLiteral("M1");
    r.areaCode = QStringLiteral("01");
    return r;
}

BillPayments PaymentsOfGroup(Money balance)
{
    BillPayments p;
    p.memberId = QStringLiteral("M1");
    p.memberName = QStringLiteral("张三");
    p.amounts[Tender::MemberCard] = Money::fromYuan(500);
    p.slotNames[Tender::MemberCard] = QStringLiteral("会员储值卡");
    // Card and cash make up the balance exactly: 1200.00 gives 500.00 and 700.00. A balance below
    // 500.00 would make the cash negative.
    p.cash = balance - Money::fromYuan(500);
    p.operatorCode = QStringLiteral("Admin");
    p.stationCode = QStringLiteral("001");
    p.pointsEnabled = true;
    p.moneyPerPoint = 10;
    return p;
}

SettleRequest SettleOfGroup(const CheckoutBill& bill)
{
    SettleRequest r;
    // Assigns only the BillPayments part of the request; the settle's own fields are filled in
    // below.
    static_cast<BillPayments&>(r) = PaymentsOfGroup(bill.balance);
    r.bill = bill;
    r.groupMainTag = r.checkoutTag = TagCode(0);
    r.scratchTableName = QStringLiteral("LsBench");
    return r;
}

void WriteOutLog(TFdm& fdm)
{
    // RESTART also waits until no reader uses the log, so that the next write begins it from the
    // start. On PostgreSQL the call does nothing.
    if (fdm.Dialect().kind() == DbKind::Sqlite) fdm.Run(QStringLiteral("PRAGMA wal_checkpoint(RESTART)"));
}
}  // namespace billbench
