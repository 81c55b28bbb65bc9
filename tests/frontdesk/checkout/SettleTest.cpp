/*
 * Runs whole settles against a test database and checks both the answer given to the cashier and
 * the rows left behind: bill header, payments, lines, tags, deposits, member card and customer
 * account. The usual path is to book lines, build a bill, turn it into a request with settleOf,
 * change its payments and pass it to Settle. The order matters, because a settle compares the
 * group with the bill it was built from and refuses one that has changed since. Further tests put
 * a second connection or thread between these steps, or release the tags without a bill.
 */
#include "../CheckoutFixture.h"
#include "checkout/Settle.h"
#include "members/MemberTopUp.h"
#include "orders/OrderLines.h"
#include "slips/SlipSource.h"
#include "support/SqliteStatements.h"
#include <QThread>
#include <QSqlDriver>
#include <QSqlRecord>
#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace {
Money yuan(const char* text) { return Money::fromString(QString::fromUtf8(text)); }

QString u8(const char* text) { return QString::fromUtf8(text); }
class SettleTest : public CheckoutTest {
protected:
    // Reads the group as it stands now, so it has to come after the lines, deposits and tags a
    // test needs; anything booked later makes the settle refuse this bill.
    CheckoutBill build(const QString& group = QStringLiteral("G1")) { return BuildBill(*fdm, request(group)); }

    // The member starts with the counters DayUse, dqjf and xfze at zero, so that a test can
    // compare them after a settle directly with what that settle should have added.
    void addMember(const QString& id, const char* balance, bool overdraft = false, bool earnsPoints = true,
                   int usesLeft = 0) const
    {
        fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, Status, hyfl, czje, Ktz, kjf, xfcs, DayUse, dqjf, xfze) "
                                "VALUES (?, ?, ?, 'KY', 'CZ', ?, ?, ?, ?, 0, 0, 0)"),
                 {id, id, u8("张三"), yuan(balance).toVariant(), overdraft ? 1 : 0, earnsPoints ? 1 : 0, usesLeft});
    }
    // G1's eighty-eight yuan booked and settled with member card M1, which holds balance.
    SettleRequest settleWithCard(const char* balance, const char* onCard, const char* inCash)
    {
        // The lines are booked before build() reads them, and the two amounts given must add up to
        // 88.00 for the settle to accept them, for example 50.00 on the card and 38.00 in cash.
        bookEightyEight();
        addMember(QStringLiteral("M1"), balance);
        SettleRequest r = settleOf(build());
        r.memberId = QStringLiteral("M1");
        r.amounts[Tender::MemberCard] = yuan(onCard);
        r.cash = yuan(inCash);
        return r;
    }
    // Each station builds its group's bill on its own connection and thread, then both settle
    // at the same moment, paying 50.00 with the card M1 and the rest in cash.
    std::array<SettleResult, 2> settleAtOnce(const std::array<QString, 2>& groups)
    {
        // Each thread writes only the element of its own index, and the array is read after both
        // joins, so the results need no lock.
        std::array<SettleResult, 2> results;
        std::array<std::thread, 2> stations;
        std::atomic<int> ready{0};
        for (int i = 0; i < 2; ++i) {
            stations[i] = std::thread([&, i] {
                // The connection is opened inside the thread that uses it, because a Qt database
                // connection may only be used from the thread that created it.
                TFdm station(exeDir());
                const bool connected = station.Connect();
                SettleRequest r;
                if (connected) {
                    r = settleOf(BuildBill(station, request(groups[i])), groups[i]);
                    r.memberId = QStringLiteral("M1");
                    r.amounts[Tender::MemberCard] = yuan("50.00");
                    // Cash is whatever the card leaves: 88.00 - 50.00 = 38.00 for G1, and nothing
                    // for a group that owes exactly 50.00.
                    r.cash = r.bill.balance - yuan("50.00");
                }
                // Counted up also when the connection failed; otherwise the other station would
                // wait in the loop below for ever. Both bills are built by the time the count
                // reaches 2, so neither settle can finish before the other station has read its
                // group.
                ++ready;
                while (ready.load() < 2) std::this_thread::yield();
                if (connected) results[i] = Settle(station).Run(r);
            });
        }
        // A std::thread that is still joinable when destroyed ends the program, so both are joined
        // before the array goes out of scope.
        for (std::thread& t : stations) t.join();
        return results;
    }
};

TEST_P(SettleTest, CashSettlesTheWholeGroupAndFreesItsTags)
{
    bookEightyEight();
    SettleRequest r = settleOf(build());
    r.cash = yuan("88.00");  // 100 tendered, 12 change
    const SettleResult result = Settle(*fdm).Run(r);
    ASSERT_TRUE(result.ok) << result.message.toStdString();

    // The number is the server's day as yyMMdd followed by a four-digit serial, which starts at
    // 0000 for the first bill of the day.
    EXPECT_EQ(result.billNumber, fdm->ServerNow().toString(QStringLiteral("yyMMdd")) + QStringLiteral("0000"));
    EXPECT_EQ(payments(result.billNumber), QStringList{u8("现金=88.00")});
    QSqlQuery header = fdm->Run(QStringLiteral("SELECT syje, xfje, zsp, lhsp, jbbc FROM Jzzd WHERE Zdh = ?"), {result.billNumber});
    ASSERT_TRUE(header.next());
    EXPECT_EQ(Money::fromVariant(header.value(0)), yuan("88.00"));
    EXPECT_EQ(Money::fromVariant(header.value(1)), yuan("88.00"));
    EXPECT_EQ(header.value(2).toString().trimmed(), QStringLiteral("G1"));
    // The group's tags are stored in one text with bars around each, so G1 and G2 become |G1||G2|,
    // while the column before holds the main tag alone.
    EXPECT_EQ(header.value(3).toString().trimmed(), QStringLiteral("|G1||G2|"));
    EXPECT_EQ(header.value(4).toString().trimmed(), QStringLiteral("*"));

    // The lines are moved, not copied: none is left open and both are found under the bill number.
    // The two tags are recorded for the bill as well.
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(count(QStringLiteral("lbxf"), QStringLiteral("JZdh = ?"), {result.billNumber}), 2);
    EXPECT_EQ(count(QStringLiteral("JzSph"), QStringLiteral("spzdh = ?"), {result.billNumber}), 2);
    for (const QString& tag : {QStringLiteral("G1"), QStringLiteral("G2")}) {
        EXPECT_EQ(tagRow(tag).value(QStringLiteral("Deskstatus")).toInt(), 0) << tag.toStdString();
        // A freed tag is its own main tag again, so G2 no longer hangs under G1 when it is next
        // issued.
        EXPECT_EQ(mainOf(tag), tag);
    }
    // The next bill of the day goes one above the highest, also above one written by other means.
    const QString day = fdm->ServerNow().toString(QStringLiteral("yyMMdd"));
    fdm->Run(QStringLiteral("INSERT INTO Jzzd (Zdh, jbbc) VALUES (?, '*')"), {day + QStringLiteral("0050")});
    addLine(QStringLiteral("A01"), QStringLiteral("A01"), QStringLiteral("MP01"), "38.00", "1");
    issue(QStringLiteral("A01"), QStringLiteral("A01"));
    // settleOf already pays the balance in cash, so a request needs no further payment when the
    // test is about something else.
    const SettleResult next = Settle(*fdm).Run(settleOf(build(QStringLiteral("A01")), QStringLiteral("A01")));
    ASSERT_TRUE(next.ok);
    // The serial 0050 was written without a settle, and the answer 0051 shows that the next number
    // comes from the bills present rather than from a count of two.
    EXPECT_EQ(next.billNumber, day + QStringLiteral("0051"));
}

