/*
 * Follows a guest room that stays open after its group has paid, from the entry check through the
 * bill and the settle to the checkout window. AddKeptRoom validates an entry, BuildBill turns the
 * kept rooms of its request into a charge line in the scratch table, and Settle moves that line to
 * the settled bill and leaves the room open for the paid hours. The tests share one starting
 * point: G1 and G2 in one group with 44.00 of open lines, and G2 also an open room. Expected
 * totals are that sum plus the charge.
 */
#include "CheckoutFixture.h"
#include "checkout/KeptRooms.h"
#include "checkout/Settle.h"
#include "checkout/TFjzlf.h"
#include "checkout/TFsfjz.h"
#include "login/LoginState.h"
#include "support/ModalHelper.h"
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTreeWidget>

namespace {
QString u8(const char* text) { return QString::fromUtf8(text); }

// G1 (main) and G2 in use; G2 is also the code of an open guest room with its stay. The kept
// room's charge item is LF01 (88.00 a room).
class KeptRoomTest : public CheckoutTest {
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, Xmdw, xmlb, xmxsj, xmxs, xmUse) "
                                "VALUES ('LF01', ?, 'LFF', ?, 'MP', ?, 1, 5)"),
                 {u8("留房费"), u8("间"), Money::fromYuan(88).toVariant()});
        // The room and its stay both carry the code G2, the same as the hand tag. The stay's Bfsph
        // column links it to that tag.
        fdm->Run(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, BF_Status) VALUES ('G2', 'G2', 1)"));
        fdm->Run(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, Bfsph, KFsj) VALUES ('S1', 'G2', 'G2', ?)"),
                 {fdm->ServerNow()});
        // The two lines come to 38.00 + 6.00 = 44.00, the base of the totals expected below.
        addLine(QStringLiteral("G1"), QStringLiteral("G1"), QStringLiteral("MP01"), "38.00", "1");
        addLine(QStringLiteral("G2"), QStringLiteral("G1"), QStringLiteral("YL01"), "6.00", "1");
    }

    BillRequest keptRequest(const char* hours = "3") const
    {
        BillRequest r = request();
        // The charge of 50.00 differs on purpose from the item's 88.00, so a bill that took the
        // catalogue price instead of the entered one would show a wrong total.
        r.keptRooms = {{QStringLiteral("G2"), Money::fromYuan(50), Quantity::fromString(QString::fromLatin1(hours))}};
        r.keptRoomItem = QStringLiteral("LF01");
        r.checkoutTag = QStringLiteral("G1");
        r.operatorCode = QStringLiteral("Admin");
        return r;
    }
    // Gives the first row, or an empty record if there is none; a query that may match several
    // rows needs its own ordering.
    QSqlRecord row(const QString& sql) const
    {
        QSqlQuery q = fdm->Run(sql);
        return q.next() ? q.record() : QSqlRecord();
    }
};
DB_TEST_SUITE(KeptRoomTest);

