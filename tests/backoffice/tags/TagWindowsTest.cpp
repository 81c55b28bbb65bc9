/*
 * Drives the back office's tag windows through their widgets and public methods against a test
 * database, then checks the widgets, the message boxes and the stored rows. Most windows are built
 * directly on main->Desk(), while the first test goes through the main window's button. A modal
 * box has to be answered while the call that opens it is still running, so AnswerModals is set up
 * before Confirm, Save or ReadCard, and the answer copies the box's text into a string that is
 * checked once the call returns.
 */
#include "../BackOfficeFixture.h"
#include "support/FakeDevices.h"
#include "catalogue/CatalogueGrid.h"
#include "tags/TFjbxmsz.h"
#include "tags/TFpltjsp.h"
#include "tags/TFspjfsz.h"
#include "tags/TFsptj.h"
#include "tags/TFspsz.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

namespace {

class TagWindowsTest : public BackOfficeTest {
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // tested here before logging in to a site that may not be ready.
        if (IsSkipped() || HasFatalFailure()) return;
        LogInAsAdmin();
    }
    // Returns the first column in row order, so comparing with a list checks the sorting as well
    // as the contents. Every row must have an item in column 0, as it is dereferenced unchecked.
    QStringList ListedTags(TFspsz& window)
    {
        QStringList codes;
        for (int row = 0; row < window.DBGridEh1->rowCount(); ++row) codes << window.DBGridEh1->item(row, 0)->text();
        return codes;
    }
};
DB_TEST_SUITE(TagWindowsTest);

TEST_P(TagWindowsTest, MainButtonOpensTheTagWindowAndLogsIt)
{
    main->show();
    QString title;
    AnswerModals({[&](QWidget* window) {
        // Read before close(), while the handler still holds the open window.
        title = window->windowTitle();
        window->close();
    }});
    main->Button(QStringLiteral("RzBmpButton2"))->click();
    EXPECT_EQ(title, QStringLiteral("手牌设置"));
    EXPECT_EQ(LogRows(QStringLiteral("打开手牌设置窗口"), QStringLiteral("DK")), 1);
}

TEST_P(TagWindowsTest, BatchAndSingleDialogsFeedTheListWhichFiltersByKindStateAndText)
{
    TFspsz window(main->Desk());
    TFpltjsp batch(main->Desk());
    batch.RzEdit1->setText(QStringLiteral("A"));
    batch.RzEdit2->setText(QStringLiteral("1"));
    batch.RzEdit3->setText(QStringLiteral("5"));
    // With this box ticked, the range 1 to 5 under prefix A gives A001, A002, A003 and A005:
    // number 4 is left out, and numbers are padded to three digits.
    batch.RzCheckBox9->setChecked(true);
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    batch.Confirm();
    EXPECT_EQ(seen, QStringLiteral("批量设置完成！"));
    EXPECT_TRUE(batch.RzEdit2->text().isEmpty());

    // An empty code opens the dialog for adding; passing an existing code, as further down, opens
    // it for changing that tag.
    TFsptj single(main->Desk(), QString());
    single.RzEdit1->setText(QStringLiteral("B_1"));
    single.RzComboBox1->setCurrentText(QStringLiteral("女宾手牌"));
    single.RzCheckBox1->setChecked(true);  // 停用
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    single.Confirm();
    EXPECT_EQ(seen, QStringLiteral("保存成功！"));
    EXPECT_TRUE(single.RzEdit1->text().isEmpty());  // stays open for the next tag

    // Unticked, the list includes stopped tags; ticked, it drops B_1, which was saved as stopped
    // above. The list is reloaded by hand here, whereas changing the page or the search text below
    // must refresh it unaided.
    window.RzCheckBox1->setChecked(false);
    window.RefreshTagList();
    EXPECT_EQ(ListedTags(window), (QStringList{"A001", "A002", "A003", "A005", "B_1"}));
    window.RzCheckBox1->setChecked(true);
    window.RefreshTagList();
    EXPECT_EQ(ListedTags(window), (QStringList{"A001", "A002", "A003", "A005"}));
    window.RzCheckBox1->setChecked(false);
    window.RzPageControl1->setCurrentIndex(2);  // 女宾手牌
    EXPECT_EQ(ListedTags(window), QStringList{"B_1"});
    // Back to the page of all kinds, or the kind filter alone would leave B_1 and the search would
    // prove nothing. As a LIKE wildcard, the underscore would match all five tags.
    window.RzPageControl1->setCurrentIndex(0);
    window.RzEdit1->setText(QStringLiteral("_"));  // a literal underscore, not any character
    EXPECT_EQ(ListedTags(window), QStringList{"B_1"});

    // Editing fills the dialog from the tag; the number cannot change.
    TFsptj edit(main->Desk(), QStringLiteral("B_1"));
    EXPECT_FALSE(edit.RzEdit1->isEnabled());
    EXPECT_TRUE(edit.RzCheckBox1->isChecked());
    EXPECT_EQ(edit.RzComboBox1->currentText(), QStringLiteral("女宾手牌"));
}