// Each settled line carries its bill, the settle's time and the member, the rest as it was
// booked; the slips read the lines from the scratch table as billed.
TEST_P(SettleTest, TheSettledLinesCarryTheBillTheTimeAndTheMember)
{
    SettleRequest r = settleWithCard("100.00", "88.00", "0.00");
    // The blanks around the name are deliberate: the lines below must hold it trimmed.
    r.memberName = u8(" 张三 ");
    const SettleResult result = Settle(*fdm).Run(r);
    ASSERT_TRUE(result.ok) << result.message.toStdString();

    QSqlQuery header = fdm->Run(QStringLiteral("SELECT zdxmjp, jzsj FROM Jzzd WHERE Zdh = ?"), {result.billNumber});
    ASSERT_TRUE(header.next());
    const QString pinyin = header.value(0).toString();
    EXPECT_FALSE(pinyin.trimmed().isEmpty());
    // The header's time is the reference for the lines, so the test does not depend on how long
    // the settle took.
    const QDateTime settled = dateTimeFromSql(header.value(1));
    QSqlQuery lines = fdm->Run(QStringLiteral("SELECT fth, xfhb, xmbm, xssl, JZdh, jzsj, rjxf, jbsj, jbbc, xmjp, khbh, khxm "
                                              "FROM lbxf WHERE JZdh = ? ORDER BY fth"),
                               {result.billNumber});
    QStringList booked;
    while (lines.next()) {
        booked << lines.value(0).toString().trimmed() + u'/' + lines.value(1).toString().trimmed() + u'/' +
                      lines.value(2).toString().trimmed() + u'/' + Quantity::fromVariant(lines.value(3)).toString();
        EXPECT_EQ(lines.value(4).toString(), result.billNumber);
        // Columns 5, 6 and 7 are jzsj, rjxf and jbsj; all three must hold the one time of the
        // header.
        for (int time : {5, 6, 7}) EXPECT_EQ(dateTimeFromSql(lines.value(time)), settled) << time;
        EXPECT_EQ(lines.value(8).toString(), QString());
        // A NULL would also read as an empty text, so this second check is needed to show that the
        // column holds an empty value and not NULL.
        EXPECT_FALSE(lines.value(8).isNull());
        EXPECT_EQ(lines.value(9).toString(), pinyin);
        EXPECT_EQ(lines.value(10).toString(), QStringLiteral("M1"));
        EXPECT_EQ(lines.value(11).toString(), u8("张三"));
    }
    // The line of G2 still names G1 as its group, which shows that freeing the tags did not
    // rewrite what was booked.
    EXPECT_EQ(booked, (QStringList{QStringLiteral("G1/G1/MP01/1.000"), QStringLiteral("G2/G1/YL01/2.000")}));
    // The lines have left the open table by now; the slips get both of them from the scratch
    // table.
    const SlipDataset slip = SqlSlipSource(*fdm).CheckoutLines(QString::fromLatin1(Scratch));
    EXPECT_EQ(slip.rows.size(), 2);
}

// A large group is settled in as many statements as a single tag: its tags are freed together
// (counted on SQLite, which runs the same statements as a server).
TEST_P(SettleTest, TheStatementsOfASettleDoNotGrowWithTheGroupsTags)
{
    const auto settledIn = [&](const QString& group) {
        SettleRequest r = settleOf(build(group), group);
        // The counter starts after the bill is built, so only the statements of the settle itself
        // are measured.
        const SqliteStatements statements(*fdm);
        const SettleResult result = Settle(*fdm).Run(r);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        return statements.value();
    };
    bookEightyEight();
    settledIn(QStringLiteral("G1"));  // the day's first bill starts the number series
    issue(QStringLiteral("A01"), QStringLiteral("A01"));
    addLine(QStringLiteral("A01"), QStringLiteral("A01"), QStringLiteral("MP01"), "38.00", "1");
    const qint64 oneTag = settledIn(QStringLiteral("A01"));
    // Four tags with one line each are put under G1. A settle that freed tags or moved lines one
    // by one would now need more statements than it did for A01 alone.
    for (const QString& tag : {QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("A01"), QStringLiteral("A02")}) {
        issue(tag, QStringLiteral("G1"));
        addLine(tag, QStringLiteral("G1"), QStringLiteral("MP01"), "38.00", "1");
    }
    EXPECT_EQ(settledIn(QStringLiteral("G1")), oneTag);
    for (const QString& tag : {QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("A01"), QStringLiteral("A02")})
        EXPECT_EQ(tagRow(tag).value(QStringLiteral("Deskstatus")).toInt(), 0) << tag.toStdString();
}

TEST_P(SettleTest, PaymentsAreWrittenPerMethodAndChargeTheMember)
{
    struct Case {
        const char* name;
        const char* deposit;  // on G1, or nullptr
        const char* cash;
        const char* card;
        QStringList expected;
        const char* balanceAfter;  // member's czje, from 100.00
    };
    // The three payments each cover the 88.00: cash alone, a deposit of 100.00 less 12.00 handed
    // back, and 38.00 in cash with 50.00 on the card. The last takes the card from 100.00 to
    // 50.00.
    const QList<Case> cases{
        {"cash only", nullptr, "88.00", "0", {u8("现金=88.00")}, "100.00"},
        {"deposit above the bill hands cash back", "100.00", "-12.00", "0", {u8("现金=-12.00")}, "100.00"},
        {"card and cash", nullptr, "38.00", "50.00", {u8("现金=38.00"), u8("会员储值卡=50.00")}, "50.00"},
    };
    int serial = 0;
    std::optional<qint64> statementsBesidesPoints;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("M%1").arg(++serial);
        fdm->Run(QStringLiteral("DELETE FROM TLbxf"));
        // The settle of the case before has freed both tags, so they are issued to the group again
        // before new lines are booked.
        issue(QStringLiteral("G1"), QStringLiteral("G1"));
        issue(QStringLiteral("G2"), QStringLiteral("G1"));
        bookEightyEight();
        // The deposit has to be there before build(), since it is part of the bill's balance:
        // 88.00 - 100.00 = -12.00.
        if (c.deposit) addDeposit(QStringLiteral("D%1").arg(serial), QStringLiteral("G1"), c.deposit, QStringLiteral("*"));
        addMember(id, "100.00");
        SettleRequest r = settleOf(build());
        r.memberId = id;
        r.memberName = u8("张三");
        r.cash = yuan(c.cash);
        r.amounts[Tender::MemberCard] = yuan(c.card);
        const SettleResult result = Settle(*fdm).Run(r);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(payments(result.billNumber), c.expected);
        const QSqlRecord m = member(id);
        EXPECT_EQ(Money::fromVariant(m.value(QStringLiteral("czje"))), yuan(c.balanceAfter));
        // Only the part paid with the card is added to xfze; the cash of the same bill leaves it
        // alone, so it ends at 50.00 and not at 88.00 in the mixed case.
        EXPECT_EQ(Money::fromVariant(m.value(QStringLiteral("xfze"))), yuan(c.card));
        // The stored value is compared with the server's clock taken to the day, so the time of
        // day plays no part.
        EXPECT_EQ(dateTimeFromSql(m.value(QStringLiteral("xfsj"))), fdm->ServerNow(QStringLiteral("yyyy-MM-dd")));
        if (c.deposit) {
            // A used deposit changes tables: it leaves the open ones and is kept under the number
            // of the bill that consumed it.
            EXPECT_EQ(count(QStringLiteral("BFYfk")), 0);
            EXPECT_EQ(count(QStringLiteral("Jz_BFyfk"), QStringLiteral("Yfk_Zdh = ?"), {result.billNumber}), 1);
        }
    }
}

