#pragma once
#include "handover/RunShiftHandover.h"
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;

// 操作员交班: the operator ends his shift. The shift runs from the end of his last handover
// (or, the first time, from a start he sets) to the server time when the window opens.
// After a handover the program ends, whether it succeeded or not; the next operator logs in anew.
class TFczyjb : public QDialog {
    Q_OBJECT
public:
    TFczyjb(TFdm& fdm, TFDMRep& rep, const HandoverSession& session, QWidget* parent = nullptr);

    QLabel* Jbyglab;
    QDateEdit* RzDateTimePicker1;  // start date
    QTimeEdit* RzDateTimePicker3;  // start time
    QDateEdit* RzDateTimePicker2;  // end date
    QTimeEdit* RzDateTimePicker4;  // end time
    QLabel* Label5;                // the reprint hint
    QPushButton* RzBitBtn1;        // 预览本班情况[F2]
    QPushButton* RzBitBtn2;        // 确认交班[F5]
    QPushButton* RzBitBtn4;        // 出错补打[F9]
    QPushButton* RzBitBtn3;        // 放弃[Esc]

    // Fills the period: end = server time, start = the end of the last handover.
    void FormShow();
    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void RzBitBtn3Click();
    void RzBitBtn4Click();

    QDateTime Start() const;
    QDateTime End() const;
    // What the last button did (for the caller and the tests).
    const ShiftRunResult& LastRun() const { return m_lastRun; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFdm& m_fdm;
    TFDMRep& m_rep;
    HandoverSession m_session;
    ShiftRunResult m_lastRun;
    bool m_shown = false;
};