TEST_P(TagWindowsTest, BothDialogsSaveTheFlagBoxesAndTheEditDialogShowsThem)
{
    // Each pair ties a check box's object name to the Sph column it is saved in.
    const char* const flags[][2] = {{"RzCheckBox2", "DeskFee"}, {"RzCheckBox3", "Deskyj"}, {"RzCheckBox4", "Deskkey"},
                                    {"RzCheckBox5", "Deskrs"},  {"RzCheckBox6", "spgyf"}};
    auto box = [](QWidget& dialog, const char* name) { return dialog.findChild<QCheckBox*>(QLatin1String(name)); };
    // The column name is pasted into the statement because only values can be bound. A null flag
    // reads as 0, the same as unticked.
    auto stored = [&](const char* tag, const char* column) {
        return fdm->Scalar(QStringLiteral("SELECT %1 FROM Sph WHERE Deskcode = ?").arg(QLatin1String(column)),
                           {QString::fromLatin1(tag)})
            .toInt();
    };
    QString seen;
    // Each pass ticks one box on a new tag and checks all five columns, so crossed boxes show up:
    // for F1 only Deskyj may be 1, and the other four must be 0.
    for (int ticked = 0; ticked < 5; ++ticked) {
        const QString code = QStringLiteral("F%1").arg(ticked);
        TFsptj single(main->Desk(), QString());
        single.RzEdit1->setText(code);
        box(single, flags[ticked][0])->setChecked(true);
        AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
        single.Confirm();
        // Built after Confirm because the dialog takes its boxes from the stored row when it is
        // constructed.
        TFsptj edit(main->Desk(), code);
        for (int f = 0; f < 5; ++f) {
            EXPECT_EQ(stored(qPrintable(code), flags[f][1]), f == ticked ? 1 : 0) << ticked << flags[f][1];
            EXPECT_EQ(box(edit, flags[f][0])->isChecked(), f == ticked) << ticked << flags[f][0];
        }
    }
    TFpltjsp batch(main->Desk());
    batch.RzEdit1->setText(QStringLiteral("G"));
    batch.RzEdit2->setText(QStringLiteral("1"));
    // Start and end are both 1, so a single G tag exists and the LIKE 'G%' queries below read that
    // one row.
    batch.RzEdit3->setText(QStringLiteral("1"));
    box(batch, "RzCheckBox5")->setChecked(true);
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    batch.Confirm();
    EXPECT_EQ(seen, QStringLiteral("批量设置完成！"));
    // The names are compared with qstrcmp because == on two char pointers would compare addresses,
    // not text.
    for (const auto& [name, column] : flags)
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT %1 FROM Sph WHERE Deskcode LIKE 'G%'").arg(QLatin1String(column))).toInt(),
                  qstrcmp(name, "RzCheckBox5") == 0 ? 1 : 0)
            << column;
}