TEST_P(SettleTest, RefusalsWriteNothing)
{
    bookEightyEight();
    addMember(QStringLiteral("M1"), "20.00");
    // M2 holds 500, more than the bill, so its refusal can only come from the status and not from
    // the balance.
    fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh, Status, hyfl, czje) VALUES ('M2', 'M2', 'GS', 'CZ', 500)"));
    // One bill serves all the cases. That works because a refusal must leave the group as it was;
    // a case that wrote something would spoil the ones after it.
    const CheckoutBill bill = build();
    struct Case {
        const char* name;
        std::function<void(SettleRequest&)> change;
        const char* message;
    };
    // Several cases add up to the right 88.00 so that one rule alone can refuse them: 38.00 +
    // 50.00 on a card holding 20.00, 98.00 - 10.00 with a negative slot, and 108.00 - 20.00 where
    // a voucher would be turned into cash.
    const QList<Case> cases{
        {"card above the balance", [](SettleRequest& r) { r.memberId = QStringLiteral("M1"); r.cash = yuan("38.00");
                                                          r.amounts[Tender::MemberCard] = yuan("50.00"); },
         "会员卡金额不足！"},
        {"card lost", [](SettleRequest& r) { r.memberId = QStringLiteral("M2"); }, "该卡已停用！"},
        {"member gone", [](SettleRequest& r) { r.memberId = QStringLiteral("M9"); }, "会员不存在！"},
        {"paid short", [](SettleRequest& r) { r.cash = yuan("87.99"); }, "付款金额不足！"},
        {"negative amount", [](SettleRequest& r) { r.cash = yuan("98.00"); r.amounts[Tender::Other1] = yuan("-10.00"); },
         "付款金额不能为负数！"},
        {"on account without a customer", [](SettleRequest& r) { r.cash = Money(); r.amounts[Tender::OnAccount] = yuan("88.00"); },
         "请选择挂账客户！"},
        {"card without a member", [](SettleRequest& r) { r.cash = Money(); r.amounts[Tender::MemberCard] = yuan("88.00"); },
         "请先刷会员卡！"},
        // A voucher above the bill is no cash to hand out.
        {"non-cash overpayment paid out as cash",
         [](SettleRequest& r) { r.cash = yuan("-20.00"); r.amounts[Tender::Other1] = yuan("108.00"); }, "付款金额有误！"},
        {"an amount no column holds",
         [](SettleRequest& r) { r.cash = Money(); r.amounts[Tender::Other1] = Money::fromCents(Money::MaxCents + 1); },
         "付款金额有误！"},
        {"amounts whose sum no column holds",
         [](SettleRequest& r) {
             // Each of the two amounts is at the limit but not above it; it is their sum that goes
             // beyond what a column can hold.
             r.amounts[Tender::Other1] = r.amounts[Tender::Other2] = Money::fromCents(Money::MaxCents);
         },
         "付款金额有误！"},
        {"an amount past the cap of what is typed",
         [](SettleRequest& r) { r.cash = Money(); r.amounts[Tender::Other1] = Money::fromCents(Money::EntryCapCents + 1); },
         "付款金额有误！"},
        {"cash past the cap of what is typed",
         [](SettleRequest& r) { r.cash = Money::fromCents(Money::EntryCapCents + 1); },
         "付款金额有误！"},
        {"amounts whose sum wraps round",
         [](SettleRequest& r) {
             // With every slot and the cash at the largest amount, a check made only on the
             // finished sum could be misled by an overflow, so the amounts have to be judged
             // before they are added.
             for (Money& m : r.amounts) m = Money::fromCents(Money::MaxCents);
             r.cash = Money::fromCents(Money::MaxCents);
         },
         "付款金额有误！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh request for each case, so that the payments changed by one case do not carry
        // over into the next.
        SettleRequest r = settleOf(bill);
        c.change(r);
        const SettleResult result = Settle(*fdm).Run(r);
        EXPECT_FALSE(result.ok);
        // The exact text tells which rule refused; checking only that the settle failed would let
        // a case pass for the wrong reason.
        EXPECT_EQ(result.message, u8(c.message));
        EXPECT_EQ(count(QStringLiteral("Jzzd")), 0);
        EXPECT_EQ(count(QStringLiteral("Fkmx")), 0);
        EXPECT_EQ(lineCount(), 2);
        EXPECT_EQ(Money::fromVariant(member(QStringLiteral("M1")).value(QStringLiteral("czje"))), yuan("20.00"));
        EXPECT_EQ(tagRow(QStringLiteral("G2")).value(QStringLiteral("Deskstatus")).toInt(), 1);
    }
    // An overdraft card may go below zero.
    fdm->Run(QStringLiteral("UPDATE hy SET Ktz = 1 WHERE Id = 'M1'"));
    SettleRequest r = settleOf(bill);
    r.memberId = QStringLiteral("M1");
    r.cash = yuan("38.00");
    r.amounts[Tender::MemberCard] = yuan("50.00");
    ASSERT_TRUE(Settle(*fdm).Run(r).ok);
    // The same 50.00 that was refused above now goes through, and the card ends at 20.00 - 50.00 =
    // -30.00.
    EXPECT_EQ(Money::fromVariant(member(QStringLiteral("M1")).value(QStringLiteral("czje"))), yuan("-30.00"));
}

TEST_P(SettleTest, CountCardAndPoints)
{
    struct Case {
        const char* name;
        const char* price;  // one line on G1
        bool earns;
        int moneyPerPoint;
        // Whole points, cut towards zero: 95.00 at 10 a point gives 9, and -95.00 gives -9 rather
        // than -10, so a refund takes back exactly what the purchase earned.
        qint64 points;
        int ledgerRows;
    };
    // The last two cases earn nothing for different reasons: the card does not take part, or the
    // money per point is 0, which must not be used as a divisor. Neither writes a ledger row.
    const QList<Case> cases{
        {"95 at 10 a point", "95.00", true, 10, 9, 1},
        {"a refund takes points back", "-95.00", true, 10, -9, 1},
        {"a card that earns none", "95.00", false, 10, 0, 0},
        {"no money per point", "95.00", true, 0, 0, 0},
    };
    int serial = 0;
    std::optional<qint64> statementsBesidesPoints;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("M%1").arg(++serial);
        fdm->Run(QStringLiteral("DELETE FROM TLbxf"));
        issue(QStringLiteral("G1"), QStringLiteral("G1"));
        issue(QStringLiteral("G2"), QStringLiteral("G1"));
        addLine(QStringLiteral("G1"), QStringLiteral("G1"), QStringLiteral("MP01"), c.price, "1");
        // The card holds no money but ten uses, so the line itself is paid in cash and only the
        // uses and the points touch the member.
        addMember(id, "0", false, c.earns, 10);
        SettleRequest r = settleOf(build());
        r.memberId = id;
        r.countCardUses = 3;
        r.pointsEnabled = true;
        r.moneyPerPoint = c.moneyPerPoint;
        SettleResult result;
        {
            // The counter lives in its own block, so that the queries of the checks further down
            // are not counted with the settle.
            const SqliteStatements statements(*fdm);
            result = Settle(*fdm).Run(r);
            // The points cost the settle their ledger row and nothing more (the first settle
            // starts the day's number series).
            const qint64 besidesPoints = statements.value() - c.ledgerRows;
            // The first settle is left out because it also starts the number series. The second
            // has no earlier figure, so value_or compares it with itself; from the third on the
            // figure stored below is the measure.
            if (statements.counts() && serial > 1) {
                EXPECT_EQ(besidesPoints, statementsBesidesPoints.value_or(besidesPoints));
            }
            if (serial > 1 && !statementsBesidesPoints) statementsBesidesPoints = besidesPoints;
        }
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(result.points, c.points);
        const QSqlRecord m = member(id);
        // Three uses are taken from the ten, leaving 7, while DayUse goes up by one for the settle
        // and not by three.
        EXPECT_EQ(m.value(QStringLiteral("xfcs")).toInt(), 7);
        EXPECT_EQ(m.value(QStringLiteral("DayUse")).toInt(), 1);
        EXPECT_EQ(Quantity::fromVariant(m.value(QStringLiteral("dqjf"))), Quantity::fromInt(c.points));
        EXPECT_EQ(count(QStringLiteral("jfmx"), QStringLiteral("jfzdh = ?"), {result.billNumber}), c.ledgerRows);
        // The count card has a payment row of its own whose amount is the number of uses, 3, and
        // not a sum of money.
        EXPECT_EQ(count(QStringLiteral("Fkmx"), QStringLiteral("fkZdh = ? AND fkcode = 'ck' AND fkje = 3"),
                        {result.billNumber}),
                  1);
    }
}