TEST_P(KeptRoomTest, TheRoomIsCheckedBeforeItIsKept)
{
    // A01 is an open room outside the listed tags and A02 a free room, so each fails a different
    // check.
    fdm->Run(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, BF_Status) VALUES ('A01', 'A01', 1), ('A02', 'A02', 0)"));
    const QStringList listed{QStringLiteral("G1"), QStringLiteral("G2")};
    struct Case { const char* item; const char* room; const char* charge; const char* hours; QStringView message; bool rebuild; };
    // The cases run in order over one shared list. The last one expects the refusal for a room
    // kept twice and so depends on the accepted case before it.
    const Case cases[] = {
        {"", "G2", "50", "3", NoKeptRoomItemText, false},
        {"XX", "G2", "50", "3", NoKeptRoomItemText, false},
        {"LF01", "A02", "50", "3", KeptRoomNotOpenText, false},   // a free room
        {"LF01", "", "50", "3", KeptRoomNotOpenText, false},
        {"LF01", "A01", "50", "3", KeptRoomNotListedText, false}, // open, but not a tag of this checkout
        {"LF01", "G2", "5x", "3", KeptRoomChargeInvalidText, false},
        {"LF01", "G2", "50", "1.2.3", KeptRoomHoursInvalidText, false},
        {"LF01", " G2 ", "50.5", "2.5", u"", true},
        {"LF01", "G2", "70", "1", KeptRoomTwiceText, true},      // kept already: the first stays
    };
    QList<KeptRoom> kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + "/" + c.room + "/" + c.charge + "/" + c.hours);
        const KeptRoomAnswer answer = AddKeptRoom(*fdm, QString::fromLatin1(c.item), listed, kept, QString::fromLatin1(c.room),
                                                  QString::fromLatin1(c.charge), QString::fromLatin1(c.hours));
        EXPECT_EQ(answer.message, c.message.toString());
        // The refusal of a room already kept still asks for a rebuild, while the other refusals do
        // not.
        EXPECT_EQ(answer.rebuild, c.rebuild);
    }
    // The single entry holds the first accepted values, 50.50 and 2.5, with the blanks around the
    // room code gone. The later 70 and 1 have not replaced them.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].room, "G2");
    EXPECT_EQ(kept[0].charge, Money::fromString(QStringLiteral("50.50")));
    EXPECT_EQ(kept[0].hours, Quantity::fromString(QStringLiteral("2.5")));
}

TEST_P(KeptRoomTest, TheChargeIsBilledInTheScratchBillOnly)
{
    const CheckoutBill bill = BuildBill(*fdm, keptRequest());
    // Two booked lines and the charge make three, but billed holds just the two that exist as open
    // lines.
    ASSERT_EQ(bill.lines.size(), 3);
    EXPECT_EQ(bill.lines[1].Time_mode, "KFBYL");  // after the checkout tag's own lines
    EXPECT_EQ(bill.billed.size(), 2);
    // 38.00 + 50.00 + 6.00 = 94.00. The three hours do not multiply the charge.
    EXPECT_EQ(bill.total, Money::fromYuan(94));
    EXPECT_EQ(bill.receivable, Money::fromYuan(94));
    ASSERT_EQ(bill.tags.size(), 2);
    EXPECT_EQ(bill.tags[1].code, "G2");
    EXPECT_EQ(bill.tags[1].keptRoom, "G2");
    EXPECT_EQ(bill.tags[1].keptHours, Quantity::fromInt(3));
    EXPECT_TRUE(bill.tags[0].keptRoom.isEmpty());

    // The open lines are still the two booked ones: building a bill must leave TLbxf untouched,
    // since the cashier may yet abandon the checkout.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM TLbxf")).toInt(), 2);
    const QSqlRecord line = row(QStringLiteral("SELECT * FROM %1 WHERE Time_mode = 'KFBYL'").arg(QString::fromLatin1(Scratch)));
    ASSERT_FALSE(line.isEmpty());
    const auto value = [&](const char* column) { return line.value(QString::fromLatin1(column)).toString().trimmed(); };
    // The charge is booked on the checkout tag G1, not on G2; the room it belongs to is found in
    // Bfbh.
    EXPECT_EQ(value("fth"), "G1");
    EXPECT_EQ(value("xfhb"), "G1");
    EXPECT_EQ(value("Bfbh"), "G2");
    EXPECT_EQ(value("xmbm"), "LF01");
    EXPECT_EQ(value("xmmc"), u8("留房费"));
    EXPECT_EQ(value("xsdw"), u8("间"));
    EXPECT_EQ(value("Users"), "Admin");
    EXPECT_EQ(value("zdsp"), "*");
    EXPECT_EQ(value("jbbc"), "*");
    EXPECT_EQ(Money::fromVariant(line.value(QStringLiteral("xfje"))), Money::fromYuan(50));
    EXPECT_EQ(Money::fromVariant(line.value(QStringLiteral("dqdj"))), Money::fromYuan(50));
    EXPECT_EQ(line.value(QStringLiteral("Time_fee")).toInt(), 1);
    EXPECT_EQ(value("Pkid").size(), 10);  // a line number of the day's series

    // A scheme prices the charge like any other line.
    addScheme(QStringLiteral("S1"), "NORMAL", true, false, 0, 1);
    // The ratio 0.5 applies to LF01 alone, so the charge falls from 50.00 to 25.00 and the bill to
    // 38.00 + 25.00 + 6.00 = 69.00.
    addEntry(QStringLiteral("S1"), QStringLiteral("LF01"), "折", "0.5", "0");
    BillRequest priced = keptRequest();
    priced.schemeCode = QStringLiteral("S1");
    EXPECT_EQ(BuildBill(*fdm, priced).receivable, Money::fromYuan(69));

    // A room whose tag has left the group is no longer charged.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'G2' WHERE Deskcode = 'G2'"));
    // The tag and its open line move together. The request still names G2 as a kept room, yet only
    // G1's 38.00 remains on the bill.
    fdm->Run(QStringLiteral("UPDATE TLbxf SET xfhb = 'G2' WHERE fth = 'G2'"));
    const CheckoutBill alone = BuildBill(*fdm, keptRequest());
    EXPECT_EQ(alone.lines.size(), 1);
    EXPECT_EQ(alone.receivable, Money::fromYuan(38));
}

