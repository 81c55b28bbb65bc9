#include "RoomFixture.h"
#include "booking/ItemBooking.h"
#include "billmod/BillEdit.h"
#include "billmod/TFxgxfsl.h"
#include "checkout/TFsfjz.h"
#include "checkout/TenderPanel.h"
#include "login/LoginState.h"
#include "members/MemberHost.h"
#include "members/TFhycz.h"
#include "members/TFhyqx.h"
#include "orders/TFxfsl.h"
#include "orders/TFxftd.h"
#include "orders/TFxfxg.h"
#include "rooms/TFghkf.h"
#include "rooms/TFyfkgl.h"
#include "support/ModalHelper.h"
#include "takeout/TFwmgl.h"
#include "takeout/TFwmsf.h"
#include "takeout/TakeoutSales.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

namespace {

// The windows with a preset number or amount box, driven by the keys a cashier presses: the
// number typed into a box the focus came to by the keyboard replaces what the box showed, and
// exactly that is written. Room 101 is open on tag 101; the group G1 + G2 is in use; members
// M1 (card 8001) and M2 (8002) hold 50.00 at level ratio 1, M4 (8004) is a count card. Each
// window writes rows of its own, so that one site serves them all.
class TypedEntryKeysTest : public RoomTest {
public:
    void SetUp() override
    {
        RoomTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        login.OperatorCode = QStringLiteral("001");
        login.StationCode = QStringLiteral("S01");
        login.AreaCode = QStringLiteral("01");
        login.ScratchTableName = TFdm::ScratchTableName(login.OperatorCode);
        fdm->Run("INSERT INTO BFH (BF_bm, Bf_lx, BF_syd, BF_Status, BF_Fee) VALUES ('102', 'T1', '01', 0, 'S3')");
        ASSERT_TRUE(OpenRoomWithTags(*fdm, station, request({"101:101"})).ok);
        fdm->Run("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb) VALUES ('0001', '0001', '1', 'VIP')");
        addCard("M1", "8001", "CZ", "50.00");
        addCard("M2", "8002", "CZ", "50.00");
        addCard("M4", "8004", "YZ", "0.00");
    }