// The bath fee is count-billed and may be given. A gift is free already: the count card pays
// neither its money nor a use for it; what refunds bring to nothing takes no use either.
TEST_P(SettleTest, TheCountCardPaysNoGiftAndNothingRefunded)
{
    fdm->Run(QStringLiteral("UPDATE Xfxm SET xmjc = 1, xmzs = 1 WHERE Xmbm = 'MP01'"));
    setParameter(QStringLiteral("USEYZK"), 5);
    addScheme(QStringLiteral("S1"), "VIP", false, false, 0, 0);
    // With scheme S1 the bath fee costs 30.00 instead of 38.00, so the cases can show at which
    // price the count card covers it.
    addEntry(QStringLiteral("S1"), QStringLiteral("MP01"), "价", "0", "30.00");
    const QString g1 = QStringLiteral("G1"), g2 = QStringLiteral("G2"), bath = QStringLiteral("MP01");
    // Finds the line a case has just booked by taking the highest Pkid, so it has to be called
    // before anything else is booked.
    const auto newest = [&] { return fdm->Scalar(QStringLiteral("SELECT MAX(Pkid) FROM TLbxf")).toString().trimmed(); };
    // A failed assertion inside this lambda leaves only the lambda; the test records the failure
    // but goes on.
    const auto give = [&](const QString& line) { ASSERT_TRUE(GiveLine(*fdm, desk, line).ok); };
    const auto refund = [&](const QString& line) {
        const BookingResult r = RefundConsumption(*fdm, desk, line, QStringLiteral("1"), u8("退单"));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    };
    struct Case {
        const char* name;
        QString scheme;
        std::function<void()> book;  // besides a cola of 6.00 on G1
        int uses;
        const char *countCard, *due;
    };
    // In each case the cola of 6.00 stays to be paid. Of two bath fees with one given, the card
    // covers one, for 38.00 or 30.00 under S1. The last case has no purchase to set its refund
    // against, so 6.00 - 38.00 = -32.00 is due and no use is taken.
    const QList<Case> cases{
        {"a bath fee bought and one given", {}, [&] {
             addLine(g1, g1, bath, "38.00", "1");
             addLine(g2, g1, bath, "38.00", "1");
             give(newest());
         }, 1, "38.00", "6.00"},
        {"the same at the member's price", QStringLiteral("S1"), [&] {
             addLine(g1, g1, bath, "38.00", "1");
             addLine(g2, g1, bath, "38.00", "1");
             give(newest());
         }, 1, "30.00", "6.00"},
        {"a bath fee refunded", {}, [&] {
             addLine(g1, g1, bath, "38.00", "1");
             refund(newest());
         }, 0, "0.00", "6.00"},
        {"two bath fees, one refunded and the other given", QStringLiteral("S1"), [&] {
             addLine(g1, g1, bath, "38.00", "2");
             // The id is kept before the refund, so the gift goes to the line first booked
             // whatever the refund writes. One of its two pieces is refunded and the other given,
             // which leaves nothing for the card.
             const QString line = newest();
             refund(line);
             give(line);
         }, 0, "0.00", "6.00"},
        {"a refund of a bath fee billed before", {}, [&] { addLine(g2, g1, bath, "38.00", "-1"); }, 0, "0.00", "-32.00"},
    };
    int serial = 0;
    std::optional<qint64> statementsBesidesPoints;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("M%1").arg(++serial);
        fdm->Run(QStringLiteral("DELETE FROM TLbxf"));
        issue(g1, g1);
        issue(g2, g1);
        addLine(g1, g1, QStringLiteral("YL01"), "6.00", "1");
        c.book();
        addMember(id, "0", false, false, 10);
        BillRequest request = this->request(g1, c.scheme);
        request.memberId = id;
        // The bill is told how many uses the card has left, the same ten that addMember stored,
        // and works out from them how many this group takes.
        request.cardUsesLeft = 10;
        const CheckoutBill bill = BuildBill(*fdm, request);
        EXPECT_EQ(bill.countCardUses, c.uses);
        EXPECT_EQ(bill.countCardAmount, yuan(c.countCard));
        EXPECT_EQ(bill.receivable, yuan(c.due));
        SettleRequest r = settleOf(bill);
        r.memberId = id;
        // The request takes the number of uses from the bill, so what was shown to the cashier and
        // what is taken from the card are the same.
        r.countCardUses = bill.countCardUses;
        const SettleResult result = Settle(*fdm).Run(r);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT mlje, ysje FROM Jzzd WHERE Zdh = ?"), {result.billNumber});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(Money::fromVariant(q.value(0)), yuan(c.countCard));
        EXPECT_EQ(Money::fromVariant(q.value(1)), yuan(c.due));
        // With no use taken there must be no row at all, not a row of zero; one use reads 次卡=1.00.
        const QStringList uses = c.uses == 0 ? QStringList() : QStringList{u8("次卡=%1.00").arg(c.uses)};
        EXPECT_EQ(payments(result.billNumber).filter(u8("次卡")), uses);
        const QSqlRecord m = member(id);
        // Only the uses that paid for something are gone: 9 are left in the first two cases and
        // all 10 in the others. DayUse counts a settle only when it took a use.
        EXPECT_EQ(m.value(QStringLiteral("xfcs")).toInt(), 10 - c.uses);
        EXPECT_EQ(m.value(QStringLiteral("DayUse")).toInt(), c.uses == 0 ? 0 : 1);
    }
}

