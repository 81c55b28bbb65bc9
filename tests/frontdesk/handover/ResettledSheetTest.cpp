#include "../billmod/BillModFixture.h"
#include "billmod/TFzdxg.h"
#include "checkout/TenderPanel.h"
#include "data/SqlDialect.h"
#include "handover/ShiftHandover.h"
#include "login/LoginState.h"
#include "rooms/RoomDeposits.h"
#include "slips/PaperTemplate.h"
#include "slips/SlipTemplate.h"
#include "support/ModalHelper.h"
#include "support/ProgramFolder.h"
#include "support/SiteInvariants.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A bill settled in one shift is re-settled through the bill modification in a later one, after
// its shift was handed over. Every sheet handed over keeps what its drawer took, its reprint
// in both programs as it was printed; the open shift's sheet shows only what the re-settle
// moved, by method, so that its cash is what this drawer took or paid out.
class ResettledSheetTest : public BillModTest {
protected:
    void SetUp() override
    {
        BillModTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        logInAdmin(login);
        fdm->Run(QStringLiteral("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, Fkfsqy, yhk) VALUES ('T8', ?, 0, ?, 1)"),
                 {u8("银联卡"), u8("启用")});
        host.printBill = [](const CheckoutBillSlip&) {};
        clock = fdm->ServerNow();
        SqlDialect::SetFixedNow(clock);
    }
    void TearDown() override
    {
        SqlDialect::SetFixedNow(QDateTime());
        BillModTest::TearDown();
    }
    // A shift later: each step of the day at its own second.
    void later() { SqlDialect::SetFixedNow(clock = clock.addSecs(600)); }

    void deposit(const char* amount)
    {
        const DepositResult r = TakeDeposit(*fdm, QStringLiteral("Admin"), QStringLiteral("001"),
                                            {QStringLiteral("G1"), QString(), u8("现金"), QString::fromLatin1(amount), QString()});
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }

    HandoverRecord handOver()
    {
        later();
        ShiftHandover shift(*fdm, QStringLiteral("Admin"), QStringLiteral("01"));
        const ShiftPeriod period = shift.Period();
        const HandoverOutcome out = shift.HandOver(period.start, period.end, period.end.date());
        EXPECT_TRUE(out.ok) << out.message.toStdString();
        later();
        return shift.LastHandover().value_or(HandoverRecord());
    }

    // A sheet as its template prints it, but for the moment it was printed.
    static QString printed(const SlipJob& sheet)
    {
        QFile file(SlipTemplatePath(BuiltProgramFolder(), sheet.templateFile));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const std::optional<SlipTemplate> layout = SlipTemplate::parse(QString::fromUtf8(file.readAll()));
        EXPECT_TRUE(layout.has_value());
        SlipData data = sheet.data;
        data.variables.remove(QStringLiteral("打印时间"));
        return layout ? layout->render(data).html : QString();
    }
    // The sheet of a handover as the back office prints it again, and as the cashier does.
    QStringList reprints(const HandoverRecord& handover)
    {
        ShiftHandover shift(*fdm, QStringLiteral("Admin"), QStringLiteral("01"));
        return {printed(HandoverSheet(*fdm, handover)),
                printed(BuildShiftReport({}, shift.Report(ShiftMode::Reprint, handover.start, handover.end,
                                                          handover.operatorCode, handover.number)))};
    }
    // The open shift's payments by method ("name=amount"), as its sheet shows them.
    QStringList openSheetPayments(const HandoverRecord& last)
    {
        ShiftHandover shift(*fdm, QStringLiteral("Admin"), QStringLiteral("01"));
        const SlipJob sheet = BuildShiftReport({}, shift.Report(ShiftMode::Preview, last.end, fdm->ServerNow(), "Admin", {}));
        QStringList paid;
        for (const SlipRow& row : sheet.data.datasets.value(QStringLiteral("payments")).rows)
            paid << row.text("fkmc") + u'=' + row.text("fkje");
        return paid;
    }

    LoginState login;
    CheckoutHost host;
    QDateTime clock;
};
DB_TEST_SUITE(ResettledSheetTest);

TEST_P(ResettledSheetTest, EachSheetKeepsWhatItsDrawerTookAndTheOpenOneShowsWhatTheResettleMoved)
{
    struct Case {
        const char* name;
        const char* deposit;            // taken in the first shift; none: a bill paid in cash
        bool addCola;                   // the modification adds a cola of 6.00
        int slotKey;                    // 0: the cashier leaves the payment as it is
        QStringList openSheet;          // the open shift's payments once re-settled
    };
    const Case cases[] = {
        {"nothing changed", "110.00", false, 0, {}},
        {"more cash", "110.00", true, 0, {u8("现金=6.00")}},
        {"another method", nullptr, false, Qt::Key_F4, {u8("现金=-88.00"), u8("银联卡=88.00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        issue(QStringLiteral("G1"), QStringLiteral("G1"));
        issue(QStringLiteral("G2"), QStringLiteral("G1"));
        bookEightyEight();
        if (c.deposit) deposit(c.deposit);
        const HandoverRecord first = handOver();
        const QString bill = settle();
        EXPECT_EQ(payments(bill), QStringList{c.deposit ? u8("现金=-22.00") : u8("现金=88.00")});
        const HandoverRecord second = handOver();
        const QStringList firstPrinted = reprints(first), secondPrinted = reprints(second);

        TFzdxg w(*fdm, login, bill, host);
        w.FormShow();
        if (c.addCola) {
            const Money balance = Money::fromString(w.Pay->labye->text());
            QTest::keyClicks(w.RzEdit1, QStringLiteral("KL"));
            AnswerModals({[](QWidget* modal) {
                modal->findChild<QLineEdit*>(QStringLiteral("RzEdit4"))->setText(QStringLiteral("1"));
                modal->findChild<QPushButton*>(QStringLiteral("RzBitBtn3"))->click();
            }});
            QTest::keyClick(&w, Qt::Key_F3);
            EXPECT_EQ(PendingModalActions(), 0);
            ASSERT_EQ(w.Pay->labye->text(), (balance + yuan("6.00")).toString());
        }
        if (c.slotKey) {
            QTest::keyClick(&w, Qt::Key(c.slotKey));
            QTest::keyClicks(w.Pay->SlotEdits[Tender::Other1], QStringLiteral("88"));
            ASSERT_EQ(w.Pay->RzEdit8->text(), "0.00");
        }
        w.RzBitBtn2->click();
        ASSERT_EQ(w.result(), QDialog::Accepted);

        EXPECT_EQ(reprints(first), firstPrinted);
        EXPECT_EQ(reprints(second), secondPrinted);
        EXPECT_EQ(openSheetPayments(second), c.openSheet);
        EXPECT_TRUE(SiteHolds(*fdm));
        // Handed over in its turn, the open shift's sheet says the same.
        const HandoverRecord third = handOver();
        EXPECT_EQ(reprints(first), firstPrinted);
        EXPECT_EQ(reprints(second), secondPrinted);
        QStringList handedOver;
        for (const SlipRow& row : HandoverSheet(*fdm, third).data.datasets.value(QStringLiteral("payments")).rows)
            handedOver << row.text("fkmc") + u'=' + row.text("fkje");
        EXPECT_EQ(handedOver, c.openSheet);
    }
}

}  // namespace