    void addCard(const char* id, const char* number, const char* kind, const char* balance) const
    {
        fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hyxb, hydh, Status, hyfl, hyflms, hydj, czje, "
                                "xfcs, dqjf, kjf, Ktz, DayUse, xfze) VALUES (?, ?, '', ?, ?, '', 'KY', ?, ?, '0001', ?, "
                                "1, 0, 1, 0, 0, 0)"),
                 {QString::fromLatin1(id), QString::fromLatin1(number), QStringLiteral("李明"), QStringLiteral("男"),
                  QString::fromLatin1(kind), qstrcmp(kind, "CZ") == 0 ? QStringLiteral("储值卡") : QStringLiteral("浴资卡"),
                  Money::fromString(QString::fromLatin1(balance)).toVariant()});
    }
    QString bookLine(const QString& tag, const char* quantity)
    {
        ItemBooking b;
        b.tag = tag;
        b.item = QStringLiteral("YL01");
        b.quantity = Quantity::fromString(QString::fromLatin1(quantity));
        const BookingResult r = BookItem(*fdm, BookingContext{login.OperatorCode, login.AreaCode, false}, b);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return r.lastLineId();
    }
    // The column of every row the query finds, as text, joined by spaces.
    QString written(const char* sql) const
    {
        QStringList values;
        QSqlQuery q = fdm->Run(QString::fromUtf8(sql));
        while (q.next()) values << q.value(0).toString().trimmed();
        return values.join(u' ');
    }
    QString money(const char* sql) const
    {
        QStringList values;
        QSqlQuery q = fdm->Run(QString::fromUtf8(sql));
        while (q.next()) values << Money::fromVariant(q.value(0)).toString();
        return values.join(u' ');
    }
    QString quantity(const char* sql) const
    {
        QStringList values;
        QSqlQuery q = fdm->Run(QString::fromUtf8(sql));
        while (q.next()) values << Quantity::fromVariant(q.value(0)).toString();
        return values.join(u' ');
    }

    RoomDesk roomDesk()
    {
        RoomDesk d{*fdm, login};
        d.refreshRooms = [](const QString&) {};
        d.sendTagsChanged = [](const QString&) { return true; };
        return d;
    }
    OrderDesk orderDesk() { return OrderDesk{*fdm, login, {}, {}, {}}; }
    MemberHost memberHost() { return {*fdm, login.OperatorCode, QStringLiteral("0000"), false, {}, nullptr}; }

    // The order windows as the order window fills them before showing them.
    std::unique_ptr<QWidget> addLine()
    {
        auto d = std::make_unique<TFxfsl>(orderDesk());
        d->labsph->setText(QStringLiteral("G2"));
        d->labbm->setText(QStringLiteral("YL01"));
        d->RzEdit10->setText(QStringLiteral("可乐"));
        d->RzEdit10->setEnabled(false);
        d->RzEdit3->setText(QStringLiteral("6.00"));
        d->ShowPage(false);
        return d;
    }
    std::unique_ptr<QWidget> editLine()
    {
        editedLine = bookLine(QStringLiteral("G1"), "1");
        auto d = std::make_unique<TFxfxg>(orderDesk(), editedLine, false);
        d->labsph->setText(QStringLiteral("G1"));
        d->labbm->setText(QStringLiteral("YL01"));
        d->RzEdit3->setText(QStringLiteral("6.00"));
        d->RzEdit4->setText(QStringLiteral("1"));
        d->ShowPage(false);
        return d;
    }
    std::unique_ptr<QWidget> refundLine()
    {
        const QString id = bookLine(QStringLiteral("101"), "12");
        auto d = std::make_unique<TFxftd>(orderDesk());
        d->labid->setText(id);
        d->labsph->setText(QStringLiteral("101"));
        d->labxmmc->setText(QStringLiteral("可乐"));
        return d;
    }
    // The checkout of tag A01 with one cola (6.00) on it.
    std::unique_ptr<QWidget> checkout()
    {
        fdm->Run("UPDATE Sph SET Deskstatus = 1, Deskusing = ?, Deskzsp = 'A01' WHERE Deskcode = 'A01'", {QStringLiteral("占用")});
        bookLine(QStringLiteral("A01"), "1");
        CheckoutHost host;
        host.sendTagsInCheckout = host.sendTagsChanged = [](const QString&) { return true; };
        host.printBill = [](const CheckoutBillSlip&) {};
        host.printShoeSlips = [](const QString&, const QString&) {};
        host.refreshRooms = [](const QString&) {};
        auto w = std::make_unique<TFsfjz>(*fdm, login, QStringLiteral("A01"), host);
        w->FormShow();
        return w;
    }
    // The bill modification's quantity of an added cola, on A01's bill settled in cash.
    std::unique_ptr<QWidget> billModQuantity()
    {
        {
            const std::unique_ptr<QWidget> w = checkout();
            static_cast<TFsfjz*>(w.get())->RzBitBtn2Click();
        }
        const QString bill = fdm->Scalar("SELECT Zdh FROM Jzzd WHERE zdfth = 'A01'").toString().trimmed();
        const std::optional<BillUnderEdit> loaded = LoadBillForEdit(*fdm, bill, login.ScratchTableName);
        EXPECT_TRUE(loaded.has_value()) << bill.toStdString();
        EditItemChoice cola;
        cola.code = QStringLiteral("YL01");
        cola.name = QStringLiteral("可乐");
        cola.price = Money::fromYuan(6);
        cola.unit = QStringLiteral("瓶");
        return std::make_unique<TFxgxfsl>(*fdm, login, loaded.value_or(BillUnderEdit()), cola);
    }
    QString addedToBill() const
    {
        return quantity(QStringLiteral("SELECT xssl FROM %1 WHERE xfbz LIKE '%修改账单增加'").arg(login.ScratchTableName).toUtf8().constData());
    }
    std::unique_ptr<QWidget> takeoutBasket() { return std::make_unique<TFwmgl>(TakeoutDesk{*fdm, login, {}}); }
    std::unique_ptr<QWidget> takeoutCheckout()
    {
        fdm->Run("DELETE FROM TLbxf WHERE fth = ?", {TakeoutTag.toString()});  // a basket of its own
        const BookingResult r = AddToTakeoutBasket(*fdm, BookingContext{login.OperatorCode, login.AreaCode, false},
                                                   QStringLiteral("YL01"), QStringLiteral("2"));
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return std::make_unique<TFwmsf>(TakeoutDesk{*fdm, login, {}});
    }

    // Shows the window and gives it the keyboard, as opening it from the program does.
    void show(QWidget* window)
    {
        shown = window;
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // The widget that has the focus. A message box closed, the window manager gives the window
    // the keyboard back; the offscreen platform leaves that to us.
    // The answers, then a guard that closes a window nobody expected (a refusal), so that a
    // failing row fails instead of waiting on it.
    static void answer(QList<ModalAction> answers)
    {
        for (int i = 0; i < UnexpectedGuards; ++i)
            answers << [](QWidget* modal) {
                const auto* label = modal->findChild<QLabel*>();
                ADD_FAILURE() << "unexpected window: " << (label ? label->text() : modal->objectName()).toStdString();
                modal->close();
            };
        AnswerModals(answers);
    }
    static bool allAnswered() { return PendingModalActions() == UnexpectedGuards; }
    static constexpr int UnexpectedGuards = 2;

    QWidget* focusWidget()
    {
        if (!QApplication::focusWidget() && shown && shown->isVisible()) {
            shown->activateWindow();
            if (!QTest::qWaitForWindowActive(shown)) return nullptr;
        }
        return QApplication::focusWidget();
    }
    // The keys, each to the widget that has the focus: "\r" is Return, any other character is
    // typed. Stops when the keyboard has nowhere left to go (the window closed).
    void press(const QString& keys)
    {
        for (const QChar c : keys) {
            QWidget* focus = focusWidget();
            if (!focus) return;
            if (c == u'\r') QTest::keyClick(focus, Qt::Key_Return);
            else if (c.unicode() < 128) QTest::keyClicks(focus, QString(c));
            else QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(c), Qt::NoModifier);  // as an input method gives it
        }
    }
    // Return, as often as it takes, brings the focus into the box.
    void returnInto(QWidget* box)
    {
        for (int press = 0; press < 6 && focusWidget() && focusWidget() != box; ++press)
            QTest::keyClick(focusWidget(), Qt::Key_Return);
        ASSERT_EQ(focusWidget(), box) << "Return does not reach " << box->objectName().toStdString();
    }

    TFdm& db() { return *fdm; }
    QString takeoutLines() const
    {
        QStringList values;
        QSqlQuery q = fdm->Run("SELECT xssl FROM TLbxf WHERE fth = ? ORDER BY Pkid", {TakeoutTag.toString()});
        while (q.next()) values << Quantity::fromVariant(q.value(0)).toString();
        return values.join(u' ');
    }
    QString stayTag(const QString& room) const { return stayOf(room).value(QStringLiteral("Bfsph")).toString().trimmed(); }

    LoginState login;
    QString editedLine;
    QPointer<QWidget> shown;
};