TEST_P(SettleTest, CommissionsFollowTheItemRule)
{
    fdm->Run(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygjp) VALUES ('T7', ?, 'LS')"), {u8("李四")});
    struct Case {
        const char* name; const char* mode; const char* rate; const char* price; const char* quantity; const char* expected;
    };
    // A percentage applies to the whole line, 10% of 2 x 100.00 = 20.00, while a fixed amount
    // counts once per line and only takes the sign of the quantity. Rounding comes to the cent:
    // 12.5% of 33.33 x 1.5 = 49.995 is 6.249375, stored as 6.25, and half a cent goes away from
    // zero on both sides.
    const QList<Case> cases{
        {"percent of quantity x price", "%", "10", "100.00", "2", "20.00"},
        {"fixed per line", "元", "15", "100.00", "2", "15.00"},
        {"a refund cancels a fixed one", "元", "15", "100.00", "-1", "-15.00"},
        {"a half cent rounds away from zero", "%", "10", "0.05", "1", "0.01"},
        {"also on a refund", "%", "10", "0.05", "-1", "-0.01"},
        {"fractional quantity and percentage", "%", "12.5", "33.33", "1.5", "6.25"},
        {"a fixed amount to the cent", "元", "2.345", "100.00", "1", "2.35"},
        {"large amounts stay exact", "%", "33.333333", "99999.99", "3", "99999.99"},
        {"large refunds too", "%", "33.333333", "99999.99", "-3", "-99999.99"},
        {"no rule earns nothing", "", "15", "100.00", "1", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fdm->Run(QStringLiteral("DELETE FROM TLbxf"));
        issue(QStringLiteral("G1"), QStringLiteral("G1"));
        // The rule is set on the item, not on the line, and before the settle, which reads it when
        // it works out the commission.
        fdm->Run(QStringLiteral("UPDATE Xfxm SET jstcfs = ?, jstc = ? WHERE Xmbm = 'MP01'"), {u8(c.mode), QString::fromLatin1(c.rate)});
        addLine(QStringLiteral("G1"), QStringLiteral("G1"), QStringLiteral("MP01"), c.price, c.quantity);
        // The line names two members of staff. T7 is known by name and earns; the one-character
        // number X must not produce a second row.
        fdm->Run(QStringLiteral("UPDATE TLbxf SET jsgh = 'T7', fwygh = 'X'"));
        SettleRequest r = settleOf(build());
        const SettleResult result = Settle(*fdm).Run(r);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT tcje, tcxm, tczl FROM Ygtcmx WHERE tczdh = ?"), {result.billNumber});
        // A row is expected in every case, so an item without a rule still writes one, with 0.00.
        ASSERT_TRUE(q.next());
        EXPECT_EQ(Money::fromVariant(q.value(0)), yuan(c.expected));
        EXPECT_EQ(q.value(1).toString().trimmed(), u8("李四"));
        EXPECT_EQ(q.value(2).toString().trimmed(), u8("技师"));
        EXPECT_FALSE(q.next()) << "a one-character staff number earns nothing";
    }
}

TEST_P(SettleTest, OnAccountChargesTheCustomer)
{
    fdm->Run(QStringLiteral("INSERT INTO Cus_Gz (CusCode, Cusxm, cusje) VALUES ('K1', ?, 10)"), {u8("甲公司")});
    bookEightyEight();
    // The default cash is replaced here: 8.00 in cash and 80.00 on account again make 88.00.
    SettleRequest r = settleOf(build());
    r.cash = yuan("8.00");
    r.amounts[Tender::OnAccount] = yuan("80.00");
    r.accountCustomerCode = QStringLiteral("K1");
    r.accountCustomerName = u8("甲公司");
    const SettleResult result = Settle(*fdm).Run(r);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(payments(result.billNumber), (QStringList{u8("现金=8.00"), u8("挂账=80.00")}));
    // The 80.00 is added to the 10 the customer owed before, giving 90.00; the cash part does not
    // count as debt.
    EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT cusje FROM Cus_Gz WHERE CusCode = 'K1'"))), yuan("90.00"));
    EXPECT_EQ(count(QStringLiteral("Cus_FKls"), QStringLiteral("FKlsCode = 'K1' AND FKlsfs = ? AND FKlszdh = ? AND FKlsgdje = 80"),
                    {u8("挂单"), result.billNumber}),
              1);
    // Both payment rows carry the customer's code, the cash row as well as the on-account row.
    EXPECT_EQ(count(QStringLiteral("Fkmx"), QStringLiteral("fkZdh = ? AND gzCode = 'K1'"), {result.billNumber}), 2);
}

// The bill paid through each slot of the payment area beside cash: every slot writes its payment
// row under its method's name, and the member card and the on-account charge whom they name.
TEST_P(SettleTest, EachSlotPaysUnderItsMethod)
{
    fdm->Run(QStringLiteral("INSERT INTO Cus_Gz (CusCode, Cusxm, cusje) VALUES ('K1', ?, 10)"), {u8("甲公司")});
    addMember(QStringLiteral("M1"), "100.00");
    // Read afresh at each call, so the same lambda gives the card's balance before and after a
    // settle.
    const auto onTheCard = [&] { return Money::fromVariant(member(QStringLiteral("M1")).value(QStringLiteral("czje"))); };
    const auto owed = [&] { return Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT cusje FROM Cus_Gz WHERE CusCode = 'K1'"))); };
    for (int slot = 0; slot < Tender::SlotCount; ++slot) {
        SCOPED_TRACE(slot);
        // Every round settles the group and frees its tags, so they are issued and the lines
        // booked again for the next slot.
        issue(QStringLiteral("G1"), QStringLiteral("G1"));
        issue(QStringLiteral("G2"), QStringLiteral("G1"));
        bookEightyEight();
        // The figures before the settle are taken in each round, since an earlier round may have
        // charged the card or the account. The card's 100.00 is enough because only one round
        // takes 80.00 from it.
        const Money cardBefore = onTheCard(), owedBefore = owed();
        SettleRequest r = settleOf(build());
        r.cash = yuan("8.00");
        r.amounts[slot] = yuan("80.00");
        // The member and the customer are named only for the slot that needs them, so the other
        // slots show that they settle without either.
        if (slot == Tender::MemberCard) r.memberId = QStringLiteral("M1");
        if (slot == Tender::OnAccount) {
            r.accountCustomerCode = QStringLiteral("K1");
            r.accountCustomerName = u8("甲公司");
        }
        const SettleResult result = Settle(*fdm).Run(r);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(payments(result.billNumber), (QStringList{u8("现金=8.00"), r.slotNames[slot] + u8("=80.00")}));
        // Only the slot in use may move its own figure: the card falls by 80.00 for the member
        // card, the debt rises by 80.00 for the on-account slot, and otherwise both stay.
        EXPECT_EQ(onTheCard(), slot == Tender::MemberCard ? cardBefore - yuan("80.00") : cardBefore);
        EXPECT_EQ(owed(), slot == Tender::OnAccount ? owedBefore + yuan("80.00") : owedBefore);
    }
}

TEST_P(SettleTest, OnAccountToACustomerDeletedMeanwhileIsRefused)
{
    bookEightyEight();
    SettleRequest r = settleOf(build());
    r.cash = yuan("8.00");
    r.amounts[Tender::OnAccount] = yuan("80.00");
    // K9 was never stored, which to the settle looks the same as a customer deleted after the
    // cashier chose it.
    r.accountCustomerCode = QStringLiteral("K9");
    r.accountCustomerName = u8("已删除");
    const SettleResult result = Settle(*fdm).Run(r);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u8("该协议客户不存在！"));
    // The refusal must leave neither a bill nor a movement on any customer's account.
    EXPECT_EQ(count(QStringLiteral("Jzzd")), 0);
    EXPECT_EQ(count(QStringLiteral("Cus_FKls")), 0);
}

TEST_P(SettleTest, HeldTagsOtherAreasAndRooms)
{
    // G1, G2 held; C01 of another area in the group is freed; F01 joins to be freed too.
    issue(QStringLiteral("C01"), QStringLiteral("G1"), QStringLiteral("02"));
    issue(QStringLiteral("F01"), QStringLiteral("G1"));
    addLine(QStringLiteral("C01"), QStringLiteral("G1"), QStringLiteral("MP01"), "38.00", "1");
    addLine(QStringLiteral("G2"), QStringLiteral("G1"), QStringLiteral("MP01"), "38.00", "1");
    setParameter(QStringLiteral("SYZF"), 1);
    // The rooms differ in one point each: R1 names a tag of the group and has status 1, R2 names a
    // tag of the group but has status 3, and R3 has status 1 but names a tag outside the group.
    for (const auto& [room, tag, status] : {std::tuple{"R1", "F01", 1}, std::tuple{"R2", "G2", 3}, std::tuple{"R3", "A01", 1}})
        fdm->Run(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, BF_Status, Bf_Remark) VALUES (?, ?, ?, 'x')"),
                 {QString::fromLatin1(room), QString::fromLatin1(tag), status});
    SettleRequest r = settleOf(build());
    // The order counts: the first held tag becomes the main tag of those kept, so G1 now hangs
    // under G2 although it led the group until this settle.
    r.heldTags = {QStringLiteral("G2"), QStringLiteral("G1")};
    r.dirtyRooms = true;
    const SettleResult result = Settle(*fdm).Run(r);
    ASSERT_TRUE(result.ok) << result.message.toStdString();

    for (const QString& tag : {QStringLiteral("G1"), QStringLiteral("G2")}) {
        const QSqlRecord row = tagRow(tag);
        EXPECT_EQ(row.value(QStringLiteral("Deskstatus")).toInt(), 4) << tag.toStdString();
        EXPECT_EQ(row.value(QStringLiteral("Deskzsp")).toString().trimmed(), QStringLiteral("G2"));
        // The remark ties a held tag to the bill it was held from, by the bill number followed by
        // 留.
        EXPECT_EQ(row.value(QStringLiteral("Remark")).toString().trimmed(), result.billNumber + u8("留"));
    }
    for (const QString& tag : {QStringLiteral("C01"), QStringLiteral("F01")}) {
        EXPECT_EQ(tagRow(tag).value(QStringLiteral("Deskstatus")).toInt(), 0) << tag.toStdString();
        EXPECT_EQ(mainOf(tag), tag);
    }
    // All four tags are recorded for the bill, held or freed and whatever their area, although
    // only two of them had a line.
    EXPECT_EQ(count(QStringLiteral("JzSph"), QStringLiteral("spzdh = ?"), {result.billNumber}), 4);
    EXPECT_EQ(count(QStringLiteral("lbxf"), QStringLiteral("JZdh = ?"), {result.billNumber}), 2);
    // The held tag's line is marked in the scratch table, where the slips read it.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT dqzt FROM %1 WHERE fth = 'G2'").arg(QString::fromLatin1(Scratch))).toString(),
              u8("[留]"));
    const auto roomStatus = [&](const char* room) {
        return fdm->Scalar(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = ?"), {QString::fromLatin1(room)}).toInt();
    };
    // With dirtyRooms set, the occupied room goes to status 5; a release without the flag puts
    // such a room to 0 instead.
    EXPECT_EQ(roomStatus("R1"), 5);
    EXPECT_EQ(roomStatus("R2"), 3) << "a room the group does not occupy stays";
    EXPECT_EQ(roomStatus("R3"), 1);
}

