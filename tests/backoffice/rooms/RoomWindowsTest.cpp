/*
 * Drives the room windows the way an operator would, by filling boxes and calling the handlers,
 * and checks the outcome in the grids and in the tables. One test follows a scheme through a type
 * and its rooms to the grid, where the links between them then block changes. Two others
 * concentrate on the scheme editor: what it stores must come back into its boxes and survive
 * another save. Message boxes are modal, so the answer to each is queued before the call that
 * raises it.
 */
#include "../BackOfficeFixture.h"
#include "catalogue/CatalogueGrid.h"
#include "data/TimeOfDay.h"
#include "rooms/BillingSchemeService.h"
#include "rooms/RoomDialogs.h"
#include "rooms/TFjffa.h"
#include "rooms/TFkfsz.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

class RoomWindowsTest : public BackOfficeTest {
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LogInAsAdmin();
        // These items fill the item boxes of the editor, where the tests pick them by index: 0 is
        // 基本费, 1 is 买断费 and 2 is 超时费. The test that reloads each kind also relies on there being
        // three.
        for (const char* item : {"000001|基本费", "000002|买断费", "000003|超时费"}) {
            const QStringList parts = QString::fromUtf8(item).split(u'|');
            fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, xmkczt, xfjfxm) VALUES (?, ?, 0, 1)"), {parts[0], parts[1]});
        }
        fdm->Run(QStringLiteral("INSERT INTO Area (qybm, qymc) VALUES ('01', '一楼')"));
    }
    // Gives null if the control is of another type than T; the callers use the result unchecked,
    // so name and type must match the form.
    template <typename T>
    T* Box(TFjffa& editor, const char* name)
    {
        return qobject_cast<T*>(editor.Control(QString::fromLatin1(name)));
    }
    QStringList Column(CatalogueGrid* grid, int column)
    {
        QStringList values;
        for (int row = 0; row < grid->rowCount(); ++row) values << grid->item(row, column)->text();
        return values;
    }
    QString Stored(const QString& column, const QString& scheme)
    {
        // A column name cannot be bound as a parameter, so it is placed into the text, while the
        // scheme's name is bound. Trimming removes any padding of the stored value.
        return fdm->Scalar(QStringLiteral("SELECT %1 FROM Time_Fee WHERE Time_code = ?").arg(column), {scheme})
            .toString()
            .trimmed();
    }
};
DB_TEST_SUITE(RoomWindowsTest);

TEST_P(RoomWindowsTest, MainButtonOpensTheRoomWindow)
{
    main->show();
    QString title;
    // Queued first, because click() does not return until the modal window has closed.
    AnswerModals({[&](QWidget* window) {
        title = window->windowTitle();
        window->close();
    }});
    main->Button(QStringLiteral("RzBmpButton9"))->click();
    EXPECT_EQ(title, QStringLiteral("客房设置"));
}