TEST_P(KeptRoomTest, TheSettleKeepsTheRoomOpenForItsHeldTag)
{
    // Zero hours must come first: that settle closes the room, and the second round then opens
    // everything again under a new stay.
    for (const char* hours : {"0", "3"}) {
        SCOPED_TRACE(hours);
        if (std::string(hours) == "3") {  // the first settle freed everything: open it all again
            issue(QStringLiteral("G1"), QStringLiteral("G1"));
            issue(QStringLiteral("G2"), QStringLiteral("G1"));
            fdm->Run(QStringLiteral("UPDATE BFH SET BF_Status = 1 WHERE BF_bm = 'G2'"));
            fdm->Run(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, Bfsph, KFsj) VALUES ('S2', 'G2', 'G2', ?)"),
                     {fdm->ServerNow()});
            // Only G1 gets a new line, so in this round the bill consists of that line and the
            // room charge.
            addLine(QStringLiteral("G1"), QStringLiteral("G1"), QStringLiteral("MP01"), "38.00", "1");
        }
        const BillRequest built = keptRequest(hours);
        SettleRequest r;
        // The bill is built before the cash is set, because the amount paid is read from its
        // balance.
        r.bill = BuildBill(*fdm, built);
        r.groupMainTag = r.checkoutTag = QStringLiteral("G1");
        r.scratchTableName = QString::fromLatin1(Scratch);
        r.operatorCode = QStringLiteral("Admin");
        r.stationCode = QStringLiteral("001");
        r.cash = r.bill.balance;
        r.heldTags = {QStringLiteral("G2")};
        // The kept rooms are handed to the settle as well as to the bill; the hours that extend
        // the stay come from this request.
        r.keptRooms = built.keptRooms;
        const SettleResult result = Settle(*fdm).Run(r);
        ASSERT_TRUE(result.ok) << result.message.toStdString();

        // The charge is settled in both rounds: zero hours do not waive it.
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM lbxf WHERE JZdh = ? AND Time_mode = 'KFBYL'"),
                              {result.billNumber})
                      .toInt(),
                  1);
        // The held tag ends in status 4 whatever the hours, neither free (0) nor in use (1).
        EXPECT_EQ(tagRow(QStringLiteral("G2")).value(QStringLiteral("Deskstatus")).toInt(), 4);
        // The stay that has been paid is filed under the bill's number in both rounds, even when
        // the room itself stays open.
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM BFXf WHERE BFzdh = ?"), {result.billNumber}).toInt(), 1);
        const QSqlRecord room = row(QStringLiteral("SELECT BF_Status, bf_mc FROM BFH WHERE BF_bm = 'G2'"));
        const QSqlRecord stay = row(QStringLiteral("SELECT * FROM TBFXf WHERE BFbm = 'G2'"));
        // Without hours nothing is left to keep: the room turns free and its open stay disappears.
        if (std::string(hours) == "0") {
            EXPECT_EQ(room.value(0).toInt(), 0);
            EXPECT_TRUE(stay.isEmpty());
            continue;
        }
        EXPECT_EQ(room.value(0).toInt(), 1);
        EXPECT_EQ(room.value(1).toString().trimmed(), "G2");
        ASSERT_FALSE(stay.isEmpty());
        // The room goes on with a stay that has no bill number yet, so it counts as unpaid and
        // apart from the one just filed.
        EXPECT_TRUE(stay.value(QStringLiteral("BFzdh")).toString().trimmed().isEmpty());
        EXPECT_EQ(stay.value(QStringLiteral("BFmd")).toInt(), 1);
        // Three hours are 10800 seconds, counted from the settle time and not from when the room
        // was opened.
        EXPECT_EQ(dateTimeFromSql(stay.value(QStringLiteral("Jssj"))), result.settleTime.addSecs(3 * 3600));
        EXPECT_EQ(dateTimeFromSql(stay.value(QStringLiteral("Fr_sj"))), result.settleTime.addSecs(3 * 3600));
    }
}

