#pragma once
#include "RoomDesk.h"
#include "RoomChange.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

// 更换房间: moves the open stay of a room to a free room, optionally onto a free tag.
class TFghkf : public QDialog {
    Q_OBJECT
public:
    TFghkf(RoomDesk desk, const QString& oldRoom, QWidget* parent = nullptr);

    QLineEdit* RzEdit2;      // 原 房 间
    QLineEdit* RzEdit1;      // 原 手 牌
    QLineEdit* RzEdit3;      // 原房类型
    QLineEdit* RzEdit5;      // 新 房 间
    QLineEdit* RzEdit4;      // 新 手 牌
    QLineEdit* RzEdit6;      // 新房类型
    QComboBox* RzComboBox2;  // 新计费方案
    QCheckBox* RzCheckBox2;  // 买断
    QWidget* panelsdsc;
    QCheckBox* RzCheckBox3;  // basic stage
    QCheckBox* RzCheckBox4;  // middle stage
    QCheckBox* RzCheckBox5;  // buy-out stage
    QComboBox* RzComboBox1;  // 更换原因
    QCheckBox* RzCheckBox1;  // 设置原房间为脏房
    QPushButton* RzBitBtn1;  // 确定
    QPushButton* RzBitBtn2;  // 取消[Esc]
    QString MovedTo;         // the new room once the change is made

    void NewRoomLeft();            // leaving the new-room field
    void ChooseScheme(const QString& scheme);
    void RzBitBtn1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showScheme(const QString& scheme);
    RoomDesk m_desk;
};