TEST_P(RoomWindowsTest, SchemeTypeAndRoomsFromTheWindowsDownToTheGrid)
{
    TFkfsz window(main->Desk());
    // A kind-5 scheme with its overtime item.
    TFjffa editor(main->Desk(), QString());
    // Pages are numbered from one and kinds from zero, so kind 5 is on TabSheet6.
    editor.ShowKind(5);
    EXPECT_EQ(editor.RzPageControl1->currentWidget()->objectName(), QStringLiteral("TabSheet6"));
    editor.NameBoxes[5]->setText(QStringLiteral(" 循环 "));
    // Chooses the first item but leaves the overtime item in RzComboBox29 open, which is what the
    // save must complain about.
    Box<QComboBox>(editor, "RzComboBox28")->setCurrentIndex(0);
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    editor.Save(FeeKind::fkOvertimeCycle);
    EXPECT_EQ(seen, QStringLiteral("请选择计费项目！"));
    // A result of 0 shows that the refusal did not accept the dialog, so the same editor can be
    // corrected and saved below.
    EXPECT_EQ(editor.result(), 0);
    Box<QComboBox>(editor, "RzComboBox29")->setCurrentIndex(2);
    Box<QSpinBox>(editor, "RzSpinEdit51")->setValue(30);
    // The two boxes are linked: a value of 30 in RzSpinEdit51 raises the minimum of RzSpinEdit54
    // to 31, so the second stays above the first.
    EXPECT_EQ(Box<QSpinBox>(editor, "RzSpinEdit54")->minimum(), 31);
    editor.Save(FeeKind::fkOvertimeCycle);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // The item's name is stored as well as its code, and the blanks around 循环 are gone.
    EXPECT_EQ(Stored(QStringLiteral("CSmc"), QStringLiteral("循环")), QStringLiteral("超时费"));
    EXPECT_EQ(Stored(QStringLiteral("FeeBZ"), QStringLiteral("循环")), QStringLiteral("5"));

    TFkflxxx type(main->Desk(), QString());
    EXPECT_EQ(type.RzEdit1->text(), QStringLiteral("000"));
    type.RzEdit2->setText(QStringLiteral("豪华包"));
    type.RzComboBox1->setCurrentText(QStringLiteral("循环"));
    type.RzBitBtn1Click();
    // After a save the window stays ready for the next type and proposes the code that follows,
    // 001 after 000.
    EXPECT_EQ(type.RzEdit1->text(), QStringLiteral("001"));

    TFkfxxsz room(main->Desk(), QString());
    EXPECT_EQ(room.RzEdit1->text(), QStringLiteral("000"));
    room.RzEdit1->setText(QStringLiteral("888"));
    room.RzBitBtn1Click();
    // The next number follows the one just saved, 888, and not the 000 proposed at first.
    EXPECT_EQ(room.RzEdit1->text(), QStringLiteral("889"));

    TFpltjkf batch(main->Desk());
    batch.RzEdit1->setText(QStringLiteral("A"));
    batch.RzEdit2->setText(QStringLiteral("1"));
    batch.RzEdit3->setText(QStringLiteral("3"));
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    batch.RzBitBtn1Click();
    EXPECT_EQ(seen, QStringLiteral("批量设置完成！"));

    // A room of a type that is gone, and an occupied one.
    fdm->Run(QStringLiteral("INSERT INTO BFH (BF_bm, Bf_lx, BF_syd, BF_Status, BF_CJ) VALUES ('999', 'XX', '01', 1, ?)"),
             {fdm->ServerNow()});
    // The window was built before these rows were written, so its grid has to be reloaded.
    window.RefreshRoomTab();
    // Room 999 is listed although its type XX does not exist: a missing type must not drop a room
    // from the grid.
    EXPECT_EQ(Column(window.DBGridEh2, 0), (QStringList{"888", "A001", "A002", "A003", "999"}));
    EXPECT_EQ(Column(window.DBGridEh2, 1).first(), QStringLiteral("豪华包"));
    // Row 4 is room 999, the one in state 1, and the colour marks it as occupied.
    EXPECT_EQ(window.DBGridEh2->item(4, 0)->background().color(), QColor(240, 70, 142));
    // The scheme reached the room by way of its type; the room window was not given one.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT BF_Fee FROM BFH WHERE BF_bm = '888'")).toString().trimmed(),
              QStringLiteral("循环"));
    // ChangeRoom works on the selected row, so the occupied room has to be located first.
    window.DBGridEh2->Locate(QStringLiteral("999"));
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    window.ChangeRoom();
    EXPECT_EQ(seen, QStringLiteral("该客房正在被使用，不能进行修改！"));

    // The scheme is named by a type now.
    window.RzPageControl1->setCurrentIndex(2);
    // The assertion makes sure that the deletion below is aimed at 循环, the scheme that the type
    // saved above refers to.
    ASSERT_TRUE(window.DBGridEh3->Locate(QStringLiteral("循环")));
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    window.DeleteScheme();
    EXPECT_EQ(seen, QStringLiteral("该方案有客房在使用，不能进行删除！"));
}

