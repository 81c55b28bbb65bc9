#pragma once
#include "RoomDesk.h"
#include "slips/SlipTemplate.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// 押金管理: lists the open deposits of a room's tag, takes new ones and prints the slip.
class TFyfkgl : public QDialog {
    Q_OBJECT
public:
    TFyfkgl(RoomDesk desk, const QString& tag, const QString& room, QWidget* parent = nullptr);

    QLabel* labsph;          // the room's tag
    QLabel* labkfh;          // the room
    QComboBox* RzComboBox1;  // 付款方式[F2]
    QLineEdit* RzEdit2;      // 押金金额
    QLineEdit* RzEdit5;      // operator
    QLineEdit* RzEdit6;      // time
    QComboBox* RzComboBox2;  // 押金备注
    QTableWidget* DBGridEh1;
    QLabel* DBGridEh1Footer; // sum of the amounts
    QPushButton* RzBitBtn2;  // 确定[+]
    QPushButton* RzBitBtn1;  // 打印押金单[F3]
    QPushButton* RzBitBtn4;  // 关闭[Esc]

    void RzBitBtn2Click();   // take the deposit
    void RzBitBtn1Click();   // print
    QString CurrentDepositId() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void reload(bool newestFirst, const QString& locate);
    void showTime();
    RoomDesk m_desk;
    SlipDataset m_deposits;
};
