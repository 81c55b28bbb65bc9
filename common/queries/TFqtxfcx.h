#pragma once
#include "LineQueryWindow.h"

// 前台消费查询: the consumption lines of the front desk, opened maximised; every filter change,
// the dates included, lists again.
class TFqtxfcx : public LineQueryWindow {
    Q_OBJECT
public:
    TFqtxfcx(TFdm& fdm, QWidget* parent = nullptr);
};
