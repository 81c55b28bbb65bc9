#pragma once
#include "dialogs/PeriodPickers.h"
#include "QueryStatement.h"
#include <QDialog>
#include <memory>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class StatementsOffThread;
class QTimeEdit;
class QVBoxLayout;

// The frame of the query windows: title band, period (today 00:00:00 to 23:59:59 at first),
// time type, list filters, keyword edits, 查找 and 导出 above the window's grids. Esc closes.
class QueryFrame : public QDialog {
    Q_OBJECT
public:
    QueryFrame(TFdm& fdm, const QString& objectName, const QString& title, QWidget* parent = nullptr);
    ~QueryFrame() override;

    QLabel* labtitle;
    QDateEdit* RzDateTimePicker1;  // start date
    QTimeEdit* RzDateTimePicker2;  // start time
    QDateEdit* RzDateTimePicker3;  // end date
    QTimeEdit* RzDateTimePicker4;  // end time
    QComboBox* RzComboBox1;        // time type
    QPushButton* RzBitBtn1;        // 查找
    QPushButton* RzBitBtn2;        // 导出

    QueryPeriod Period() const;
    // For a window without a time type: the list and its label go.
    void HideTimeType();
    void SetPeriodCaptions(const QString& from, const QString& to);
    // Both dates to the server's today, the times to 00:00:00 and 23:59:59.
    void SetToday();
    // Runs the window's query; one that takes a while shows its progress, the window's events
    // run (PostgreSQL's statements on a connection of their own off the window's thread) and
    // "取消" stops it, leaving its grid empty. A database error is shown and
    // the window stays.
    void Find();
    // The index of the time type; no selection counts as the first.
    int TimeType() const;
    // The chosen list value; empty for the first item ("所有...") or no selection.
    static QString ListValue(const QComboBox* list);

protected:
    virtual void Query() = 0;
    // A labelled list whose first item is allItem, then the values.
    QComboBox* AddList(const char* name, const QString& label, const QString& allItem, const QStringList& values);
    QLineEdit* AddKeyword(const char* name, const QString& label);
    void AddFilter(const QString& label, QWidget* control);
    // Which changes run 查找 again.
    void FindOnChange(QComboBox* list);
    void FindOnChange(QLineEdit* edit);
    void FindOnPeriodChange();
    QVBoxLayout* Body() const { return m_body; }

    TFdm& m_fdm;

private:
    PeriodPickers m_period;
    QLabel* m_timeTypeLabel;
    QLabel* m_fromLabel;
    QLabel* m_toLabel;
    QGridLayout* m_filters;
    QVBoxLayout* m_body;
    int m_filterCount = 0;
    // Opened with the window, so that the first 查找 finds it open.
    std::unique_ptr<StatementsOffThread> m_offThread;
};
