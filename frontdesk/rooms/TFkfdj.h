#pragma once
#include "RoomDesk.h"
#include "RoomOpening.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// 新开客房登记: gathers the guest group, guest data, planned leave and billing scheme of a
// room and opens it (with the further rows' rooms) in one go.
class TFkfdj : public QDialog {
    Q_OBJECT
public:
    TFkfdj(RoomDesk desk, const QString& room, const QString& typeName, QWidget* parent = nullptr);

    QLineEdit* RzEdit6;  // 客房编号
    QLineEdit* RzEdit1;  // 客房类型
    QLineEdit* RzEdit2;  // 牌号[F2]
    QPushButton* RzBitBtn4;  // 读牌
    QCheckBox* RzCheckBox2;  // 买断
    QLineEdit* RzEdit3;  // 单据编号[F4]
    QLineEdit* RzEdit4;  // 服务工员[F5]
    QLineEdit* RzEdit9;  // staff name
    QLineEdit* RzEdit5;  // 客户姓名[F6]
    QComboBox* RzComboBox1;  // 证件类型
    QLineEdit* RzEdit7;  // 证件号码
    QLineEdit* RzEdit8;  // 客户电话
    QDateTimeEdit* wwDBDateTimePicker1;  // 预离时间
    QCheckBox* RzCheckBox6;  // 提前
    QSpinBox* RzSpinEdit1;   // 分钟提醒
    QPlainTextEdit* RzMemo1; // 房间备注
    QComboBox* RzComboBox2;  // 计费方式[F7]
    QWidget* panelsdsc;
    QCheckBox* RzCheckBox1;  // stage 1
    QCheckBox* RzCheckBox4;  // stage 2
    QCheckBox* RzCheckBox5;  // stage 3
    QTreeWidget* RzListView1;  // 同组发放手牌及客房[F9]
    QCheckBox* RzCheckBox3;  // 开房的同时打印开房单
    QPushButton* RzBitBtn1;  // 确认[F8]
    QPushButton* RzBitBtn2;  // 退出[Esc]
    QPushButton* RzBitBtn3;  // 移出[Del]
    QLineEdit* TagCellEditor;  // in-place editor over the tag cell of the group list

    void AddTag();              // Enter in RzEdit2
    void AddRow(const QString& tag, const QString& room, bool ticked);
    void RemoveRow();
    void ChooseScheme(const QString& scheme);
    void ReadWristband();
    void RzBitBtn1Click();      // confirm
    void EditTagCell();         // double-click or Enter in the group list
    void AcceptTagCell();       // Enter in the in-place editor
    // The request the confirm hands over, read from the controls.
    RoomOpeningRequest Request() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRegistrationFields(const QString& typeName);  // room, tag, bill, staff, guest, leave, note
    void buildSchemePanel();   // 计费方式 and the stage boxes of panelsdsc
    void buildGroupList();     // the group list, the print box and the buttons
    void layOut();
    void connectControls();
    // The saved print choice, the planned leave, the certificate kinds and the schemes.
    void fillChoices();
    void showScheme(const QString& scheme, bool setLeave);
    bool enterPressed(QObject* watched);
    RoomDesk m_desk;
    QString m_room;
    QTreeWidgetItem* m_editedRow = nullptr;
};
