#pragma once
#include "RoomDesk.h"
#include <QDialog>

class QLineEdit;
class QPushButton;

// 客房确认: asks for an occupied room of the station's area; on success CurrentCode holds it.
class TFkfqr : public QDialog {
    Q_OBJECT
public:
    TFkfqr(RoomDesk desk, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;
    QPushButton* RzBitBtn1;  // 确认
    QPushButton* RzBitBtn2;  // 放弃

    void RzBitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    RoomDesk m_desk;
};
