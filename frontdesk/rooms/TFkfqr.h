#pragma once
#include "RoomDesk.h"
#include <QDialog>

class QLineEdit;
class QPushButton;

// 客房确认: asks for an occupied room of the station's area.
class TFkfqr : public QDialog {
    Q_OBJECT
public:
    TFkfqr(RoomDesk desk, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;
    QPushButton* RzBitBtn1;  // 确认
    QPushButton* RzBitBtn2;  // 放弃

    void RzBitBtn1Click();
    // The occupied room confirmed; empty when none was.
    QString ConfirmedRoom() const { return m_room; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    RoomDesk m_desk;
    QString m_room;
};
