#pragma once
#include "TagFormParts.h"
#include "settings/BackOfficeDesk.h"
#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TFdm;

// "手牌信息设置" for a range of tags.
class TFpltjsp : public QDialog {
    Q_OBJECT
public:
    explicit TFpltjsp(const BackOfficeDesk& desk, QWidget* parent = nullptr);
    ~TFpltjsp() override;

    QComboBox* RzComboBox3;   // 所属区域
    QLineEdit* RzEdit1;       // 牌号字母
    QLineEdit* RzEdit2;       // 起始牌号
    QLineEdit* RzEdit3;       // 终至牌号
    QComboBox* RzComboBox1;   // 牌号类型
    std::unique_ptr<ShoeSlipGroup> ShoeSlip;
    QCheckBox* RzCheckBox9;   // 不生成含4的牌号
    QCheckBox* RzCheckBox10;  // 不生成含7的牌号
    QCheckBox* RzCheckBox11;  // 牌号字母放牌号前面
    QCheckBox* RzCheckBox12;  // 牌号字母放牌号后面
    QCheckBox* RzCheckBox13;  // 删除以前的牌号
    std::unique_ptr<TagFlagBoxes> Flags;  // RzCheckBox2 to RzCheckBox6
    QPushButton* RzBitBtn1;   // 确认
    QPushButton* RzBitBtn2;   // 退出

    void Confirm();

signals:
    void Saved();

private:
    BackOfficeDesk m_desk;
    TFdm& m_fdm;
    QStringList m_areas;
};