using Opener = std::function<std::unique_ptr<QWidget>(TypedEntryKeysTest&)>;
using Reader = std::function<QString(TypedEntryKeysTest&)>;

// One window: what opens it, the keys before the box (typed into where the window opens, "\r"
// for Return), the box Return then brings the focus to, what the cashier types there and the
// keys after it, the windows that come up meanwhile, and what is then written.
struct KeyedEntry {
    const char* window;
    Opener open;
    const char* keysBefore;
    const char* box;
    const char* typed;
    const char* keysAfter;
    QList<const char*> answers;  // the button clicked on each window that comes up, in order
    Reader written;
    const char* expected;
};

// The buttons: "SpeedButton1" closes a tip, "Yes" and "OK" answer a message box. Rows that
// write the same table read their own rows.
QList<KeyedEntry> KeyedEntries()
{
    using T = TypedEntryKeysTest;
    return {
        // The box shows "0.00"; after a deposit it shows "0.00" again and has the focus.
        {"押金管理", [](T& t) { return std::unique_ptr<QWidget>(new TFyfkgl(t.roomDesk(), QStringLiteral("101"), QStringLiteral("101"))); },
         "", "RzEdit2", "500", "\r\r300\r\r", {},
         [](T& t) { return t.money("SELECT Yfk_je FROM BFYfk ORDER BY Yfk_id"); }, "500.00 300.00"},
        {"添加消费", [](T& t) { return t.addLine(); }, "", "RzEdit4", "2", "\r", {},
         [](T& t) { return t.quantity("SELECT xssl FROM TLbxf WHERE fth = 'G2'"); }, "2.000"},
        {"消费修改", [](T& t) { return t.editLine(); }, "", "RzEdit4", "3", "\r\r", {},
         [](T& t) { return Quantity::fromVariant(t.db().Scalar("SELECT xssl FROM TLbxf WHERE Pkid = ?", {t.editedLine})).toString(); },
         "3.000"},
        // The window opens on the quantity; the line has 12.
        {"消费退单", [](T& t) { return t.refundLine(); }, "", "RzEdit3", "5", "\r客人不要\r", {},
         [](T& t) { return t.quantity("SELECT xssl FROM TLbxf WHERE fth = '101' AND xssl < 0"); }, "-5.000"},
        // The new tag follows the new room as it is typed; the cashier then types another one.
        {"更换房间", [](T& t) { return std::unique_ptr<QWidget>(new TFghkf(t.roomDesk(), QStringLiteral("101"))); },
         "102", "RzEdit4", "205", "\r\r", {},
         [](T& t) { return t.stayTag(QStringLiteral("102")); }, "205"},
        {"会员卡充值", [](T& t) { return std::unique_ptr<QWidget>(new TFhycz(t.memberHost())); }, "8001\r", "RzEdit1",
         "100", "\r\r\r\r\r", {"Yes", "OK"},
         [](T& t) { return t.money("SELECT Czssje FROM hycz WHERE CzHyId = 'M1'"); }, "100.00"},
        {"会员卡充值 (充次)", [](T& t) { return std::unique_ptr<QWidget>(new TFhycz(t.memberHost())); }, "8004\r", "RzEdit5",
         "10", "\r\r\r", {"Yes", "OK"},
         [](T& t) { return t.written("SELECT czcs FROM hycz WHERE CzHyId = 'M4'"); }, "10"},
        {"会员取现", [](T& t) { return std::unique_ptr<QWidget>(new TFhyqx(t.memberHost())); }, "8002\r", "RzEdit1",
         "20", "\r", {"Yes", "SpeedButton1"},
         [](T& t) { return t.money("SELECT Czssje FROM hycz WHERE CzHyId = 'M2'"); }, "-20.00"},
        {"前台外卖管理", [](T& t) { return t.takeoutBasket(); }, "KL", "RzEdit3", "3", "\r", {},
         [](T& t) { return t.takeoutLines(); }, "3.000"},
        // Too little first: the tip, and the box has the focus again.
        {"外卖收费", [](T& t) { return t.takeoutCheckout(); }, "5+", "RzEdit6", "20", "+", {"SpeedButton1"},
         [](T& t) { return t.money("SELECT fkje FROM Fkmx"); }, "12.00"},
        // The same in the checkout's cash box.
        {"收费结账", [](T& t) { return t.checkout(); }, "5=", "RzEdit8", "10", "=", {"SpeedButton1"},
         [](T& t) { return t.money("SELECT fkje FROM Fkmx WHERE fkZdh IN (SELECT Zdh FROM Jzzd WHERE zdfth = 'A01')"); }, "6.00"},
        {"账单修改 (消费数量)", [](T& t) { return t.billModQuantity(); }, "", "RzEdit4", "2", "\r\r", {},
         [](T& t) { return t.addedToBill(); }, "2.000"},
    };
}

