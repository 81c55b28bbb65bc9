#pragma once
#include "RoomDesk.h"
#include "RoomBookings.h"
#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// 预订房间登记: takes a new booking or edits one (labid holds its number).
class TFydfjdj : public QDialog {
    Q_OBJECT
public:
    // editing: the booking to edit, empty for a new one.
    TFydfjdj(RoomDesk desk, const QString& bookingId, QWidget* parent = nullptr);

    QLabel* labid;             // hidden
    QLineEdit* RzEdit1;        // 预订手机
    QLineEdit* RzEdit2;        // 预 订 人
    QLineEdit* RzEdit3;        // 固定电话
    QDateTimeEdit* RzDateTimeEdit1;  // 预抵时间
    QSpinBox* RzSpinEdit1;     // 人数
    QSpinBox* RzSpinEdit2;     // 未到提前 ... 分提醒
    QSpinBox* RzSpinEdit3;     // 分后自动取消预订
    QComboBox* RzComboBox1;    // 预订方式
    QPlainTextEdit* RzMemo1;   // 备注
    QTreeWidget* RzListView1;  // rooms: 选择, 房号, 类别
    QPushButton* RzBitBtn7;    // 确认
    QPushButton* RzBitBtn2;    // 关闭

    void RzBitBtn7Click();
    QString SavedId() const { return m_savedId; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RoomDesk m_desk;
    QString m_savedId;
};
