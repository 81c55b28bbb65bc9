#pragma once
#include "LineEntryForm.h"
#include "OrderDesk.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QWidget;

// 添加消费: books one catalogue item on the tag in labsph. The opener shows one page and fills it
// from the item; the last voucher number typed is kept in System.ini (XDH) for the next dialog.
class TFxfsl : public LineEntryForm {
    Q_OBJECT
public:
    explicit TFxfsl(OrderDesk desk, QWidget* parent = nullptr);

    QLineEdit* RzEdit8;
    QLineEdit* RzEdit10;
    QCheckBox* RzCheckBox3;
    QLineEdit* RzEdit9;
    QLineEdit* RzEdit11;
    QCheckBox* RzCheckBox4;
    QWidget* YGjspanel;        // technician picker, hidden until the technician box is double-clicked
    QLabel* labsph;
    QLabel* labbm;
    QTableWidget* DBGridEh2;
    QPushButton* RzBitBtn7;    // 确定
    QPushButton* RzBitBtn8;    // 取消

    void ShowPage(bool technician);
    void RzBitBtn9Click();     // opens the technician picker
    void RzBitBtn7Click();     // takes the picked technician
    void RzBitBtn8Click();     // clears the technician box
    // The last line the dialog booked; empty when it booked none.
    QString BookedLineId() const { return m_bookedLineId; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void Confirm(bool technician) override;

private:
    void connectKeys();
    OrderDesk m_desk;
    QString m_bookedLineId;
};
