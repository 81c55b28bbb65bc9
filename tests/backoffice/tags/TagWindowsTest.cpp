#include "../BackOfficeFixture.h"
#include "catalogue/CatalogueGrid.h"
#include "tags/TFjbxmsz.h"
#include "tags/TFpltjsp.h"
#include "tags/TFspjfsz.h"
#include "tags/TFsptj.h"
#include "tags/TFspsz.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>

namespace {

class TagWindowsTest : public BackOfficeTest {
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        ASSERT_TRUE(main->LoadOperatorRights(QStringLiteral("Admin")));
        main->OperatorCode = QStringLiteral("Admin");
    }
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
        title = window->windowTitle();
        window->close();
    }});
    main->Button(QStringLiteral("RzBmpButton2"))->click();
    EXPECT_EQ(title, QStringLiteral("手牌设置"));
    EXPECT_EQ(LogRows(QStringLiteral("打开手牌设置窗口"), QStringLiteral("DK")), 1);
}

TEST_P(TagWindowsTest, BatchAndSingleDialogsFeedTheListWhichFiltersByKindStateAndText)
{
    TFspsz window(*main);
    TFpltjsp batch(*main);
    batch.RzEdit1->setText(QStringLiteral("A"));
    batch.RzEdit2->setText(QStringLiteral("1"));
    batch.RzEdit3->setText(QStringLiteral("5"));
    batch.RzCheckBox9->setChecked(true);
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    batch.Confirm();
    EXPECT_EQ(seen, QStringLiteral("批量设置完成！"));
    EXPECT_TRUE(batch.RzEdit2->text().isEmpty());

    TFsptj single(*main, QString());
    single.RzEdit1->setText(QStringLiteral("B_1"));
    single.RzComboBox1->setCurrentText(QStringLiteral("女宾手牌"));
    single.RzCheckBox1->setChecked(true);  // 停用
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    single.Confirm();
    EXPECT_EQ(seen, QStringLiteral("保存成功！"));
    EXPECT_TRUE(single.RzEdit1->text().isEmpty());  // stays open for the next tag

    window.RzCheckBox1->setChecked(false);
    window.RefreshTagList();
    EXPECT_EQ(ListedTags(window), (QStringList{"A001", "A002", "A003", "A005", "B_1"}));
    window.RzCheckBox1->setChecked(true);
    window.RefreshTagList();
    EXPECT_EQ(ListedTags(window), (QStringList{"A001", "A002", "A003", "A005"}));
    window.RzCheckBox1->setChecked(false);
    window.RzPageControl1->setCurrentIndex(2);  // 女宾手牌
    EXPECT_EQ(ListedTags(window), QStringList{"B_1"});
    window.RzPageControl1->setCurrentIndex(0);
    window.RzEdit1->setText(QStringLiteral("_"));  // a literal underscore, not any character
    EXPECT_EQ(ListedTags(window), QStringList{"B_1"});

    // Editing fills the dialog from the tag; the number cannot change.
    TFsptj edit(*main, QStringLiteral("B_1"));
    EXPECT_FALSE(edit.RzEdit1->isEnabled());
    EXPECT_TRUE(edit.RzCheckBox1->isChecked());
    EXPECT_EQ(edit.RzComboBox1->currentText(), QStringLiteral("女宾手牌"));
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    edit.ReadCard();
    EXPECT_EQ(seen, QStringLiteral("该功能暂未开放！"));
}

TEST_P(TagWindowsTest, BillingDialogSavesWhatItShowsAndRefusesANightWindow)
{
    fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, xmkczt, xfjfxm) VALUES ('000002', '过夜费', 0, 1)"));
    TFspjfsz dialog(*main);
    EXPECT_EQ(dialog.RzPageControl1->currentIndex(), 1);
    EXPECT_EQ(dialog.RzSpinEdit5->value(), 5);
    dialog.RzCheckBox2->setChecked(true);
    dialog.RzSpinEdit3->setValue(23);
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    dialog.Save();
    EXPECT_EQ(seen, QStringLiteral("请正确设定过夜费加收时间段！"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM xtcs WHERE code = 'SPGYF'")).toInt(), 0);

    dialog.RzSpinEdit3->setValue(0);
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    dialog.Save();
    EXPECT_EQ(seen, QStringLiteral("保存成功！"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT Zmvalue FROM xtcs WHERE code = 'SPGYF'")).toString().trimmed(),
              QStringLiteral("000002"));
}

TEST_P(TagWindowsTest, DefaultItemDialogTakesTheOnlyMatchOnEnter)
{
    fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp) VALUES ('000001', '浴资', 'YZ')"));
    fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp) VALUES ('000002', '门票', 'MP')"));
    TFjbxmsz list(*main);
    TFjbxmxx dialog(*main, QString());
    QString saved;
    QObject::connect(&dialog, &TFjbxmxx::Saved, &list, [&](const QString& id) { saved = id; });
    dialog.RzEdit2->setText(QStringLiteral("y"));
    dialog.Search();
    dialog.NameEnter();
    EXPECT_EQ(dialog.RzEdit1->text(), QStringLiteral("000001"));
    EXPECT_TRUE(dialog.Panel1->isHidden());
    dialog.RzEdit3->setText(QStringLiteral("-1"));
    dialog.Confirm();
    EXPECT_FALSE(saved.isEmpty());
    list.LoadList(saved);
    EXPECT_EQ(list.DBGridEh1->CurrentValue(QStringLiteral("jbxmmc")), QStringLiteral("浴资"));
}

}  // namespace