// A group an old site may hold: the back office stopped one of its tags (or the desk then locked
// it, the stop saved). The settle bills the group and frees the others, but the stopped tag keeps
// its stop, alone, and no held tag is put under it; releasing the tags alone does the same.
TEST_P(SettleTest, ATagTheBackOfficeStoppedStaysStoppedAndAloneThroughTheSettle)
{
    struct Case {
        const char* name;
        const char* stopped;
        const char* state;
        QStringList held;
        bool releaseOnly;
    };
    // A stop stands in the status columns themselves, or in the Re... columns when the tag was
    // locked afterwards. The settle has to recognise both forms and leave them as they are.
    const char* stoppedState = "Deskstatus = 4, Deskusing = '停用'";
    const char* lockedState = "Deskstatus = 2, Deskusing = '锁定', ReDeskstatus = 4, ReDeskusing = '停用'";
    // In the case with held tags the stopped G2 comes first, the place that would make it the main
    // tag. A01 must then stand under itself and not under G2.
    const Case cases[] = {
        {"a stopped member", "G2", stoppedState, {}, false},
        {"the stopped main tag", "G1", stoppedState, {}, false},
        {"a member locked while stopped", "G2", lockedState, {}, false},
        {"a stopped member marked held first", "G2", stoppedState, {"G2", "A01"}, false},
        {"a stopped member, tags released only", "G2", stoppedState, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString stopped = QString::fromLatin1(c.stopped);
        const QString other = stopped == "G1" ? QStringLiteral("G2") : QStringLiteral("G1");
        // All three tags are put back under G1 first; the state of the case is written over that,
        // so the other order would wipe out the stop.
        for (const QString& tag : {QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("A01")})
            issue(tag, QStringLiteral("G1"));
        fdm->Run(QStringLiteral("UPDATE Sph SET %1 WHERE Deskcode = ?").arg(u8(c.state)), {stopped});
        if (!c.releaseOnly) addLine(other, QStringLiteral("G1"), QStringLiteral("MP01"), "38.00", "1");
        QStringList freed;
        SettleResult result;
        if (c.releaseOnly) {
            // The bill is built here for its effect on the scratch table, which ReleaseTagsOnly is
            // given to work with; the returned bill is not used.
            build();
            result = Settle(*fdm).ReleaseTagsOnly(QStringLiteral("G1"), {}, false, QString::fromLatin1(Scratch), &freed);
        } else {
            SettleRequest r = settleOf(build());
            r.heldTags = c.held;
            result = Settle(*fdm).Run(r);
        }
        ASSERT_TRUE(result.ok) << result.message.toStdString();

        const QSqlRecord row = tagRow(stopped);
        const bool locked = QString::fromUtf8(c.state).contains(u8("锁定"));
        EXPECT_EQ(row.value(QStringLiteral("Deskstatus")).toInt(), locked ? 2 : 4);
        // The stop is looked for where the case put it: in the saved columns for the locked tag,
        // in the current ones otherwise.
        EXPECT_EQ(row.value(locked ? QStringLiteral("ReDeskusing") : QStringLiteral("Deskusing")).toString(), u8("停用"));
        EXPECT_EQ(mainOf(stopped), stopped);
        EXPECT_EQ(tagRow(other).value(QStringLiteral("Deskstatus")).toInt(), 0);
        EXPECT_EQ(mainOf(other), other);
        // A01 is free again unless the case held it, in which case it keeps status 4 under its own
        // name.
        EXPECT_EQ(tagRow(QStringLiteral("A01")).value(QStringLiteral("Deskstatus")).toInt(), c.held.isEmpty() ? 0 : 4);
        EXPECT_EQ(mainOf(QStringLiteral("A01")), QStringLiteral("A01"));
        if (c.releaseOnly) {
            // The list of freed tags leaves out the stopped one, so nothing is printed or reported
            // for a tag that was not released.
            EXPECT_EQ(freed, (QStringList{QStringLiteral("A01"), other}));
        }
        // Clears what the locked case saved, so that it cannot be taken for a stop in the next
        // case.
        fdm->Run(QStringLiteral("UPDATE Sph SET ReDeskstatus = NULL, ReDeskusing = NULL"));
    }
}

TEST_P(SettleTest, ALineBookedMeanwhileRefusesTheSettle)
{
    bookEightyEight();
    const CheckoutBill bill = build();
    auto station2 = openSecond();
    ConsumptionLine late = ConsumptionLine::Booked();
    late.Pkid = QStringLiteral("LATE1");
    late.fth = late.xfhb = QStringLiteral("G1");
    late.xmbm = QStringLiteral("YL01");
    late.xsdj = late.dqdj = late.xfje = yuan("6.00");
    late.xssl = Quantity::fromInt(1);
    // The line is written on a second connection after the bill was built, so the first station
    // still holds a bill of two lines.
    InsertConsumptionLine(*station2, late);

    const SettleResult refused = Settle(*fdm).Run(settleOf(bill));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, LinesChangedText.toString());
    // The late line stays open with the other two; had the settle gone ahead, it would have been
    // closed without being paid or left behind on a freed tag.
    EXPECT_EQ(lineCount(), 3);
    EXPECT_EQ(count(QStringLiteral("Jzzd")), 0);

    // Building the bill again is the way out of the refusal: it now includes the late line, and
    // all three are settled together.
    const SettleResult again = Settle(*fdm).Run(settleOf(build()));
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("lbxf"), QStringLiteral("JZdh = ?"), {again.billNumber}), 3);
    EXPECT_EQ(lineCount(), 0);
}

TEST_P(SettleTest, TwoStationsSettlingOneGroupGiveOneBill)
{
    bookEightyEight();
    addMember(QStringLiteral("M1"), "60.00");
    auto station2 = openSecond();
    SettleRequest first = settleOf(build());
    // Both bills are built before either is settled, so the second request describes a group that
    // the first settle will already have closed.
    SettleRequest second = settleOf(BuildBill(*station2, request()));
    for (SettleRequest* r : {&first, &second}) {
        r->memberId = QStringLiteral("M1");
        r->cash = yuan("38.00");
        r->amounts[Tender::MemberCard] = yuan("50.00");
    }
    ASSERT_TRUE(Settle(*fdm).Run(first).ok);
    const SettleResult late = Settle(*station2).Run(second);
    EXPECT_FALSE(late.ok);
    // The card, left with 10.00, could not pay the second 50.00 either. The text about changed
    // lines shows that the group is checked before the card.
    EXPECT_EQ(late.message, LinesChangedText.toString());
    EXPECT_EQ(count(QStringLiteral("Jzzd")), 1);
    EXPECT_EQ(count(QStringLiteral("lbxf")), 2);
    EXPECT_EQ(Money::fromVariant(member(QStringLiteral("M1")).value(QStringLiteral("czje"))), yuan("10.00"));
}

TEST_P(SettleTest, OneCardAtTwoStationsNeverOverdraws)
{
    bookEightyEight();
    addLine(QStringLiteral("A01"), QStringLiteral("A01"), QStringLiteral("MP01"), "50.00", "1");
    issue(QStringLiteral("A01"), QStringLiteral("A01"));
    addMember(QStringLiteral("M1"), "60.00");
    auto station2 = openSecond();
    SettleRequest first = settleOf(build());
    BillRequest other = request(QStringLiteral("A01"));
    // The two groups have nothing in common but the card, so the second bill is still correct when
    // its turn comes, and only the balance can refuse it.
    SettleRequest second = settleOf(BuildBill(*station2, other), QStringLiteral("A01"));
    first.memberId = second.memberId = QStringLiteral("M1");
    first.cash = yuan("38.00");
    first.amounts[Tender::MemberCard] = yuan("50.00");
    second.cash = Money();
    second.amounts[Tender::MemberCard] = yuan("50.00");
    ASSERT_TRUE(Settle(*fdm).Run(first).ok);
    const SettleResult late = Settle(*station2).Run(second);
    EXPECT_FALSE(late.ok);
    // The second station built its bill while the card still held 60.00; it must be judged on the
    // 10.00 left at the time of its own settle.
    EXPECT_EQ(late.message, u8("会员卡金额不足！"));
    EXPECT_EQ(Money::fromVariant(member(QStringLiteral("M1")).value(QStringLiteral("czje"))), yuan("10.00"));
}

