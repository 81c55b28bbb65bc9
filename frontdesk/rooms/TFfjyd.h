#pragma once
#include "RoomDesk.h"
#include "RoomBookings.h"
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

// 房间预订: lists the bookings by status and keyword; adds, edits, deletes, cancels and marks
// them arrived.
class TFfjyd : public QDialog {
    Q_OBJECT
public:
    TFfjyd(RoomDesk desk, QWidget* parent = nullptr);

    QComboBox* RzComboBox1;  // 有效预订的 / 预订取消的 / 预订到达的
    QLineEdit* RzEdit1;      // keyword
    QTableWidget* DBGridEh1; // bookings
    QLabel* Label1;          // whose rooms are shown
    QListWidget* DBGridEh2;  // 预订房间
    QPushButton* RzBitBtn1;  // 添加预订
    QPushButton* RzBitBtn2;  // 修改预订
    QPushButton* RzBitBtn3;  // 删除预订
    QPushButton* RzBitBtn4;  // 取消预订
    QPushButton* RzBitBtn5;  // 预订抵达
    QPushButton* RzBitBtn6;  // 查询
    QPushButton* RzBitBtn7;  // 关闭

    void Query(const QString& locate = QString());
    void Edit(bool newBooking);
    void Act(BookingAction action);
    QString CurrentId() const;

private:
    void showRooms();
    RoomDesk m_desk;
};
