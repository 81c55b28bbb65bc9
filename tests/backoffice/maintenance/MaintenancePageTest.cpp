#include "../BackOfficeFixture.h"
#include "maintenance/MaintenancePage.h"
#include "parameters/TFxtcssz.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
class MaintenancePageTest : public BackOfficeTest {
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        main->OperatorCode = QStringLiteral("Admin");
        ASSERT_TRUE(main->LoadOperatorRights(main->OperatorCode));
        fdm->Run("INSERT INTO Sph (Deskcode, Deskstatus, Deskzsp) VALUES ('101', 1, '101')");
        fdm->Run("INSERT INTO TLbxf (Pkid, fth, xmbm, xssl, xfje) VALUES ('L1', '101', 'X1', 1, 10)");
    }
    int lines() { return fdm->Scalar("SELECT count(*) FROM TLbxf").toInt(); }
};
DB_TEST_SUITE(MaintenancePageTest);

TEST_P(MaintenancePageTest, InitialisationAsksThreeTimesBacksUpAndCloses)
{
    QTemporaryDir backups;
    fdm->Ini().writeString("Dbpth", backups.path(), "Dbpath1");
    TFxtcssz window(*main);
    window.show();
    auto* page = window.findChild<MaintenancePage*>();
    ASSERT_NE(page, nullptr);
    window.findChild<QCheckBox*>("RzCheckBox19")->setChecked(true);

    // Stopping at the last question changes nothing.
    AnswerModals({ClickButton("Yes"), ClickButton("No"), ClickButton("No")});
    page->RzBitBtn8->click();
    EXPECT_EQ(lines(), 1);

    QString done;
    AnswerModals({ClickButton("Yes"), ClickButton("Yes"), ClickButton("Yes"), ClickButton("OK", &done)});
    page->RzBitBtn8->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(done, "初始化成功！");
    EXPECT_EQ(lines(), 0);
    EXPECT_FALSE(window.isVisible());
    if (kind() == DbKind::Sqlite) EXPECT_EQ(QDir(backups.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST_P(MaintenancePageTest, MemberCleanUpNeedsTheCardNumber)
{
    TFxtcssz window(*main);
    window.show();
    auto* page = window.findChild<MaintenancePage*>();
    page->RzCheckBox42->setChecked(true);
    QString seen;
    AnswerModals({ClickButton("OK", &seen)});
    page->RzBitBtn15->click();
    EXPECT_EQ(seen, "请填写卡号！");
}

TEST_P(MaintenancePageTest, CorrectionShowsItsMemo)
{
    fdm->Run("UPDATE Sph SET Deskstatus = 0");
    TFxtcssz window(*main);
    window.show();
    auto* page = window.findChild<CorrectionPage*>();
    ASSERT_NE(page, nullptr);
    QStringList seen(3);
    AnswerModals({ClickButton("Yes"), ClickButton("No"), ClickButton("Yes"), ClickButton("OK", &seen[0]),
                  ClickButton("OK", &seen[1])});
    page->RzBitBtn16->click();
    EXPECT_EQ(seen[0], "数据校正成功！");
    EXPECT_EQ(seen[1], "校正日志已被存在软件的目录下");
    EXPECT_TRUE(page->RzMemo1->toPlainText().contains("手牌101"));
    EXPECT_EQ(lines(), 0);
}
}  // namespace
