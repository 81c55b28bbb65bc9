#pragma once
#include "DiscountSchemes.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include <QStringList>
#include <functional>
#include <optional>

class QLabel;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class QWidget;
struct ConsumptionLine;

// What the checkout window and the bill modification window show alike.

// The column titles of the consumption-line grid (DBGridEh1).
QStringList ConsumptionLineTitles();
// A line's cells in the grid's column order, each showing its value by its kind.
QList<QTableWidgetItem*> ConsumptionLineCells(const ConsumptionLine& line);

// The line grid keeps its columns up to lastShown inside its viewport at every width and after
// every change of its rows: each column as wide as its contents, the item name's column given
// what the others leave (at most its contents' width). The columns after lastShown are scrolled to.
void KeepLineColumnsInView(QTableWidget* grid, int nameColumn, int lastShown);
// The columns of the consumption-line grid the cashier must see without scrolling: 项目名称 and
// everything up to 消费金额.
constexpr int LineNameColumn = 1;
constexpr int LineAmountColumn = 7;

// The count-card uses label blinks while the card has too few uses for the bill.
void ShowCountCardShort(QTimer* blink, QLabel* uses, bool cardShort);

// The window's scheme picker, opened on the server's date for the operator; its choice.
// Throws DbError.
template <class Picker>
std::optional<DiscountScheme> OpenSchemePicker(TFdm& fdm, const QString& operatorCode, QWidget* parent)
{
    WaitCursor hourglass;
    Picker picker(fdm, operatorCode, fdm.ServerNow(QStringLiteral("yyyy-MM-dd")).date(), parent);
    hourglass.release();
    picker.exec();
    return picker.Chosen;
}

// Runs the pick; a database error is shown over the window and chooses nothing.
std::optional<DiscountScheme> ChooseScheme(const std::function<std::optional<DiscountScheme>()>& pick,
                                           QWidget* window);
