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
struct TagRecord;

// "手牌信息设置" for one tag: add mode without a code, edit mode with the code of a tag.
class TFsptj : public QDialog {
    Q_OBJECT
public:
    TFsptj(const BackOfficeDesk& desk, const QString& code, QWidget* parent = nullptr);
    ~TFsptj() override;

    QLineEdit* RzEdit1;      // 手牌号码
    QComboBox* RzComboBox1;  // 牌号类型
    QLineEdit* RzEdit3;      // 内部编号
    QComboBox* RzComboBox3;  // 所属区域
    QPushButton* RzBitBtn3;  // 读卡
    std::unique_ptr<ShoeSlipGroup> ShoeSlip;
    QCheckBox* RzCheckBox8;  // 取鞋单打印机应用到该类
    QCheckBox* RzCheckBox1;  // 停用
    std::unique_ptr<TagFlagBoxes> Flags;  // RzCheckBox2 to RzCheckBox6
    QPushButton* RzBitBtn1;  // 确认
    QPushButton* RzBitBtn2;  // 退出

    bool EditMode() const;
    void ReadCard();
    void Confirm();

signals:
    void Saved(const QString& code);

private:
    void fill(const QString& code);
    TagRecord record() const;

    BackOfficeDesk m_desk;
    TFdm& m_fdm;
    QStringList m_areas;
};
