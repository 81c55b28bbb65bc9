/*
 * Runs a table of cell kinds and values through CellText and MakeCell, which must agree on the
 * text; MakeCell must also set the alignment.
 */
#include "app/GridCells.h"
#include <QTableWidgetItem>
#include <gtest/gtest.h>
#include <memory>

// Money reads as money whatever the database gave back (text, number, a Money); a quantity
// keeps only the decimals it has; both are right-aligned, text is not.
TEST(GridCellsTest, MoneyHasTwoDecimalsAndNumbersAreRightAligned)
{
    struct Case {
        CellKind kind;
        QVariant value;
        const char* text;
        bool right;
    };
    // The edge cases: -1 cent keeps its sign though its whole part is zero, a null or blank amount
    // gives an empty cell that is still right-aligned, and text loses its outer spaces.
    const Case cases[] = {
        {CellKind::Money, QStringLiteral("38"), "38.00", true},
        {CellKind::Money, 5, "5.00", true},
        {CellKind::Money, -10.0, "-10.00", true},
        {CellKind::Money, QStringLiteral("12.5"), "12.50", true},
        {CellKind::Money, Money::fromCents(-1).toVariant(), "-0.01", true},
        {CellKind::Money, QVariant(), "", true},
        {CellKind::Money, QStringLiteral(" "), "", true},
        {CellKind::Quantity, QStringLiteral("2.000"), "2", true},
        {CellKind::Quantity, QStringLiteral("1.500"), "1.5", true},
        {CellKind::Quantity, Quantity::fromThousandths(-1250).toVariant(), "-1.25", true},
        {CellKind::Text, QStringLiteral(" 可乐 "), "可乐", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CellText(c.kind, c.value), QString::fromUtf8(c.text)) << c.text;
        // The item is never put in a table, which would own it, so the test frees it.
        const std::unique_ptr<QTableWidgetItem> item(MakeCell(c.kind, c.value));
        EXPECT_EQ(item->text(), QString::fromUtf8(c.text));
        // The alignment may carry a vertical flag too, so only the right bit is tested.
        EXPECT_EQ(bool(Qt::Alignment(item->textAlignment()) & Qt::AlignRight), c.right) << c.text;
    }
}
