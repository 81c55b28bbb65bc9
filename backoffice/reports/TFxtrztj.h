#pragma once
#include "ReportQueries.h"
#include "queries/QueryFrame.h"

class QueryGrid;

// 系统日志查看: the system log of a period, newest first.
class TFxtrztj : public QueryFrame {
    Q_OBJECT
public:
    explicit TFxtrztj(TFdm& fdm, QWidget* parent = nullptr);

    QComboBox* RzComboBox5;  // operator
    QLineEdit* RzEdit2;      // 关键字
    QueryGrid* DBGridEh2;

    SystemLogFilter Filter() const;

protected:
    void Query() override;
};
