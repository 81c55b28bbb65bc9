#pragma once
#include "RoomDesk.h"
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// 客房状态管理: sets the state of a room that is not occupied, with a note.
class TFkfztgl : public QDialog {
    Q_OBJECT
public:
    // room: the room selected on the board, may be empty.
    TFkfztgl(RoomDesk desk, const QString& room, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;  // 客房号[F2]
    QRadioButton* RzRadioButton1;  // 转空闲 0
    QRadioButton* RzRadioButton2;  // 转维修 4
    QRadioButton* RzRadioButton3;  // 转脏房 5
    QRadioButton* RzRadioButton4;  // 转占用 1
    QRadioButton* RzRadioButton5;  // 特殊 7
    QPlainTextEdit* RzMemo1;
    QPushButton* RzBitBtn1;  // 确认
    QPushButton* RzBitBtn2;  // 取消

    void RzBitBtn1Click();
    int ChosenState() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RoomDesk m_desk;
};
