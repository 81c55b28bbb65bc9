#pragma once
#include "settings/BackOfficeDesk.h"
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFdm;
struct StaffRecord;

// "员工资料信息": new mode without a number, change mode with one (number box disabled).
class TFygzlxx : public QDialog {
    Q_OBJECT
public:
    TFygzlxx(const BackOfficeDesk& desk, const QString& number, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;             // 工号
    QLineEdit* RzEdit2;             // 姓名
    QComboBox* RzComboBox1;         // 职务级别
    QDateEdit* RzDateTimeEdit1;     // 出生日期; its lowest date stands for none
    QComboBox* RzComboBox2;         // 性别
    QLineEdit* RzEdit3;             // 联系地址
    QPushButton* RzBitBtn3;         // 选择
    QLineEdit* RzEdit4;             // 手机
    QLineEdit* RzEdit5;             // 固定电话
    QLineEdit* RzEdit6;             // 拼音码
    QComboBox* RzComboBox6;         // 学历
    QPushButton* RzBitBtn4;         // 更多
    QComboBox* RzComboBox5;         // 当前状态
    QPlainTextEdit* bzsm_me;        // 备注
    QPushButton* RzBitBtn1;         // 保存
    QPushButton* RzBitBtn2;         // 关闭

    bool ChangeMode() const;
    void FillEducation();
    void PickAddress();
    void MoreEducation();
    void RzBitBtn1Click();

signals:
    void Saved(const QString& number);

private:
    void fill(const QString& number);
    StaffRecord record() const;

    BackOfficeDesk m_desk;
    TFdm& m_fdm;
    QStringList m_titleCodes;
};
