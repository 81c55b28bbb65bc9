/*
 * Checks the report menu against the table that ReportButtons() returns, which supplies the
 * rights, captions, button names and open functions the tests loop over. One test compares the
 * table with the catalogue of rights, and another logs in with different rights and reads which
 * buttons are enabled. The last two open the windows, first directly without rights and then
 * through the menu with all of them. Answers to modal windows are queued before the call that
 * opens the window, because that call blocks until the window closes.
 */
#include "ReportFixture.h"
#include "login/OperatorRights.h"
#include "reports/ReportButtons.h"
#include "reports/TFcxbj.h"
#include "settings/SettingsResult.h"
#include <QLabel>
#include <QPushButton>
#include <map>

namespace {

class ReportMenuTest : public ReportTest {};
DB_TEST_SUITE(ReportMenuTest);

// The rights of every report on the menu, and its buttons that open one, in menu order.
QStringList AllReportRights()
{
    QStringList rights;
    // Headings have an empty right and are left out; a right shared by several buttons is listed
    // once, where it first appears.
    for (const ReportButton& b : ReportButtons())
        if (!b.Right.isEmpty() && !rights.contains(b.Right)) rights << b.Right;
    return rights;
}
QStringList ReportOpeningButtons()
{
    QStringList names;
    for (const ReportButton& b : ReportButtons())
        if (b.Open) names << b.Name;
    return names;
}

TEST_P(ReportMenuTest, EachReportAsksForARightOfTheCatalogue)
{
    for (const ReportButton& b : ReportButtons()) {
        SCOPED_TRACE(b.Name.toStdString());
        EXPECT_EQ(b.Right.isEmpty(), b.Open == nullptr);  // a heading opens nothing and needs no right
        if (b.Open) {
            EXPECT_TRUE(OperatorRights::Columns().contains(b.Right));
        }
    }
}

TEST_P(ReportMenuTest, EachButtonFollowsItsRight)
{
    // The enabled names must be written in menu order, because they are compared as a list and not
    // as a set.
    struct Profile {
        const char* code;
        QStringList rights;
        QStringList enabled;
    };
    const Profile profiles[] = {
        {"A01", AllReportRights(), ReportOpeningButtons()},
        // Without yyzhtj both summaries are off.
        {"A02", {"czy_JBls", "rztj", "spphtj"}, {"RzBmpButton1", "RzBmpButton19", "RzBmpButton24"}},
        {"A03", {}, {}},
    };
    const QStringList headings{"RzBmpButton9", "RzBmpButton10", "RzBmpButton11"};
    for (const Profile& p : profiles) {
        SCOPED_TRACE(p.code);
        LogIn(QString::fromLatin1(p.code), p.rights);
        TFcxbj menu(main->Desk());
        // Without show() the isVisible() checks below would fail, since a child of a hidden window
        // is not visible.
        menu.show();
        EXPECT_EQ(menu.StatusPane1->text(), QStringLiteral("当前操作员:") + QString::fromLatin1(p.code));
        QStringList enabled;
        for (const ReportButton& b : ReportButtons()) {
            if (!b.Open) continue;
            QPushButton* button = menu.Button(b.Name);
            ASSERT_NE(button, nullptr);
            // Every button is on the menu, with its caption, whether the operator may use it or not.
            EXPECT_TRUE(button->isVisible()) << b.Name.toStdString();
            EXPECT_EQ(button->text(), b.Caption);
            if (button->isEnabled()) enabled << b.Name;
        }
        EXPECT_EQ(enabled, p.enabled);
        // A heading opens nothing.
        AnswerModals({CloseWindow()}, 200);
        // The queued close serves as the detector: a window opened by a heading would use it up,
        // so one action still pending after the three clicks shows that none opened.
        for (const QString& h : headings) menu.Button(h)->click();
        EXPECT_EQ(PendingModalActions(), 1);
        // The unused close must not reach a window of the next profile.
        AnswerModals({});
    }
}

TEST_P(ReportMenuTest, EveryWindowRefusesAnOperatorWithoutItsRight)
{
    LogIn(QStringLiteral("001"), QStringList{});
    for (const ReportButton& b : ReportButtons()) {
        if (!b.Open) continue;
        SCOPED_TRACE(b.Caption.toStdString());
        QString seen;
        AnswerModals({NoteAndClose(&seen)});
        // Calls the open function itself, because a click on the disabled menu button would do
        // nothing and the window's own check would go untested.
        b.Open(main->Desk(), nullptr);
        EXPECT_EQ(seen, NoRightText);
    }
}

TEST_P(ReportMenuTest, EveryButtonOpensItsWindow)
{
    LogIn(QStringLiteral("001"), AllReportRights());
    // Maps a button to the text noted from its window. RzBmpButton2 and RzBmpButton4 share one, so
    // the text alone does not tell which was clicked.
    const std::map<QString, const char*> opens = {
        {"RzBmpButton12", "Fxfmxcx"},  {"RzBmpButton15", "Ffkfsmx"},  {"RzBmpButton16", "Fygtctj"},
        {"RzBmpButton1", "Fjblscx"},   {"RzBmpButton3", "Fxftdcx"},   {"RzBmpButton19", "Fspxfphtj"},
        {"RzBmpButton13", "Fkfkfls"},  {"RzBmpButton21", "Fxmlxphtj"}, {"RzBmpButton24", "Fxtrztj"},
        {"RzBmpButton17", "Fjzdtj"},  {"RzBmpButton2", "Flbzhtj"},  {"RzBmpButton4", "Flbzhtj"},
        {"RzBmpButton18", "Fhyxfph"},
    };
    TFcxbj menu(main->Desk());
    for (const QString& name : ReportOpeningButtons()) {
        SCOPED_TRACE(name.toStdString());
        QString seen;
        AnswerModals({NoteAndClose(&seen)});
        menu.Button(name)->click();
        // A report added since opens a window too; the ones listed open theirs.
        EXPECT_FALSE(seen.isEmpty());
        // A button missing from the map has to open something, but its text is not compared.
        if (const auto known = opens.find(name); known != opens.end()) {
            EXPECT_EQ(seen, QString::fromUtf8(known->second));
        }
    }
}

}  // namespace