TEST_P(TagWindowsTest, ReaderFillsNumberAndIdWhenAddingAndOnlyTheIdWhenChanging)
{
    // The test keeps a share of the fake reader, so changing its fields later alters what the
    // dialogs read without installing it again.
    auto band = std::make_shared<FakeWristband>();
    band->present = false;
    main->SetWristbandLibrary(band);
    TFsptj add(main->Desk(), QString());
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    add.ReadCard();
    EXPECT_EQ(seen, QStringLiteral("USB接口未找到RF003读卡器！"));
    EXPECT_TRUE(add.RzEdit3->text().isEmpty());

    band->present = true;
    // The bytes 00 12 become the tag number "0012"; the card id in RzEdit3 comes from the fake's
    // own default. No answer is set up for this read, since a successful one should open no box.
    band->handId = QByteArray::fromHex("0012");
    add.ReadCard();
    EXPECT_EQ(add.RzEdit1->text(), QStringLiteral("0012"));
    EXPECT_EQ(add.RzEdit3->text(), QStringLiteral("0A0B0C0D"));
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    add.Confirm();
    EXPECT_EQ(seen, QStringLiteral("保存成功！"));

    // B01 starts without a card, so a blank DeskCard at the end shows that the refused save wrote
    // none. Reading must also leave its number alone, although the wristband says 0012.
    fdm->Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskstatus, Deskusing, Deskkind) VALUES ('B01', 0, '空闲', '男宾手牌')"));
    TFsptj edit(main->Desk(), QStringLiteral("B01"));
    edit.ReadCard();
    EXPECT_EQ(edit.RzEdit1->text(), QStringLiteral("B01"));
    EXPECT_EQ(edit.RzEdit3->text(), QStringLiteral("0A0B0C0D"));
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    edit.Confirm();
    EXPECT_TRUE(seen.contains(QStringLiteral("0012"))) << seen.toStdString();  // the wristband is 0012's
    EXPECT_TRUE(fdm->Scalar(QStringLiteral("SELECT DeskCard FROM Sph WHERE Deskcode = 'B01'")).toString().trimmed().isEmpty());
}

TEST_P(TagWindowsTest, FirstCellShowsTheTagStateAndTheHelpLineStandsUnderTheList)
{
    const QList<QPair<int, QColor>> cases{{0, QColor(134, 170, 255)}, {1, QColor(240, 70, 142)},
                                          {2, QColor(198, 210, 45)},  {4, QColor(128, 128, 128)}};
    for (const auto& [state, colour] : cases)
        fdm->Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskstatus, Deskusing, Deskkind) VALUES (?, ?, '', '男宾手牌')"),
                 {QStringLiteral("S%1").arg(state), state});
    // The codes S0, S1, S2 and S4 sort in the order of the cases, so row n is compared with case
    // n.
    TFspsz window(main->Desk());
    window.RzCheckBox1->setChecked(false);
    window.RefreshTagList();
    // Fatal on purpose: with fewer rows, the loop would dereference items that don't exist.
    ASSERT_EQ(window.DBGridEh1->rowCount(), cases.size());
    for (int row = 0; row < cases.size(); ++row) {
        EXPECT_EQ(window.DBGridEh1->item(row, 0)->background().color(), cases[row].second) << row;
        // Only the first cell carries the state colour; a fully painted row would fail here.
        EXPECT_NE(window.DBGridEh1->item(row, 1)->background().color(), cases[row].second) << row;
    }
    EXPECT_TRUE(window.labhelp->text().startsWith(QStringLiteral("设置部门的目的是统计部门的销售业绩")));
    TFjbxmsz items(main->Desk());
    EXPECT_EQ(items.labhelp->text(), window.labhelp->text());
}

