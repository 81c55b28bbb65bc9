#include "app/KeyFocusSelection.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QDateEdit>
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

// A click into an editable combo box's preset number selects it as a line's does; a box that
// cannot be typed into keeps the cursor, whatever it shows.
TEST(KeyFocusSelectionTest, AClickIntoAComboSelectsItsPresetAndAShownNumberStaysUnselected)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* start = new QLineEdit(&window);
    auto* count = new QComboBox(&window);
    count->setEditable(true);
    count->addItems({QStringLiteral("1"), QStringLiteral("2")});
    auto* shown = new QLineEdit(QStringLiteral("38.00"), &window);
    shown->setReadOnly(true);
    for (QWidget* box : std::initializer_list<QWidget*>{start, count, shown}) layout->addWidget(box);
    ShowActive(window);

    const auto click = [&](QLineEdit* line) {
        start->setFocus();
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 4, line->height() / 2));
    };
    click(count->lineEdit());
    QTest::keyClicks(count->lineEdit(), QStringLiteral("3"));
    EXPECT_EQ(count->currentText(), "3");
    click(shown);
    EXPECT_FALSE(shown->hasSelectedText());
}

// A drag across a preset number keeps what it selected; a click whose focus went elsewhere
// before the button came up selects nothing.
TEST(KeyFocusSelectionTest, ADragKeepsItsSelectionAndAClickCutShortSelectsNothing)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* start = new QLineEdit(&window);
    auto* amount = new QLineEdit(QStringLiteral("12345.00"), &window);
    layout->addWidget(start);
    layout->addWidget(amount);
    ShowActive(window);

    start->setFocus();
    const int y = amount->height() / 2;
    // From inside the number (after "12345", the box's margins aside) to past its end.
    const int inside = amount->fontMetrics().horizontalAdvance(QStringLiteral("12345")) + 4;
    QTest::mousePress(amount, Qt::LeftButton, {}, QPoint(inside, y));
    const QPointF end(amount->width() - 2, y);
    QMouseEvent drag(QEvent::MouseMove, end, amount->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(amount, &drag);
    QTest::mouseRelease(amount, Qt::LeftButton, {}, QPoint(amount->width() - 2, y));
    ASSERT_TRUE(amount->hasSelectedText());
    EXPECT_NE(amount->selectedText(), amount->text());

    start->setFocus();
    QTest::mousePress(amount, Qt::LeftButton, {}, QPoint(amount->width() - 4, y));
    start->setFocus();
    QTest::mouseRelease(amount, Qt::LeftButton, {}, QPoint(amount->width() - 4, y));
    EXPECT_FALSE(amount->hasSelectedText());
}

// A date box keeps Qt's own way whichever way the focus comes: a key selects one of its parts,
// a click puts the cursor where it lands, even into a year that reads as a number.
TEST(KeyFocusSelectionTest, ADateBoxKeepsItsOwnWay)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* start = new QLineEdit(&window);
    auto* day = new QDateEdit(QDate(2026, 12, 15), &window);
    day->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto* year = new QDateEdit(QDate(2026, 1, 1), &window);
    year->setDisplayFormat(QStringLiteral("yyyy"));
    for (QWidget* box : std::initializer_list<QWidget*>{start, day, year}) layout->addWidget(box);
    ShowActive(window);
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Tab);
    ASSERT_TRUE(day->hasFocus());
    const QLineEdit* dayLine = day->findChild<QLineEdit*>();
    ASSERT_NE(dayLine, nullptr);
    EXPECT_NE(dayLine->selectedText(), dayLine->text());

    QLineEdit* yearLine = year->findChild<QLineEdit*>();
    ASSERT_NE(yearLine, nullptr);
    start->setFocus();
    QTest::mouseClick(yearLine, Qt::LeftButton, {}, QPoint(yearLine->width() - 4, yearLine->height() / 2));
    ASSERT_TRUE(year->hasFocus());
    EXPECT_NE(yearLine->selectedText(), yearLine->text());
}
}  // namespace

