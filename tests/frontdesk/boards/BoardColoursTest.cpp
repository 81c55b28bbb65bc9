/*
 * Checks the helpers that turn status codes and head counts into the colours and texts of the
 * boards. They are called directly with literal values, without a database or a window, so the
 * expected results depend only on the arguments.
 */
#include "boards/StatusColours.h"
#include "boards/TagBoardData.h"
#include <gtest/gtest.h>

TEST(BoardColoursTest, WindowsColourNumbersAreBlueGreenRed)
{
    // The lowest byte is red and the highest is blue: 0xFFAA86 gives red 0x86, green 0xAA, blue
    // 0xFF.
    EXPECT_EQ(ColourFromBgr(0xFFAA86), QColor(0x86, 0xAA, 0xFF));
    EXPECT_EQ(StatusColours.InUse, QColor(0xF3, 0x45, 0x8D));
    EXPECT_EQ(StatusColours.Locked, QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(StatusColours.Held, QColor(0x80, 0x00, 0x00));
    EXPECT_EQ(StatusColours.Special, QColor(0xFF, 0x80, 0x00));
    EXPECT_EQ(StatusColours.BusyElsewhere, QColor(0x80, 0x00, 0x80));
}

TEST(BoardColoursTest, TagStatusesAndRoomStatesPickTheirColour)
{
    // Tag statuses are text. "3" and the empty string have no colour of their own and fall back to
    // Free.
    const std::pair<const char*, QColor> tags[] = {
        {"0", StatusColours.Free}, {"1", StatusColours.InUse}, {"2", StatusColours.Locked},
        {"4", StatusColours.Held}, {"3", StatusColours.Free},  {"", StatusColours.Free},
    };
    for (const auto& [status, colour] : tags) EXPECT_EQ(TagStatusColour(QString::fromLatin1(status)), colour) << status;

    // Room states are numbers with their own meaning: 2 is BusyElsewhere here but Locked for a
    // tag. 3 and 9 fall back to Free.
    const std::pair<int, QColor> rooms[] = {
        {0, StatusColours.Free},    {1, StatusColours.InUse},  {2, StatusColours.BusyElsewhere},
        {3, StatusColours.Free},    {4, StatusColours.Repair}, {5, StatusColours.Dirty},
        {6, StatusColours.Booked},  {7, StatusColours.Special}, {9, StatusColours.Free},
    };
    for (const auto& [state, colour] : rooms) EXPECT_EQ(RoomStateColour(state), colour) << state;
}

TEST(BoardColoursTest, HeadCountLineDropsTheWordTagAndTheLastSemicolon)
{
    TagHeadCounts counts;
    counts.InHouse = {{QStringLiteral("男宾手牌"), 3}, {QStringLiteral("女宾手牌"), 1}};
    counts.LeftThisShift = {{QStringLiteral("男宾手牌"), 2}};
    // The total adds both groups: 3 + 1 in house and 2 gone make 6.
    EXPECT_EQ(HeadCountText(counts), QStringLiteral("在店共:4位[男宾3;女宾1] 本班离店:2位[男宾2] 总计:[消费+离店]6位"));
    EXPECT_EQ(HeadCountText({}), QStringLiteral("在店共:0位[] 本班离店:0位[] 总计:[消费+离店]0位"));
}

TEST(BoardColoursTest, KindTabCaptionsCountOtherKindsOnlyInTheFirstTab)
{
    const QStringList captions =
        KindTabCaptions({{QStringLiteral("男宾手牌"), 12}, {QStringLiteral("其他"), 5}, {QStringLiteral("特殊手牌"), 1}});
    ASSERT_EQ(captions.size(), TagKindTabs.size());
    // 12 + 5 + 1 = 18, so the 5 of the kind without a tab are still counted here. A kind with no
    // count gets a caption without brackets, as the third tab shows.
    EXPECT_EQ(captions[0], QStringLiteral("所有手牌F5(18)"));
    EXPECT_EQ(captions[1], QStringLiteral("男宾手牌(12)"));
    EXPECT_EQ(captions[2], QStringLiteral("女宾手牌"));
    EXPECT_EQ(captions[6], QStringLiteral("特殊手牌(1)"));
}
