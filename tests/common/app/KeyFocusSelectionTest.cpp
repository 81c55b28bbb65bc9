#include "app/KeyFocusSelection.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// The test program keeps the rule, as the programs do.
namespace {
void ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The focus brought to a box by a key, or by the window coming back to it, selects its text: the
// keys typed then replace it.
TEST(KeyFocusSelectionTest, TheFocusByAKeySelectsTheBoxsText)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* start = new QLineEdit(&window);
    auto* amount = new QLineEdit(QStringLiteral("0.00"), &window);
    layout->addWidget(start);
    layout->addWidget(amount);
    ShowActive(window);
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Tab);
    ASSERT_TRUE(amount->hasFocus());
    QTest::keyClicks(amount, QStringLiteral("38"));
    EXPECT_EQ(amount->text(), "38");

    // Another window over it, then this one again: the focus comes back to the box by no key.
    QWidget other;
    ShowActive(other);
    other.close();
    ShowActive(window);
    ASSERT_TRUE(amount->hasFocus());
    QTest::keyClicks(amount, QStringLiteral("5"));
    EXPECT_EQ(amount->text(), "5");
}

// A click into a box that still holds the number the program put there selects it: what the
// cashier types replaces it. A click anywhere else, or into a number the cashier typed, leaves
// the cursor where it landed.
TEST(KeyFocusSelectionTest, AClickSelectsOnlyAPresetNumber)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* start = new QLineEdit(&window);
    auto* amount = new QLineEdit(QStringLiteral("0.00"), &window);
    auto* count = new QSpinBox(&window);
    count->setValue(1);
    auto* name = new QLineEdit(QStringLiteral("Zhang"), &window);
    auto* typed = new QLineEdit(&window);
    for (QWidget* box : std::initializer_list<QWidget*>{start, amount, count, name, typed}) layout->addWidget(box);
    ShowActive(window);
    // What the mouse lands on in a number box is its line.
    QLineEdit* countLine = count->findChild<QLineEdit*>();
    ASSERT_NE(countLine, nullptr);

    const auto clickAndType = [&](QLineEdit* line, const QString& keys) {
        start->setFocus();
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 4, line->height() / 2));
        QTest::keyClicks(line, keys);
        return line->text();
    };
    EXPECT_EQ(clickAndType(amount, QStringLiteral("2")), "2");
    EXPECT_EQ(clickAndType(countLine, QStringLiteral("2")), "2");
    EXPECT_EQ(count->value(), 2);
    EXPECT_EQ(clickAndType(name, QStringLiteral("s")), "Zhangs");  // a name is edited where clicked

    typed->setText(QStringLiteral("5"));
    EXPECT_EQ(clickAndType(typed, QStringLiteral("0")), "0");     // the program's 5, replaced
    EXPECT_EQ(clickAndType(typed, QStringLiteral("0")), "00");    // the cashier's 0, typed on
    EXPECT_EQ(clickAndType(amount, QStringLiteral(".5")), "2.5");  // the cashier's 2, typed on
}

// A combo box's list closing gives the focus back to the box being typed in: the typing goes
// on where it was, nothing is selected.
TEST(KeyFocusSelectionTest, TheTypingGoesOnAfterAListCloses)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* reason = new QComboBox(&window);
    reason->setEditable(true);
    reason->addItems({QStringLiteral("ab"), QStringLiteral("cd")});
    layout->addWidget(reason);
    ShowActive(window);
    reason->lineEdit()->setFocus();
    reason->lineEdit()->setText(QStringLiteral("12"));
    reason->lineEdit()->end(false);
    reason->showPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(reason->view()->window()));
    reason->hidePopup();
    QCoreApplication::processEvents();
    ASSERT_TRUE(reason->lineEdit()->hasFocus());
    QTest::keyClicks(reason->lineEdit(), QStringLiteral("3"));
    EXPECT_EQ(reason->currentText(), "123");
}
}  // namespace
