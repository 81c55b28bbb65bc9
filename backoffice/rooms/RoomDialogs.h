#pragma once
#include "settings/BackOfficeDesk.h"
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TFdm;
struct RoomRecord;

// "客房信息设置": one guest room; without a number it adds rooms one after another.
class TFkfxxsz : public QDialog {
    Q_OBJECT
public:
    TFkfxxsz(const BackOfficeDesk& desk, const QString& room, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;      // 客房编号
    QComboBox* RzComboBox1;  // 客房类型
    QLineEdit* RzEdit6;      // 房间锁号
    QComboBox* RzComboBox3;  // 所在区域
    QLineEdit* RzEdit2;      // 客房电话
    QLineEdit* RzEdit4;      // 楼栋号码
    QLineEdit* RzEdit5;      // 楼层号码
    QLineEdit* RzEdit7;      // 床位数
    QComboBox* RzComboBox4;  // 包房打印机
    QComboBox* RzComboBox5;  // 钟房打印机
    QLineEdit* RzEdit8;      // 备注
    QCheckBox* RzCheckBox5;  // 门锁房间
    QPushButton* RzBitBtn1;  // 确认[F2]
    QPushButton* RzBitBtn2;  // 退出[Esc]

    bool ChangeMode() const;
    void RzBitBtn1Click();

signals:
    void Saved(const QString& room);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    RoomRecord record() const;
    BackOfficeDesk m_desk;
    TFdm& m_fdm;
    QStringList m_types, m_areas;
};

// "批量添加客房".
class TFpltjkf : public QDialog {
    Q_OBJECT
public:
    explicit TFpltjkf(const BackOfficeDesk& desk, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;      // 房号字母
    QLineEdit* RzEdit2;      // 起始房号
    QLineEdit* RzEdit3;      // 终至房号
    QComboBox* RzComboBox1;  // 客房类型
    QComboBox* RzComboBox3;  // 所在区域
    QLineEdit* RzEdit4;      // 楼栋号码
    QLineEdit* RzEdit5;      // 楼层号码
    QLineEdit* RzEdit6;      // 床位数
    QComboBox* RzComboBox5;  // 钟房打印机
    QComboBox* RzComboBox2;  // 包房打印机
    QCheckBox* RzCheckBox6;  // 门锁房间
    QCheckBox* RzCheckBox1;  // 不生成含4的房号
    QCheckBox* RzCheckBox2;  // 不生成含7的房号
    QCheckBox* RzCheckBox3;  // 房号字母放房号前面
    QCheckBox* RzCheckBox4;  // 房号字母放房号后面
    QCheckBox* RzCheckBox5;  // 删除以前的房号
    QPushButton* RzBitBtn1;  // 确认
    QPushButton* RzBitBtn2;  // 退出

    void RzBitBtn1Click();

signals:
    void Saved();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    BackOfficeDesk m_desk;
    TFdm& m_fdm;
    QStringList m_types, m_areas;
};

// "客房类型信息": one room type and its billing scheme.
class TFkflxxx : public QDialog {
    Q_OBJECT
public:
    TFkflxxx(const BackOfficeDesk& desk, const QString& type, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;      // 编码
    QLineEdit* RzEdit2;      // 客房类型
    QComboBox* RzComboBox1;  // 计费方案
    QPushButton* RzBitBtn1;  // 确认[F2]
    QPushButton* RzBitBtn2;  // 退出[Esc]

    bool ChangeMode() const;
    void RzBitBtn1Click();

signals:
    void Saved(const QString& type);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    BackOfficeDesk m_desk;
    TFdm& m_fdm;
};