class KeyedEntryTest : public TypedEntryKeysTest {};
DB_TEST_SUITE(KeyedEntryTest);

TEST_P(KeyedEntryTest, TheTypedNumberReplacesThePresetAndIsWritten)
{
    for (const KeyedEntry& row : KeyedEntries()) {
        SCOPED_TRACE(row.window);
        const std::unique_ptr<QWidget> window = row.open(*this);
        show(window.get());
        auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(row.box));
        ASSERT_NE(box, nullptr);
        QList<ModalAction> answers;
        for (const char* button : row.answers) answers << ClickButton(QString::fromLatin1(button));
        answer(answers);
        press(QString::fromUtf8(row.keysBefore));
        returnInto(box);
        press(QString::fromUtf8(row.typed));
        EXPECT_EQ(box->text(), QString::fromUtf8(row.typed));
        press(QString::fromUtf8(row.keysAfter));
        EXPECT_TRUE(allAnswered());
        AnswerModals({});
        EXPECT_EQ(row.written(*this), QString::fromUtf8(row.expected));
    }
}

// An amount with more decimals than its column holds, or one past the cap: the box's own words,
// and nothing written. Keys as above; answer is the button that closes the message.
struct RefusedEntry {
    const char* window;
    Opener open;
    const char* keysBefore;
    const char* box;
    const char* typed;
    const char* keysAfter;
    QList<const char*> answers;  // one of the windows that come up shows the message
    const char* message;
    Reader written;
};

