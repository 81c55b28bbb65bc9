#include "support/ProgramFolder.h"
#include "support/SlipLayout.h"
#include "slips/SlipJobs.h"
#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

namespace {
SlipRow Row(std::initializer_list<std::pair<QString, QString>> values)
{
    SlipRow row;
    for (const auto& [k, v] : values) row.set(k, v);
    return row;
}

// Every slip of the module with the widest figures a front desk sees: five-digit amounts,
// signed as well as unsigned, long item names, quantities with their unit.
QList<SlipJob> WidestSlips(const QString& paper, const QString& amount)
{
    StationPrinting station = StationPrinting::fromRow(
        Row({{"Sy_bt1", "碧水温泉洗浴中心"}, {"Sy_bt2", "欢迎光临"}, {"Sy_wz1", "谢谢惠顾"}, {"Shoe_bt1", "鞋吧"}, {"KF_bt1", "客房部"}}));
    station.paper = station.roomPaper = paper;
    const SlipRow line = Row({{"sph", "A1088"}, {"xmmc", "豪华洗浴套餐（含自助餐）"}, {"xsdw", "小时"}, {"sl", "12.5"},
                              {"ys", amount}, {"sf", amount}, {"dqzt", "[留]"}, {"zdsp", "A1088"}});
    const SlipDataset lines{{line, line}, {}, {}, {}};
    const SlipDataset payments{{Row({{"fkmc", "会员卡支付"}, {"je", amount}})}, {}, {}, {}};
    const SlipDataset member{{Row({{"hyxm", "欧阳文华"}, {"CardNum", "880012345678"}, {"czje", amount}, {"dqjf", "1234567"},
                                   {"xfcs", "999"}})},
                             {}, {}, {}};
    const SlipDataset topUp{{Row({{"Czdh", "C2403050001"}, {"Czssje", amount}, {"Czczje", amount}})}, {}, {}, {}};
    const SlipDataset transfer{{Row({{"Fth", "A1088"}, {"xmmc", "豪华洗浴套餐（含自助餐）"}, {"xmbm", "X001"}, {"sl", "12.5"},
                                     {"je", amount}, {"zzlsh", "Z2403050001"}})},
                               {}, {}, {}};
    const CheckoutBillSlip bill{"2403050007", "A1088", "2024-03-05 21:07:09", amount, amount, amount, amount, "金卡九折",
                                "结账单", amount, amount, "1234567", "2024-03-05 18:30:00", "老客户"};
    const SlipRow stay = Row({{"BFid", "1234567"}, {"BFCzy", "A01"}, {"KFsj", "2024-03-05 09:05:00"}, {"Bfsph", "A1088"},
                              {"BFbm", "8001"}, {"BFLB_mc", "豪华包房"}, {"BFFwGh", "F12"}});
    const QDateTime now(QDate(2024, 3, 5), QTime(21, 7, 9));
    return {BuildCheckoutBill(station, "A01", bill, lines, payments, member),
            BuildTopUpSlip(station, "A01", "C2403050001", "2024-03-05 10:00:00", "会员充值", topUp, member),
            BuildWithdrawSlip(station, "A01", "Q2403050001", "2024-03-05 11:00:00", amount, member),
            BuildUnsettledBill(station, lines),
            BuildRoomOpenSlip(station, stay),
            BuildShoeMatchList(station, "A01", now, {{"A1088", "男宾手牌", 1}, {"A1089", "男宾手牌", 1}}, false),
            BuildTransferBill(station, "A01", "2024-03-05 20:00:00", transfer),
            BuildShoeSlip(station, "A01", "2403050007", "2024-03-05 21:07:09", {"SHOE1", {"A1088", "A1089"}})};
}
}  // namespace

// Amounts print whole on every template and paper width: a number cell keeps to one line, no
// number is broken across lines and nothing runs past the paper's edge.
TEST(SlipLayoutTest, NumbersNeverBreakOnAnyTemplateOrPaper)
{
    QSet<QString> rendered;
    for (const char* paper : {"58", "76", "80", ""}) {
        for (const char* amount : {"12345.67", "-12345.67"}) {
            for (const SlipJob& job : WidestSlips(QString::fromUtf8(paper), QString::fromUtf8(amount))) {
                QString error;
                const std::optional<RenderedSlip> slip = RenderSlipJob(job, BuiltProgramFolder(), &error);
                ASSERT_TRUE(slip.has_value()) << error.toStdString();
                const QStringList faults = SlipLayoutFaults(*slip);
                EXPECT_TRUE(faults.isEmpty()) << job.templateFile.toStdString() << " on paper \"" << paper << "\":\n"
                                              << faults.join(u'\n').toStdString();
                rendered << job.templateFile;
            }
        }
    }
    // The shift report (换班管理), the deposit slip (押金单) and the room history (客房开房历史) are
    // built by the front desk and laid out by its own tests, the business summary (营业综合分类统计)
    // by the back office's.
    QStringList files = QDir(BuiltProgramFolder() + QStringLiteral("Report")).entryList({"*.qtpl"});
    for (const QString& file : files) {
        const QString name = file.chopped(SlipTemplateExtension.size());
        const bool elsewhere = name == QStringLiteral("换班管理") || name.startsWith(QStringLiteral("押金单")) ||
                               name == QStringLiteral("客房开房历史") || name == QStringLiteral("营业综合分类统计");
        if (!elsewhere) { EXPECT_TRUE(rendered.contains(name)) << name.toStdString() << " not laid out"; }
    }
}