TEST_P(KeptRoomTest, TheCheckoutOffersKeptRoomsOnlyWhereTheSettingAllows)
{
    LoginState login;
    login.OperatorCode = QStringLiteral("Admin");
    login.AreaCode = QStringLiteral("01");
    login.ScratchTableName = QString::fromLatin1(Scratch);
    {
        // This window lives in its own block and is gone before the setting is written; the next
        // one is created afterwards and reads the new value.
        TFsfjz w(*fdm, login, QStringLiteral("G1"));
        w.FormShow();
        EXPECT_FALSE(w.N12->isVisible());
    }
    setParameter(QStringLiteral("JZLF"), 1, QStringLiteral("LF01"));
    TFsfjz w(*fdm, login, QStringLiteral("G1"));
    w.FormShow();
    ASSERT_TRUE(w.N12->isVisible());
    EXPECT_TRUE(w.RzListView1->actions().contains(w.N12));
    QStringList proposed;
    // The answer is queued before the menu is triggered, because the modal dialog holds up the
    // test until it closes.
    AnswerModals({[&](QWidget* modal) {
        auto* dialog = qobject_cast<TFjzlf*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The proposed values are recorded before the fields are overwritten.
        proposed << dialog->windowTitle() << dialog->RzEdit2->text() << dialog->RzEdit1->text() << dialog->RzEdit3->text();
        dialog->RzEdit2->setText(QStringLiteral("G2"));
        dialog->RzEdit1->setText(QStringLiteral("50"));
        dialog->RzEdit3->setText(QStringLiteral("3"));
        dialog->RzBitBtn1->click();
    }});
    w.N12->trigger();
    // The dialog proposes the checkout tag as the room, the price of LF01 as the charge and no
    // hours.
    EXPECT_EQ(proposed, (QStringList{u8("结帐留房"), "G1", "88.00", "0"}));
    // Nothing pending means the dialog did open and was answered; otherwise the checks inside the
    // handler would not have run.
    EXPECT_EQ(PendingModalActions(), 0);
    ASSERT_EQ(w.RzListView1->topLevelItemCount(), 2);
    const QTreeWidgetItem* g2 = w.RzListView1->topLevelItem(1);
    EXPECT_EQ(g2->text(1), "G2");
    EXPECT_EQ(g2->text(2), "G2");
    EXPECT_EQ(g2->text(5), "3");
    // Keeping a room also marks its tag as held, without a separate step by the cashier.
    EXPECT_EQ(w.HeldTags(), QStringList{"G2"});
    EXPECT_EQ(w.labys->text(), "94.00");
    EXPECT_EQ(w.DBGridEh1->rowCount(), 3);

    // The payer cleared, the kept rooms go with it.
    w.ClearPayer();
    // The bill has to be built again for the totals to follow. Without the charge it is back to
    // 38.00 + 6.00 = 44.00.
    w.BuildBill();
    EXPECT_EQ(w.labys->text(), "44.00");
    EXPECT_TRUE(w.HeldTags().isEmpty());
}
}  // namespace