TEST_P(SettleTest, ATopUpWhileTheSettleDebitsTheCardKeepsBoth)
{
    SettleRequest r = settleWithCard("60.00", "50.00", "38.00");
    TopUpRequest topUp;
    topUp.memberId = QStringLiteral("M1");
    topUp.entry = {yuan("100.00"), yuan("100.00"), 0};
    TopUpResult toppedUp;
    std::thread station2;
    // The outer transaction keeps the debit uncommitted while the other station tries to top up
    // the same card.
    const TxResult tx = fdm->Transaction([&] {
        ASSERT_TRUE(Settle(*fdm).Run(r).ok);  // joins: the card stays locked until the end
        station2 = std::thread([&] {
            // The top-up runs on a connection of its own, as the lock held by this transaction
            // would not stop work done on the same one.
            TFdm other(exeDir());
            ASSERT_TRUE(other.Connect());
            toppedUp = TopUp(other, topUp);
        });
        // Gives the top-up time to reach the locked card. If it arrives later the final balance is
        // the same, but the two no longer overlap.
        QThread::msleep(200);
    });
    // The settle's assertion may leave the transaction before the thread is started, hence the
    // test for joinable. The join comes before the assertions below, which could otherwise leave
    // the function with a running thread.
    if (station2.joinable()) station2.join();
    ASSERT_TRUE(tx.ok) << tx.error.toStdString();
    ASSERT_TRUE(toppedUp.ok) << toppedUp.message.toStdString();
    // 60.00 - 50.00 + 100.00 = 110.00. A top-up working from the balance before the debit would
    // end at 160.00, and a lost top-up at 10.00.
    EXPECT_EQ(Money::fromVariant(member(QStringLiteral("M1")).value(QStringLiteral("czje"))), yuan("110.00"));
}

TEST_P(SettleTest, TwoConnectionsRacingToSettleOneGroupGiveOneBill)
{
    bookEightyEight();
    addMember(QStringLiteral("M1"), "60.00");
    const std::array<SettleResult, 2> results = settleAtOnce({QStringLiteral("G1"), QStringLiteral("G1")});
    // Which station wins is left open; the test asks only that one succeeds and the other does
    // not.
    EXPECT_NE(results[0].ok, results[1].ok);
    EXPECT_EQ(count(QStringLiteral("Jzzd")), 1);
    EXPECT_EQ(count(QStringLiteral("lbxf")), 2);
    EXPECT_EQ(Money::fromVariant(member(QStringLiteral("M1")).value(QStringLiteral("czje"))), yuan("10.00"));
}

TEST_P(SettleTest, TwoConnectionsRacingOnOneCardNeverOverdrawIt)
{
    bookEightyEight();
    addLine(QStringLiteral("A01"), QStringLiteral("A01"), QStringLiteral("MP01"), "50.00", "1");
    issue(QStringLiteral("A01"), QStringLiteral("A01"));
    addMember(QStringLiteral("M1"), "60.00");  // covers 50.00 once
    // Both groups are unchanged and could be settled alone, so the refusal has to come from the
    // card. Either winner takes 50.00 and leaves 10.00, which is why the checks do not ask which
    // one it was.
    const std::array<SettleResult, 2> results = settleAtOnce({QStringLiteral("G1"), QStringLiteral("A01")});
    EXPECT_NE(results[0].ok, results[1].ok);
    EXPECT_EQ(count(QStringLiteral("Jzzd")), 1);
    EXPECT_EQ(Money::fromVariant(member(QStringLiteral("M1")).value(QStringLiteral("czje"))), yuan("10.00"));
}

TEST_P(SettleTest, AFailureAfterTheHeaderUndoesEverything)
{
    SettleRequest r = settleWithCard("100.00", "50.00", "38.00");
    fdm->Run(QStringLiteral("DROP TABLE JzSph"));  // the settled tags come after the header and payments
    const SettleResult result = Settle(*fdm).Run(r);
    EXPECT_FALSE(result.ok);
    // A failing statement gives the general text, unlike the refusals, which name their reason.
    EXPECT_EQ(result.message, SettleFailedText.toString());
    EXPECT_EQ(count(QStringLiteral("Jzzd")), 0);
    EXPECT_EQ(count(QStringLiteral("lbxf")), 0);
    EXPECT_EQ(count(QStringLiteral("Fkmx")), 0);
    EXPECT_EQ(lineCount(), 2);
    const QSqlRecord m = member(QStringLiteral("M1"));
    EXPECT_EQ(Money::fromVariant(m.value(QStringLiteral("czje"))), yuan("100.00"));
    // The member was added without a value in xfsj, so NULL here shows that the update of the card
    // was undone as a whole and not only its balance.
    EXPECT_TRUE(m.value(QStringLiteral("xfsj")).isNull());
    EXPECT_EQ(tagRow(QStringLiteral("G2")).value(QStringLiteral("Deskstatus")).toInt(), 1);
    // The tag is still in use and still under G1, so the group can be settled again once the cause
    // is gone.
    EXPECT_EQ(mainOf(QStringLiteral("G2")), QStringLiteral("G1"));
}

TEST_P(SettleTest, ReleaseTagsOnlyWithoutADeposit)
{
    fdm->Run(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, BF_Status, Bf_Remark) VALUES ('G2', 'G2', 1, 'kept')"));
    build();  // the scratch table holds the (empty) bill first
    QStringList freed;
    const QString scratch = QString::fromLatin1(Scratch);
    // G1 is held and the flag for dirty rooms is off, so G2 is the one tag to be freed and its
    // room goes straight back to status 0.
    const SettleResult result =
        Settle(*fdm).ReleaseTagsOnly(QStringLiteral("G1"), {QStringLiteral("G1")}, false, scratch, &freed);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(freed, QStringList{QStringLiteral("G2")});
    // The shoe slips read the freed tags from the scratch table.
    QSqlQuery listed = fdm->Run(QStringLiteral("SELECT Fth FROM %1").arg(scratch));
    ASSERT_TRUE(listed.next());
    EXPECT_EQ(listed.value(0).toString().trimmed(), QStringLiteral("G2"));
    // The held G1 must not be listed, and the rows of the bill built before must be gone.
    EXPECT_FALSE(listed.next());
    EXPECT_EQ(tagRow(QStringLiteral("G1")).value(QStringLiteral("Deskstatus")).toInt(), 4);
    EXPECT_EQ(tagRow(QStringLiteral("G2")).value(QStringLiteral("Deskstatus")).toInt(), 0);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = 'G2'")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("Jzzd")), 0);

    // With an open deposit the group is settled instead, handing the deposit back.
    issue(QStringLiteral("A01"), QStringLiteral("A01"));
    addDeposit(QStringLiteral("D1"), QStringLiteral("A01"), "50.00", QStringLiteral("*"));
    // The group has no lines, so it is the deposit alone that stops the release; freeing the tag
    // would leave the 50.00 without anyone to hand it back to.
    const SettleResult refused = Settle(*fdm).ReleaseTagsOnly(QStringLiteral("A01"), {}, false, scratch);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(tagRow(QStringLiteral("A01")).value(QStringLiteral("Deskstatus")).toInt(), 1);
    SettleRequest r = settleOf(build(QStringLiteral("A01")), QStringLiteral("A01"));
    // Nothing was consumed, so the balance is 0.00 - 50.00 = -50.00, and the settle pays that out
    // as negative cash.
    ASSERT_EQ(r.bill.balance, yuan("-50.00"));
    const SettleResult settled = Settle(*fdm).Run(r);
    ASSERT_TRUE(settled.ok) << settled.message.toStdString();
    EXPECT_EQ(payments(settled.billNumber), QStringList{u8("现金=-50.00")});
    EXPECT_EQ(tagRow(QStringLiteral("A01")).value(QStringLiteral("Deskstatus")).toInt(), 0);
}

