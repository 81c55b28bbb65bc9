#pragma once
#include "ParameterService.h"
#include "settings/BackOfficeDesk.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

// 系统参数设置: the site's parameters. The tabs "系统常用参数设置", "硬件参数设置" and
// "系统数据校正" follow the right xtcssz, "系统数据维护" the right xtcsh.
class TFxtcssz : public QDialog {
    Q_OBJECT
public:
    explicit TFxtcssz(const BackOfficeDesk& desk, QWidget* parent = nullptr);

    QTabWidget* RzPageControl1;
    QWidget* TabSheet1;  // 系统常用参数设置
    QWidget* TabSheet2;  // 硬件参数设置
    QWidget* TabSheet3;  // 系统数据维护
    QWidget* TabSheet4;  // 系统数据校正

    QSpinBox* RzSpinEdit1;  // SPTD
    QCheckBox* RzCheckBox37;  // SPCFTS
    QCheckBox* RzCheckBox39;  // SP_DXD_SD
    QCheckBox* RzCheckBox40;  // SP_DXD_TZ
    QCheckBox* RzCheckBox1;  // HYKH
    QSpinBox* RzSpinEdit3;  // SYZF
    QSpinBox* RzSpinEdit6;  // USEYZK
    QCheckBox* RzCheckBox5;  // KFHZ
    QCheckBox* RzCheckBox27;  // 四舍五入
    QCheckBox* RzCheckBox28;  // 直接舍去
    QCheckBox* RzCheckBox29;  // 进一法
    QCheckBox* RzCheckBox6;  // 保留到元
    QCheckBox* RzCheckBox7;  // 保留到角
    QSpinBox* RzSpinEdit4;  // KFTF
    QCheckBox* RzCheckBox35;  // KFBED
    QCheckBox* RzCheckBox36;  // HYJFBZ on
    QSpinBox* RzSpinEdit5;  // HYJFBZ money per point
    QCheckBox* RzCheckBox38;  // JZLF on
    QComboBox* RzComboBox3;  // JZLF item
    QCheckBox* RzCheckBox32;  // ZJXFQYDJ
    QCheckBox* RzCheckBox43;  // SFJZTPYH
    QCheckBox* RzCheckBox49;  // QT_KFGL
    QPushButton* RzBitBtn2;  // 保存以上配置信息 (common)
    QPushButton* RzBitBtn3;  // 退出

    QCheckBox* RzCheckBox3;  // RF003 reader
    QComboBox* RzComboBox1;  // reader kind
    QComboBox* RzComboBox2;  // COM port
    QCheckBox* RzCheckBox4;  // RF003 locks
    QCheckBox* RzCheckBox2;  // PROUSB
    QRadioButton* RzRadioButton2;  // 可以开反锁
    QRadioButton* RzRadioButton1;  // 不能开反锁
    QSpinBox* RzSpinEdit2;  // store mark
    QCheckBox* RzCheckBox44;  // JFZYJK warning
    QCheckBox* RzCheckBox45;  // DCJJK warning
    QPushButton* RzBitBtn5;  // 保存以上配置信息 (hardware)
    QPushButton* RzBitBtn6;  // 退出

    void FormShow();
    void RzBitBtn2Click();
    void RzBitBtn5Click();

private:
    QWidget* buildCommon();
    QWidget* buildHardware();

    BackOfficeDesk m_desk;
    QStringList m_itemCodes;  // beside RzComboBox3's entries
};
