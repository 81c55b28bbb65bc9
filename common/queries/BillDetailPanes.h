#pragma once
#include <QString>

class QLabel;
class QSplitter;
class QWidget;
class QueryGrid;
class TFdm;

// The settled-bill windows' body: the bills grid above the chosen bill's lines (DBGridEh2
// under RzLabel10) and payments (DBGridEh3 under RzLabel8).
struct BillDetailPanes {
    QueryGrid* lines = nullptr;
    QueryGrid* payments = nullptr;
    QLabel* linesCaption = nullptr;
    QLabel* paymentsCaption = nullptr;
    QSplitter* splitter = nullptr;  // holds the bills grid and both panes
};

BillDetailPanes MakeBillDetailPanes(QueryGrid* bills, QWidget* parent);

// Loads the bill's lines and payments with their captions; a database error is a tip over
// parent and leaves the panes as they were.
void ShowBillDetail(TFdm& fdm, const BillDetailPanes& panes, const QString& bill, QWidget* parent);