TEST_P(SettleTest, ANonCashOverpaymentIsKeptNotPaidOutInCash)
{
    bookEightyEight();
    SettleRequest r = settleOf(build());
    Tender typed;
    // Reset starts the payment area from the balance of 88.00; the slot is typed afterwards, as a
    // cashier would do it.
    typed.Reset(r.bill.balance);
    typed.SetSlot(Tender::Other1, yuan("100.00"));  // a voucher of 100.00 on 88.00
    // The voucher is 12.00 above the bill, but change is only given on cash, so none is due.
    EXPECT_EQ(typed.Change(), Money());
    // The request takes its amounts from the payment area, so the test covers both sides together.
    // No cash is kept, and the payments below hold no cash row.
    r.cash = typed.CashKept();
    r.amounts = {};
    r.amounts[Tender::Other1] = typed.SlotAmount(Tender::Other1);
    const SettleResult result = Settle(*fdm).Run(r);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(payments(result.billNumber), QStringList{u8("银联卡=100.00")});
}

// What another station does to the group between the bill's build and its settle.
TEST_P(SettleTest, AGroupChangedSinceTheBillWasBuiltIsRefused)
{
    // A fixed time for issuing the tags, so that the second issue can be placed exactly ten
    // minutes later.
    const QDateTime issuedAt(QDate(2024, 5, 1), QTime(9, 0));
    struct Case {
        const char* name;
        std::function<void()> before;  // the group as billed
        std::function<void()> meanwhile;
        // A release looks at less than a settle: with the deposit gone the group is empty and may
        // go, although the bill no longer fits it.
        bool releaseRefused = true;  // a group without lines nor deposits may still be released
    };
    const auto setStart = [this](const char* tag, const QDateTime& at) {
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskstart = ? WHERE Deskcode = ?"), {at, QString::fromLatin1(tag)});
    };
    // The amount, the lines and the group can all look the same and still be another visit. In the
    // case of the tags issued again only Deskstart differs, 9:00 against 9:10, and that must be
    // enough to refuse the old bill.
    const QList<Case> cases{
        {"a deposit taken", [] {},
         [this] { addDeposit(QStringLiteral("D1"), QStringLiteral("G2"), "100.00", QStringLiteral("*")); }},
        {"a deposit handed back",
         [this] { addDeposit(QStringLiteral("D2"), QStringLiteral("G2"), "100.00", QStringLiteral("*")); },
         [this] { fdm->Run(QStringLiteral("DELETE FROM BFYfk WHERE Yfk_id = 'D2'")); }, false},
        {"a deposit changed",
         [this] { addDeposit(QStringLiteral("D3"), QStringLiteral("G2"), "100.00", QStringLiteral("*")); },
         [this] { fdm->Run(QStringLiteral("UPDATE BFYfk SET Yfk_je = 10 WHERE Yfk_id = 'D3'")); }},
        {"the group released and its tags issued again",
         [&] { setStart("G1", issuedAt); setStart("G2", issuedAt); },
         [&] { setStart("G1", issuedAt.addSecs(600)); setStart("G2", issuedAt.addSecs(600)); }},
        {"a tag joined", [] {}, [this] { issue(QStringLiteral("A01"), QStringLiteral("G1")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fdm->Run(QStringLiteral("DELETE FROM BFYfk"));
        // The case before may have joined a tag to the group, so the two spare tags are set free
        // and put back under themselves first.
        for (const char* tag : {"A01", "A02"})
            fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 0, Deskzsp = Deskcode WHERE Deskcode = ?"),
                     {QString::fromLatin1(tag)});
        c.before();
        const CheckoutBill bill = build();  // a group without lines: the window offers both roads
        c.meanwhile();
        // The settle is tried first. As it is refused and writes nothing, the release after it
        // still meets the group as the other station left it.
        const SettleResult settled = Settle(*fdm).Run(settleOf(bill));
        EXPECT_FALSE(settled.ok);
        EXPECT_EQ(settled.message, LinesChangedText.toString());
        // The tags as billed are handed over here, which lets the release notice a group that has
        // changed; the other tests call it without them.
        const SettleResult released = Settle(*fdm).ReleaseTagsOnly(QStringLiteral("G1"), {}, false,
                                                                    QString::fromLatin1(Scratch), nullptr,
                                                                    bill.billedTags);
        EXPECT_EQ(released.ok, !c.releaseRefused);
        if (c.releaseRefused) {
            EXPECT_EQ(released.message, LinesChangedText.toString());
            EXPECT_EQ(tagRow(QStringLiteral("G1")).value(QStringLiteral("Deskstatus")).toInt(), 1);
            EXPECT_EQ(tagRow(QStringLiteral("G2")).value(QStringLiteral("Deskstatus")).toInt(), 1);
        }
        // A release that was allowed has freed the tags, so both are issued again for the next
        // case.
        issue(QStringLiteral("G1"), QStringLiteral("G1"));
        issue(QStringLiteral("G2"), QStringLiteral("G1"));
    }
    EXPECT_EQ(count(QStringLiteral("Jzzd")), 0);
    EXPECT_EQ(count(QStringLiteral("Jz_BFyfk")), 0);
}

// total - discount - gifts - count card = receivable, to the cent, also when JZYSJE rounds it.
TEST_P(SettleTest, EveryStoredBillBalancesToTheCent)
{
    struct Case {
        const char* name;
        const char *digits, *mode;
        const char *total, *discount, *receivable;
    };
    // The lines make 103.00 + 0.50 = 103.50, the 0.495 being rounded on the line. What the
    // rounding takes off counts as discount: 103.50 - 0.50 = 103.00, and rounding up gives a
    // negative one, 103.50 + 0.50 = 104.00.
    const QList<Case> cases{
        {"half-cent line", "0.00", "", "103.50", "0.00", "103.50"},
        {"cut to whole yuan", "0", "-", "103.50", "0.50", "103.00"},
        {"rounded up to whole yuan", "0", "+", "103.50", "-0.50", "104.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fdm->Run(QStringLiteral("DELETE FROM TLbxf"));
        issue(QStringLiteral("G1"), QStringLiteral("G1"));
        issue(QStringLiteral("G2"), QStringLiteral("G1"));
        addLine(QStringLiteral("G1"), QStringLiteral("G1"), QStringLiteral("MP01"), "103.00", "1");
        addLine(QStringLiteral("G2"), QStringLiteral("G1"), QStringLiteral("YL01"), "0.33", "1.5");  // 0.495
        // The parameter is written before DueRounding::Read fetches it; in the other order the
        // bill would use the rounding of the case before.
        setParameter(QStringLiteral("JZYSJE"), 0, QString::fromUtf8(c.mode), QString::fromUtf8(c.digits));
        BillRequest request = this->request();
        request.rounding = DueRounding::Read(*fdm);
        const SettleResult result = Settle(*fdm).Run(settleOf(BuildBill(*fdm, request)));
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT xfje, yhje, zsje, mlje, ysje, syje FROM Jzzd WHERE Zdh = ?"),
                               {result.billNumber});
        ASSERT_TRUE(q.next());
        const auto figure = [&](int at) { return Money::fromVariant(q.value(at)); };
        EXPECT_EQ(figure(0), yuan(c.total));
        EXPECT_EQ(figure(1), yuan(c.discount));
        EXPECT_EQ(figure(4), yuan(c.receivable));
        // Checked on the stored figures and not on the bill in memory, so a column rounded
        // separately would show here as a difference of a cent.
        EXPECT_EQ(figure(0) - figure(1) - figure(2) - figure(3), figure(4));
        Money paid;
        QSqlQuery rows = fdm->Run(QStringLiteral("SELECT fkje FROM Fkmx WHERE fkZdh = ?"), {result.billNumber});
        while (rows.next()) paid += Money::fromVariant(rows.value(0));
        // The payment rows have to add up to the amount the header gives as paid, however many
        // rows there are.
        EXPECT_EQ(paid, figure(5));
    }
}

DB_TEST_SUITE(SettleTest);
}  // namespace
