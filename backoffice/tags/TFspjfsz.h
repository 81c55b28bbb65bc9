#pragma once
#include "settings/BackOfficeDesk.h"
#include <QDialog>

class CatalogueGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TFdm;

// "浴资加收设置": the kind an offered item is booked again for.
class TFyzjssz : public QDialog {
    Q_OBJECT
public:
    TFyzjssz(const BackOfficeDesk& desk, const QString& itemCode, const QString& itemName, QWidget* parent = nullptr);

    QLabel* RzLabel2;        // 加收项目
    QComboBox* RzComboBox1;  // 加收类型
    QPushButton* RzBitBtn1;  // 保存
    QPushButton* RzBitBtn2;  // 关闭

    void Save();

private:
    BackOfficeDesk m_desk;
    QString m_code, m_name;
};

// "手牌计费设置": the bath-fee surcharge and the overnight fee of the hand tags.
class TFspjfsz : public QDialog {
    Q_OBJECT
public:
    explicit TFspjfsz(const BackOfficeDesk& desk, QWidget* parent = nullptr);

    QTabWidget* RzPageControl1;
    QCheckBox* RzCheckBox1;   // 手牌发放后
    QSpinBox* RzSpinEdit1;    // 小时
    QSpinBox* RzSpinEdit2;    // 分后加收一个浴资
    CatalogueGrid* DBGridEh1;  // 可供选择的项目
    CatalogueGrid* DBGridEh2;  // 定时加收的浴资项目
    QPushButton* RzBitBtn3;   // 添加
    QPushButton* RzBitBtn4;   // 移除
    QCheckBox* RzCheckBox2;   // 在每天的
    QSpinBox* RzSpinEdit3;    // start hour
    QSpinBox* RzSpinEdit4;    // start minute
    QSpinBox* RzSpinEdit5;    // end hour
    QSpinBox* RzSpinEdit6;    // end minute
    QComboBox* RzComboBox1;   // 过夜费设定为
    QCheckBox* RzCheckBox3;   // 手牌开房后免过夜费
    QPushButton* RzBitBtn1;   // 保存
    QPushButton* RzBitBtn2;   // 关闭

    void LoadSurchargeItems();
    void AddItem();
    void RemoveItem();
    void Save();

private:
    BackOfficeDesk m_desk;
    TFdm& m_fdm;
    QStringList m_itemCodes;
};
