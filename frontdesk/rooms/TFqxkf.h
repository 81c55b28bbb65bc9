#pragma once
#include "RoomDesk.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// 取消开房: cancels the opening of the room in labkfh, with a reason.
class TFqxkf : public QDialog {
    Q_OBJECT
public:
    // The opener names the room: the question and the hidden room label show it.
    TFqxkf(RoomDesk desk, const QString& room, QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* labkfh;          // hidden
    QComboBox* RzComboBox1;  // 取消备注
    QPushButton* RzBitBtn7;  // 确认
    QPushButton* RzBitBtn2;  // 放弃[Esc]

    void RzBitBtn7Click();

private:
    RoomDesk m_desk;
};