TEST_P(TagWindowsTest, EnterMovesThroughTheTagDialogsAndConfirmsAtTheEnd)
{
    TFsptj single(main->Desk(), QString());
    QTest::keyClick(single.RzEdit1, Qt::Key_Return);
    // focusWidget() gives the child last given focus within the dialog, so the chain can be
    // checked without showing or activating the window.
    EXPECT_EQ(single.focusWidget(), single.RzComboBox1);
    QTest::keyClick(single.RzComboBox1, Qt::Key_Return);
    EXPECT_EQ(single.focusWidget(), single.RzEdit3);
    QTest::keyClick(single.RzComboBox3, Qt::Key_Return);
    EXPECT_EQ(single.focusWidget(), single.RzEdit3);
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    // Enter on the last field confirms. The number is still empty, so the refusal proves that
    // Confirm ran.
    QTest::keyClick(single.ShoeSlip->Printer, Qt::Key_Return);
    EXPECT_EQ(seen, QStringLiteral("牌号不能为空！"));

    TFpltjsp batch(main->Desk());
    QTest::keyClick(batch.RzEdit1, Qt::Key_Return);
    EXPECT_EQ(batch.focusWidget(), batch.RzEdit2);
    QTest::keyClick(batch.RzEdit2, Qt::Key_Return);
    EXPECT_EQ(batch.focusWidget(), batch.RzEdit3);
    QTest::keyClick(batch.RzEdit3, Qt::Key_Return);
    EXPECT_EQ(batch.focusWidget(), batch.RzComboBox1);
    seen.clear();
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    QTest::keyClick(batch.RzComboBox3, Qt::Key_Return);
    EXPECT_EQ(seen, QStringLiteral("起始牌号不是合法的数字！"));

    TFjbxmxx item(main->Desk(), QString());
    QTest::keyClick(item.RzComboBox1, Qt::Key_Return);
    EXPECT_EQ(item.focusWidget(), item.RzEdit2);
}

TEST_P(TagWindowsTest, BillingDialogSavesWhatItShowsAndRefusesANightWindow)
{
    fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, xmkczt, xfjfxm) VALUES ('000002', '过夜费', 0, 1)"));
    TFspjfsz dialog(main->Desk());
    EXPECT_EQ(dialog.RzPageControl1->currentIndex(), 1);
    EXPECT_EQ(dialog.RzSpinEdit5->value(), 5);
    dialog.RzCheckBox2->setChecked(true);
    // With the box above ticked, 23 is refused and 0 is accepted further down; the count of zero
    // shows that the refused save stored no SPGYF row.
    dialog.RzSpinEdit3->setValue(23);
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    dialog.Save();
    EXPECT_EQ(seen, QStringLiteral("请正确设定过夜费加收时间段！"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM xtcs WHERE code = 'SPGYF'")).toInt(), 0);

    dialog.RzSpinEdit3->setValue(0);
    // The success box here is answered through SpeedButton1, not the OK button that the refusal
    // box has.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    dialog.Save();
    EXPECT_EQ(seen, QStringLiteral("保存成功！"));
    // The test picks no item itself, yet the code saved is that of the row inserted at the start.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT Zmvalue FROM xtcs WHERE code = 'SPGYF'")).toString().trimmed(),
              QStringLiteral("000002"));
}

TEST_P(TagWindowsTest, DefaultItemDialogTakesTheOnlyMatchOnEnter)
{
    fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp) VALUES ('000001', '浴资', 'YZ')"));
    fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp) VALUES ('000002', '门票', 'MP')"));
    TFjbxmsz list(main->Desk());
    TFjbxmxx dialog(main->Desk(), QString());
    QString saved;
    QObject::connect(&dialog, &TFjbxmxx::Saved, &list, [&](const QString& id) { saved = id; });
    // A lower-case y finds the item whose Xmjp is YZ and not MP. With one match left, NameEnter
    // takes it and fills in its code.
    dialog.RzEdit2->setText(QStringLiteral("y"));
    dialog.Search();
    dialog.NameEnter();
    EXPECT_EQ(dialog.RzEdit1->text(), QStringLiteral("000001"));
    // isHidden() reports the panel's own state; isVisible() would be false anyway in a dialog that
    // was never shown.
    EXPECT_TRUE(dialog.Panel1->isHidden());
    // A negative value is accepted: a refusal would emit no Saved signal and leave the id empty.
    // LoadList then takes that id and makes the new row current.
    dialog.RzEdit3->setText(QStringLiteral("-1"));
    dialog.Confirm();
    EXPECT_FALSE(saved.isEmpty());
    list.LoadList(saved);
    EXPECT_EQ(list.DBGridEh1->CurrentValue(QStringLiteral("jbxmmc")), QStringLiteral("浴资"));
}

}  // namespace
