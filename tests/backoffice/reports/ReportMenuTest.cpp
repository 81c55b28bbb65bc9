#include "ReportFixture.h"
#include "reports/ReportButtons.h"
#include "reports/TFcxbj.h"
#include "settings/SettingsResult.h"
#include <QLabel>
#include <QPushButton>

namespace {

class ReportMenuTest : public ReportTest {};
DB_TEST_SUITE(ReportMenuTest);

const QStringList AllReportRights{"xmxscx", "fkfsmx", "jzdcx", "fwtccx", "czy_JBls", "yyzhtj", "xftdcx",
                                  "hyphtj", "spphtj", "kfjl", "xmfltj", "rztj"};

TEST_P(ReportMenuTest, EachButtonFollowsItsRight)
{
    struct Profile {
        const char* code;
        QStringList rights;
        QStringList enabled;
    };
    const Profile profiles[] = {
        {"A01", AllReportRights,
         {"RzBmpButton12", "RzBmpButton15", "RzBmpButton17", "RzBmpButton16", "RzBmpButton1", "RzBmpButton2",
          "RzBmpButton4", "RzBmpButton3", "RzBmpButton18", "RzBmpButton19", "RzBmpButton13", "RzBmpButton21",
          "RzBmpButton24"}},
        // Without yyzhtj both summaries are off.
        {"A02", {"czy_JBls", "rztj", "spphtj"}, {"RzBmpButton1", "RzBmpButton19", "RzBmpButton24"}},
        {"A03", {}, {}},
    };
    const QStringList headings{"RzBmpButton9", "RzBmpButton10", "RzBmpButton11"};
    for (const Profile& p : profiles) {
        SCOPED_TRACE(p.code);
        LogIn(p.rights, QString::fromLatin1(p.code));
        TFcxbj menu(*main);
        menu.show();
        EXPECT_EQ(menu.StatusPane1->text(), QStringLiteral("当前操作员:") + QString::fromLatin1(p.code));
        QStringList enabled;
        int buttons = 0;
        for (const ReportButton& b : ReportButtons()) {
            if (!b.Open) continue;
            ++buttons;
            QPushButton* button = menu.Button(b.Name);
            ASSERT_NE(button, nullptr);
            // Every button is on the menu, with its caption, whether the operator may use it or not.
            EXPECT_TRUE(button->isVisible()) << b.Name.toStdString();
            EXPECT_EQ(button->text(), b.Caption);
            if (button->isEnabled()) enabled << b.Name;
        }
        EXPECT_EQ(buttons, 13);
        EXPECT_EQ(enabled, p.enabled);
        // A heading opens nothing.
        AnswerModals({CloseWindow()}, 200);
        for (const QString& h : headings) menu.Button(h)->click();
        EXPECT_EQ(PendingModalActions(), 1);
        AnswerModals({});
    }
}

TEST_P(ReportMenuTest, EveryWindowRefusesAnOperatorWithoutItsRight)
{
    LogIn({});
    for (const ReportButton& b : ReportButtons()) {
        if (!b.Open) continue;
        SCOPED_TRACE(b.Caption.toStdString());
        QString seen;
        AnswerModals({NoteAndClose(&seen)});
        b.Open(*main, nullptr);
        EXPECT_EQ(seen, NoRightText);
    }
}

TEST_P(ReportMenuTest, EveryButtonOpensItsWindow)
{
    LogIn(AllReportRights);
    const std::pair<const char*, const char*> opens[] = {
        {"RzBmpButton12", "Fxfmxcx"},  {"RzBmpButton15", "Ffkfsmx"},  {"RzBmpButton16", "Fygtctj"},
        {"RzBmpButton1", "Fjblscx"},   {"RzBmpButton3", "Fxftdcx"},   {"RzBmpButton19", "Fspxfphtj"},
        {"RzBmpButton13", "Fkfkfls"},  {"RzBmpButton21", "Fxmlxphtj"}, {"RzBmpButton24", "Fxtrztj"},
        {"RzBmpButton17", "Fjzdtj"},  {"RzBmpButton2", "Flbzhtj"},  {"RzBmpButton4", "Flbzhtj"},
        {"RzBmpButton18", "Fhyxfph"},
    };
    TFcxbj menu(*main);
    for (const auto& [name, window] : opens) {
        SCOPED_TRACE(name);
        QString seen;
        AnswerModals({NoteAndClose(&seen)});
        menu.Button(QString::fromLatin1(name))->click();
        EXPECT_EQ(seen, QString::fromUtf8(window));
    }
}

}  // namespace
