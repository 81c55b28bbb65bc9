#pragma once
#include "dialogs/PeriodPickers.h"
#include <QDialog>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;
class TFdm;
struct BusinessSummaryRequest;
struct SlipJob;

// 按类综合统计: the takings of a period by category, payment method and VIP level, shown as
// the report "营业综合分类统计" in the preview.
class TFlbzhtj : public QDialog {
    Q_OBJECT
public:
    using ShowReport = std::function<void(const SlipJob&)>;
    TFlbzhtj(TFdm& fdm, const QString& operatorCode, ShowReport showReport, QWidget* parent = nullptr);

    QDateEdit* RzDateTimePicker1;  // start date
    QTimeEdit* RzDateTimePicker2;  // start time
    QDateEdit* RzDateTimePicker3;  // end date
    QTimeEdit* RzDateTimePicker4;  // end time
    QComboBox* RzComboBox1;        // time type
    QPushButton* RzBitBtn2;        // 查询
    QLabel* RzLabel1;
    QLabel* RzLabel2;

    BusinessSummaryRequest Request() const;
    // Gathers the figures and shows the report; a database error is shown and nothing else.
    void RzBitBtn2Click();

private:
    PeriodPickers m_period;
    TFdm& m_fdm;
    QString m_operator;
    ShowReport m_showReport;
};
