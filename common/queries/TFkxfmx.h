#pragma once
#include "data/Fdm.h"
#include <QDialog>

class QueryGrid;

// 账单明细: the lines of one settled bill, read only. Esc closes.
class TFkxfmx : public QDialog {
    Q_OBJECT
public:
    // Reads the bill's lines. Throws DbError.
    TFkxfmx(TFdm& fdm, const QString& billNumber, QWidget* parent = nullptr);

    QueryGrid* DBGridEh2;
};
