#include "app/TextLimits.h"
#include "data/TableDef.h"
#include "schema/TextLengths.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
const QString Pasted = QString(5000, QChar(u'张'));

void paste(QWidget* box)
{
    QApplication::clipboard()->setText(Pasted);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}
}  // namespace

// The lengths come from the table definitions: a name its default, a remark the longer one, a
// column with a length in the database that length; the settled copies read as the open table.
TEST(TextLimitsTest, ColumnsKeepTheLengthsOfTheirDefinitions)
{
    struct Case {
        const char* table;
        const char* column;
        int length;
    };
    for (const Case& c : {Case{"TBFXf", "BfKH", DefaultEntryLength}, Case{"tbfxf", "bfkh", DefaultEntryLength},
                          Case{"Xfxm", "xmmc", DefaultEntryLength}, Case{"TBFXf", "BFBZ", NoteEntryLength},
                          Case{"BFXf", "BFBZ", NoteEntryLength}, Case{"hy", "hyjp", 255},
                          Case{"NoSuchTable", "x", DefaultEntryLength}})
        EXPECT_EQ(TextLength(QString::fromLatin1(c.table), QString::fromLatin1(c.column)), c.length) << c.table << '.' << c.column;
    EXPECT_EQ(LongestTextLength(), 255);
}

// A paste of 5,000 characters is cut to the box's column (an editable combo box's too); an
// unbound box to the longest column; a multi-line box bound to a remark to the remark's length.
TEST(TextLimitsTest, APasteIsCutToTheBoxsLength)
{
    const std::unique_ptr<QObject> rule(InstallTextLimits());
    QWidget window;
    auto* name = new QLineEdit(&window);
    LimitToColumn(name, "TBFXf", "BfKH");
    auto* search = new QLineEdit(&window);
    auto* shown = new QLineEdit(&window);
    shown->setReadOnly(true);
    auto* code = new QLineEdit(&window);
    code->setMaxLength(6);
    auto* remark = new QPlainTextEdit(&window);
    LimitToColumn(remark, "TBFXf", "BFBZ");
    auto* script = new QPlainTextEdit(&window);
    auto* reason = new QComboBox(&window);
    reason->setEditable(true);
    LimitToColumn(reason, "TBFXf", "BfKH");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (QWidget* box : std::initializer_list<QWidget*>{name, search, code, remark, script, reason->lineEdit()}) paste(box);
    EXPECT_EQ(name->text().size(), DefaultEntryLength);
    EXPECT_EQ(reason->currentText().size(), DefaultEntryLength);  // an editable combo box's line
    EXPECT_EQ(search->text().size(), LongestTextLength());
    EXPECT_EQ(code->text().size(), 6);
    EXPECT_EQ(shown->maxLength(), 32767);  // not typed into
    EXPECT_EQ(remark->toPlainText().size(), NoteEntryLength);
    EXPECT_EQ(script->toPlainText().size(), 5000);  // a file's text is not held

    remark->setPlainText(Pasted);
    EXPECT_EQ(remark->toPlainText().size(), NoteEntryLength);
}

// A multi-line box of either kind is held to its column, also for the text it already holds when
// it is bound; a box bound twice keeps the shorter of the two limits.
TEST(TextLimitsTest, AMultiLineBoxIsHeldToTheShorterLimitWhateverItHolds)
{
    QWidget window;
    auto* plain = new QPlainTextEdit(&window);
    auto* rich = new QTextEdit(&window);
    auto* filled = new QPlainTextEdit(Pasted, &window);
    auto* twice = new QPlainTextEdit(&window);
    for (QWidget* box : std::initializer_list<QWidget*>{plain, rich, filled}) LimitToColumn(box, "TBFXf", "BFBZ");
    LimitText(twice, 10);
    LimitToColumn(twice, "TBFXf", "BFBZ");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (QWidget* box : std::initializer_list<QWidget*>{plain, rich, twice}) paste(box);
    EXPECT_EQ(plain->toPlainText().size(), NoteEntryLength);
    EXPECT_EQ(rich->toPlainText().size(), NoteEntryLength);
    EXPECT_EQ(filled->toPlainText().size(), NoteEntryLength);
    EXPECT_EQ(twice->toPlainText().size(), 10);
}

// The box a tree opens to rename an item in place is held to the column the name is written to.
TEST(TextLimitsTest, AnItemRenamedInPlaceIsHeldToItsColumn)
{
    QTreeWidget tree;
    auto* item = new QTreeWidgetItem(&tree, {QStringLiteral("饮料")});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    LimitEditorsToColumn(&tree, "TBFXf", "BfKH");
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.editItem(item);
    auto* editor = tree.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    paste(editor);
    EXPECT_EQ(editor->text().size(), DefaultEntryLength);
}
