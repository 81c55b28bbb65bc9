/*
 * Exercises CheckRoomOpening against a real database, asking what message and form field it
 * reports for a given opening request. A fully filled request is broken one way at a time, and the
 * reply must name that fault. The station's Syd row decides whether voucher, staff and guest
 * details are asked for, while the tags named in the rows are looked up with or without such a
 * row. SiteBuilder writes the rules and staff first, because the check reads them from the
 * database.
 */
#include "../RoomFixture.h"
#include "rooms/RoomOpeningCheck.h"
#include "support/SiteBuilder.h"
#include <functional>

namespace {

using RoomOpeningCheckTest = RoomTest;
DB_TEST_SUITE(RoomOpeningCheckTest);

TEST_P(RoomOpeningCheckTest, StationRulesStagesAndTagsAreCheckedInTheFormsOrder)
{
    // The row must bear the code of the fixture's station, S01; for a station without a Syd row
    // the voucher, staff and guest checks do not apply.
    SiteBuilder(*fdm).Row("Syd", {{"Sydbm", "S01"}, {"sy_Bfdh", 1}, {"sy_Bfgh", 1}, {"sy_Bfkh", 1}}).Staff("07", "JS");
    RoomOpeningRequest good = request({QStringLiteral("101:101"), QStringLiteral("205:205")}, QStringLiteral("S3"));
    good.voucher = QStringLiteral("V1");
    // The blanks are deliberate: the "ok" case passes with them, so the number has to be trimmed
    // before 07 is looked up.
    good.staffNumber = QStringLiteral(" 07 ");
    good.guestName = QStringLiteral("张三");
    good.idKind = QStringLiteral("身份证");
    good.idNumber = QStringLiteral("110");
    good.telephone = QStringLiteral("139");
    good.stage2 = true;

    using F = RoomOpeningCheck::Field;
    // An empty message stands for a request that passes. F::None also goes with a missing tag, so
    // the field alone does not tell success from refusal.
    struct Case { const char* what; std::function<void(RoomOpeningRequest&)> change; const char* message; F field; };
    const Case cases[] = {
        {"ok", [](RoomOpeningRequest&) {}, "", F::None},
        {"no voucher", [](RoomOpeningRequest& r) { r.voucher = QStringLiteral(" "); }, "单据编号不能为空,请输入！", F::Voucher},
        {"no staff", [](RoomOpeningRequest& r) { r.staffNumber.clear(); }, "服务工号不能为空,请输入！", F::ServiceStaff},
        {"unknown staff", [](RoomOpeningRequest& r) { r.staffNumber = QStringLiteral("99"); }, "该工号不存在,请重新输入！",
         F::ServiceStaff},
        {"no guest", [](RoomOpeningRequest& r) { r.guestName.clear(); }, "客户姓名不能为空,请输入！", F::GuestName},
        {"no ID kind", [](RoomOpeningRequest& r) { r.idKind.clear(); }, "证件类型不能为空,请输入！", F::IdKind},
        {"no ID number", [](RoomOpeningRequest& r) { r.idNumber.clear(); }, "证件号码不能为空,请输入！", F::IdNumber},
        {"no telephone", [](RoomOpeningRequest& r) { r.telephone.clear(); }, "客户电话不能为空,请输入！", F::Telephone},
        {"no stage", [](RoomOpeningRequest& r) { r.stage2 = false; }, "请选择有效的计费方式！", F::Stage},
        {"missing tag in a further row",
         [](RoomOpeningRequest& r) { r.rows.append({QStringLiteral("G9"), QString()}); }, "G9手牌不存在，不能开房！", F::None},
        {"voucher before a missing tag",
         [](RoomOpeningRequest& r) {
             // Two faults at once show the order: the voucher is reported, so the form's fields
             // are checked before the tags.
             r.voucher.clear();
             r.rows.first().tag = QStringLiteral("G9");
         },
         "单据编号不能为空,请输入！", F::Voucher},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps an earlier fault from hiding the one under test.
        RoomOpeningRequest r = good;
        c.change(r);
        const RoomOpeningCheck check = CheckRoomOpening(*fdm, station.StationCode, r, true);
        EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(check.field, c.field) << c.what;
        // An empty and an unknown staff number share F::ServiceStaff, and this flag tells them
        // apart. The std::string makes it a comparison of text instead of pointers.
        EXPECT_EQ(check.unknownStaff, std::string(c.what) == "unknown staff") << c.what;
    }
    // Without the stage boxes on the form no stage is asked for.
    RoomOpeningRequest noStage = good;
    noStage.stage2 = false;
    EXPECT_TRUE(CheckRoomOpening(*fdm, station.StationCode, noStage, false).ok());
}

TEST_P(RoomOpeningCheckTest, AStationWithoutRulesAsksOnlyForExistingTags)
{
    // The rules belong to S02, so the same bare request passes at the fixture's station and is
    // refused at S02.
    SiteBuilder(*fdm).Row("Syd", {{"Sydbm", "S02"}, {"sy_Bfdh", 1}, {"sy_Bfgh", 1}, {"sy_Bfkh", 1}});
    const RoomOpeningRequest bare = request({QStringLiteral("101:101")});
    EXPECT_TRUE(CheckRoomOpening(*fdm, station.StationCode, bare, false).ok());  // S01 has no Syd row
    EXPECT_EQ(CheckRoomOpening(*fdm, QStringLiteral("S02"), bare, false).message, "单据编号不能为空,请输入！");
    // Even with no rules for the station, a row whose tag does not exist is refused.
    EXPECT_EQ(CheckRoomOpening(*fdm, station.StationCode, request({QStringLiteral("401:401")}), false).message,
              "401手牌不存在，不能开房！");
}

}  // namespace
