#pragma once
#include "CategoryService.h"
#include "ItemService.h"
#include <QDialog>
#include <QMap>

class CatalogueGrid;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TFdm;
struct LoginState;

// The fields the item dialog and the package dialog share: code, name, unit with 更多,
// prices, category, mnemonic, the two commissions, the boxes and the footer.
class ItemFormBase : public QDialog {
    Q_OBJECT
public:
    QTabWidget* RzPageControl1;
    QLineEdit* RzEdit2;      // 编码
    QLineEdit* RzEdit1;      // 项目名称
    QComboBox* RzComboBox1;  // 计量单位
    QPushButton* RzBitBtn3;  // 更多
    QLineEdit* RzEdit4;      // 销售价格
    QLineEdit* Rzedit12;     // 参考成本
    QComboBox* RzComboBox2;  // 项目类别
    QLineEdit* RzEdit3;      // 助记码
    QComboBox* RzComboBox6;  // 技师提成方式
    QLineEdit* RzEdit10;     // 技师提成金额
    QComboBox* RzComboBox7;  // 服务员提成方式
    QLineEdit* RzEdit14;     // 服务员提成金额
    QLabel* labtjr;
    QLabel* labtjsj;
    QLabel* labxgr;
    QLabel* labxgsj;
    QPushButton* RzBitBtn1;  // 确认
    QPushButton* RzBitBtn2;  // 取消
    QMap<QString, QCheckBox*> Boxes;  // by column

    // The code of the last row saved; empty when none.
    QString SavedCode;
    bool Adding() const;
    // Reloads the unit list, keeping the chosen unit. Throws DbError.
    void LoadUnits();

protected:
    ItemFormBase(TFdm& fdm, const LoginState& login, const QString& objectName, const QString& title, QWidget* parent);
    // Builds tab 1: the shared fields with extra rows after the prices; the boxes listed.
    QFormLayout* BuildBasicTab(const QList<std::pair<QString, QWidget*>>& afterPrices, const QStringList& flags,
                               const QMap<QString, QString>& captions);
    void LoadCategories(const QString& chosen);
    void Show(const ItemInput& item);
    ItemInput Gather() const;
    void FillFooter(bool adding);
    void ShowResult(const SettingsResult& result);
    void keyPressEvent(QKeyEvent* event) override;

    TFdm& m_fdm;
    const LoginState& m_login;
    QStringList m_categoryCodes;
    QFormLayout* m_form = nullptr;
};

// "项目信息设置": adds items one after another (code enabled) or edits one.
class Tfxfxmxx : public ItemFormBase {
    Q_OBJECT
public:
    // An empty code opens the dialog in add mode with the category preselected.
    Tfxfxmxx(TFdm& fdm, const LoginState& login, const QString& code, const QString& category,
             QWidget* parent = nullptr);

    QLineEdit* Rzedit5;   // 进货价格
    QLineEdit* Rzedit13;  // 当前库存

    void RzBitBtn1Click();
};

// "套票项目": the quantity of one picked component.
class TFtpxmxx : public QDialog {
    Q_OBJECT
public:
    TFtpxmxx(const QString& code, const QString& name, QList<PackageComponent>& list, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;  // 项目编码
    QLineEdit* RzEdit2;  // 项目名称
    QLineEdit* RzEdit3;  // 项目数量
    QPushButton* RzBitBtn1;  // 确定
    QPushButton* RzBitBtn2;  // 取消

    void RzBitBtn1Click();

private:
    QList<PackageComponent>& m_list;
};

// "套票项目设置": a package and its components.
class TFtpxmsz : public ItemFormBase {
    Q_OBJECT
public:
    TFtpxmsz(TFdm& fdm, const LoginState& login, const QString& code, const QString& category,
             QWidget* parent = nullptr);

    CatalogueGrid* DBGridEh1;  // 可供选择的项目
    QLineEdit* RzEdit5;        // 项目信息检索
    QPushButton* RzBitBtn4;    // 确定 (pick)
    QTableWidget* ListView1;   // 已组合的项目
    QPushButton* RzBitBtn5;    // 单个删除
    QPushButton* RzBitBtn6;    // 全部清除

    QList<PackageComponent> Components;

    void RzBitBtn1Click();
    void RzBitBtn4Click();
    void LoadChoices();
    void ShowComponents();
};
