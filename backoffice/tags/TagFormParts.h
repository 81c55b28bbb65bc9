#pragma once
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QWidget;
class TFdm;
struct TagRecord;

// The shoe-slip group both tag dialogs show: 打印取鞋单, the printer combo, 清除 and
// 重新检测 (reloads the installed printers).
struct ShoeSlipGroup {
    QGroupBox* Group;
    QCheckBox* Print;     // 打印取鞋单
    QComboBox* Printer;
    QPushButton* Clear;   // 清除
    QPushButton* Reload;  // 重新检测
    QPushButton* Test;    // 测试打印机 (no action)

    explicit ShoeSlipGroup(QWidget* parent);
    // The printer the tags get; empty unless 打印取鞋单 is ticked.
    QString ChosenPrinter() const;
    // "请选择取鞋打印机！" when 打印取鞋单 is ticked without a printer; else empty.
    QString Refusal() const;
};

// The flags both tag dialogs set on a tag, boxes RzCheckBox2 to RzCheckBox6 in this order.
struct TagFlagBoxes {
    QCheckBox* MinimumCharge;        // 启用最低消费
    QCheckBox* DepositWarning;       // 押金不足时提醒
    QCheckBox* TeamMain;             // 是团队主手牌
    QCheckBox* CountsHead;           // 记入人数
    QCheckBox* RoomWaivesOvernight;  // 参与开房免过夜费优惠

    explicit TagFlagBoxes(QWidget* parent);
    QList<QCheckBox*> Boxes() const;
    void WriteTo(TagRecord& tag) const;
};

// Fills the combo with the area names; the codes come back by position.
QStringList FillAreas(TFdm& fdm, QComboBox* combo);

// The help line under the tag list and the default-item list.
const QString& TagListHelpText();