QList<RefusedEntry> RefusedEntries()
{
    using T = TypedEntryKeysTest;
    const Reader deposits = [](T& t) { return t.money("SELECT Yfk_je FROM BFYfk"); };
    const Reader addedLines = [](T& t) { return t.quantity("SELECT xssl FROM TLbxf WHERE fth = 'G2'"); };
    const Reader topUps = [](T& t) { return t.written("SELECT COUNT(*) FROM hycz"); };
    return {
        {"押金管理", [](T& t) { return std::unique_ptr<QWidget>(new TFyfkgl(t.roomDesk(), QStringLiteral("101"), QStringLiteral("101"))); },
         "", "RzEdit2", "12.345", "\r\r", {"SpeedButton1"}, "付款金额有误！", deposits},
        {"添加消费", [](T& t) { return t.addLine(); }, "", "RzEdit4", "1.0005", "\r", {"SpeedButton1"}, "数量不是一个合法的实数！",
         addedLines},
        {"添加消费 (金额超出)", [](T& t) { return t.addLine(); }, "", "RzEdit4", "99999999", "\r", {"SpeedButton1"},
         "金额超出范围！", addedLines},
        {"消费修改 (金额超出)", [](T& t) { return t.editLine(); }, "", "RzEdit4", "20000000", "\r\r", {"SpeedButton1"},
         "金额超出范围！",
         [](T& t) { return Quantity::fromVariant(t.db().Scalar("SELECT xssl FROM TLbxf WHERE Pkid = ?", {t.editedLine})).toString(); }},
        {"消费退单", [](T& t) { return t.refundLine(); }, "", "RzEdit3", "1.0005", "\r客人不要\r", {"SpeedButton1"},
         "数量不是合法的数字！", [](T& t) { return t.quantity("SELECT xssl FROM TLbxf WHERE xssl < 0"); }},
        {"前台外卖管理 (金额超出)", [](T& t) { return t.takeoutBasket(); }, "KL", "RzEdit3", "99999999", "\r", {"OK"},
         "金额超出范围！", [](T& t) { return t.takeoutLines(); }},
        {"会员卡充值", [](T& t) { return std::unique_ptr<QWidget>(new TFhycz(t.memberHost())); }, "8001\r", "RzEdit1",
         "10.001", "\r\r\r\r\r", {"SpeedButton1"}, "实收金额有误！", topUps},
        // The card's balance would pass what its column holds.
        {"会员卡充值 (余额超出)",
         [](T& t) {
             t.db().Run("UPDATE hy SET czje = ? WHERE Id = 'M1'", {Money::fromString(QStringLiteral("9999999999999.00")).toVariant()});
             return std::unique_ptr<QWidget>(new TFhycz(t.memberHost()));
         },
         "8001\r", "RzEdit1", "100", "\r\r\r\r\r", {"Yes", "OK"}, "金额超出范围！", topUps},
        {"会员取现", [](T& t) { return std::unique_ptr<QWidget>(new TFhyqx(t.memberHost())); }, "8001\r", "RzEdit1", "1.005",
         "\r", {"SpeedButton1"}, "取现金额有误！", topUps},
        {"账单修改 (消费数量)", [](T& t) { return t.billModQuantity(); }, "", "RzEdit4", "1.0005", "\r\r", {"SpeedButton1"},
         "数量不是一个合法的实数！", [](T& t) { return t.addedToBill(); }},
        {"收费结账", [](T& t) { return t.checkout(); }, "", "RzEdit8", "10.005", "", {"SpeedButton1"}, "付款金额有误！",
         [](T& t) { return t.written("SELECT COUNT(*) FROM Jzzd"); }},
    };
}

class RefusedEntryTest : public TypedEntryKeysTest {};
DB_TEST_SUITE(RefusedEntryTest);

TEST_P(RefusedEntryTest, AnOverPreciseOrOverCapAmountIsRefusedAndNothingWritten)
{
    for (const RefusedEntry& row : RefusedEntries()) {
        SCOPED_TRACE(row.window);
        const std::unique_ptr<QWidget> window = row.open(*this);
        const QString before = row.written(*this);
        show(window.get());
        auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(row.box));
        ASSERT_NE(box, nullptr);
        std::vector<QString> seen(size_t(row.answers.size()));
        QList<ModalAction> answers;
        for (size_t i = 0; i < seen.size(); ++i) answers << ClickButton(QString::fromLatin1(row.answers[qsizetype(i)]), &seen[i]);
        answer(answers);
        press(QString::fromUtf8(row.keysBefore));
        returnInto(box);
        press(QString::fromUtf8(row.typed));
        press(QString::fromUtf8(row.keysAfter));
        EXPECT_TRUE(allAnswered());
        AnswerModals({});
        EXPECT_NE(std::find(seen.begin(), seen.end(), QString::fromUtf8(row.message)), seen.end())
            << "seen: " << QStringList(seen.begin(), seen.end()).join(u" / ").toStdString();
        EXPECT_EQ(row.written(*this), before);
    }
}

}  // namespace