TEST_P(RoomWindowsTest, ChangeModeReloadsEveryBoxOfEachKindAndSavesItBack)
{
    BillingSchemeService service(*fdm, *main);
    for (int k = 0; k < 6; ++k) {
        const FeeKind kind = static_cast<FeeKind>(k);
        // A scheme saved by the editor with values other than its defaults.
        TFjffa fresh(main->Desk(), QString());
        fresh.ShowKind(k);
        const QString name = QStringLiteral("方案%1").arg(k);
        fresh.NameBoxes[k]->setText(name);
        // Moves each box off its default without knowing its name. An item box is recognised by
        // its three entries with data. A spin box gets 59 or the nearest value in its range, so
        // one that ends at 23 gets 23.
        for (QWidget* w : fresh.RzPageControl1->widget(k)->findChildren<QWidget*>()) {
            if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->count() == 3 && combo->itemData(0).isValid())
                combo->setCurrentIndex(1);  // an item box
            else if (auto* spin = qobject_cast<QSpinBox*>(w))
                spin->setValue(std::min(spin->maximum(), std::max(spin->minimum(), 59)));
            else if (auto* box = qobject_cast<QCheckBox*>(w))
                box->setChecked(true);
        }
        if (kind == FeeKind::fkBasicBuyout) {
            // Index 1 is the average page, and the reopened editor must show that page again.
            fresh.RzComboBox1->setCurrentIndex(1);
            fresh.RzComboBox10->setCurrentIndex(0);
        }
        // The blanks must be trimmed on saving; the stored text is checked after the loop.
        if (kind == FeeKind::fkStagesByTime) Box<QComboBox>(fresh, "RzComboBox14")->setEditText(QStringLiteral(" 中间时长 "));
        fresh.Save(kind);
        ASSERT_EQ(fresh.result(), QDialog::Accepted) << k;
        const std::optional<BillingScheme> stored = service.Load(name);
        ASSERT_TRUE(stored) << k;

        // Opened by name alone, so kind, page and values all have to come from the stored row.
        TFjffa change(main->Desk(), name);
        EXPECT_EQ(change.RzComboBox5->currentIndex(), k);
        // Kind and name are locked in change mode, because a change does not rewrite either of
        // them.
        EXPECT_FALSE(change.RzComboBox5->isEnabled());
        EXPECT_EQ(change.RzPageControl1->currentWidget()->objectName(), QStringLiteral("TabSheet%1").arg(k + 1));
        EXPECT_FALSE(change.NameBoxes[k]->isEnabled());
        if (kind == FeeKind::fkBasicBuyout) {
            EXPECT_EQ(change.RzPageControl2->currentIndex(), 1) << "average page";
            EXPECT_EQ(change.RzComboBox10->currentIndex(), 0);
        }
        // Saved without touching a box, so a value that was loaded or written wrongly shows up as
        // a difference between the two loads.
        change.Save(kind);
        ASSERT_EQ(change.result(), QDialog::Accepted) << k;
        const std::optional<BillingScheme> again = service.Load(name);
        EXPECT_EQ(again->Values, stored->Values) << k;
    }
    EXPECT_EQ(Stored(QStringLiteral("jb_tzjf"), QStringLiteral("方案3")), QStringLiteral("中间时长"));
    EXPECT_EQ(Stored(QStringLiteral("Mdmc"), QStringLiteral("方案0")), QStringLiteral("买断费"));
    const QDateTime late = dateTimeFromSql(fdm->Scalar(QStringLiteral("SELECT Qrzsj FROM Time_Fee WHERE Time_code = '方案1'")));
    // The spin boxes were set to 59 or their maximum, which makes the latest time of day, 23:59.
    EXPECT_EQ(late.time(), QTime(23, 59, 0));
}

TEST_P(RoomWindowsTest, AnItemNoLongerOfferedSurvivesAnUnrelatedSave)
{
    // Item 000009 is not among the items on offer, so the row is written by SQL, as no choice in
    // the editor could produce it.
    fdm->Run(QStringLiteral("INSERT INTO Time_Fee (Time_code, FeeBZ, Jbbm, Jbmc, jbtime, CSbm, CSmc, fjbmin, fJbfee) "
                            "VALUES ('钟点', 2, '000009', '停用项目', 3, '000001', '基本费', 0, 0)"));
    TFjffa change(main->Desk(), QStringLiteral("钟点"));
    auto* basic = Box<QComboBox>(change, "RzComboBox8");
    // The box must still show the stored item; otherwise the save below would replace it or be
    // refused.
    EXPECT_EQ(basic->currentText(), QStringLiteral("停用项目"));
    Box<QSpinBox>(change, "RzSpinEdit15")->setValue(4);
    change.Save(FeeKind::fkBasicThenDayRent);
    // Changing jbtime to 4 leaves the item's code as it was.
    EXPECT_EQ(Stored(QStringLiteral("Jbbm"), QStringLiteral("钟点")), QStringLiteral("000009"));
    EXPECT_EQ(Stored(QStringLiteral("jbtime"), QStringLiteral("钟点")), QStringLiteral("4"));

    TFjffa duplicate(main->Desk(), QString());
    duplicate.ShowKind(2);
    duplicate.NameBoxes[2]->setText(QStringLiteral("钟点"));
    // Both items are chosen, so that the name is the one thing left to refuse.
    Box<QComboBox>(duplicate, "RzComboBox8")->setCurrentIndex(0);
    Box<QComboBox>(duplicate, "RzComboBox9")->setCurrentIndex(0);
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    duplicate.Save(FeeKind::fkBasicThenDayRent);
    EXPECT_EQ(seen, QStringLiteral("该计费方案已存在！"));
    // A name made of blanks counts as empty, and after both refusals the dialog is still not
    // accepted.
    duplicate.NameBoxes[2]->setText(QStringLiteral("   "));
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    duplicate.Save(FeeKind::fkBasicThenDayRent);
    EXPECT_EQ(seen, QStringLiteral("计费方案不能为空！"));
    EXPECT_EQ(duplicate.result(), 0);
}

}  // namespace
