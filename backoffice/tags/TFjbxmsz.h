#pragma once
#include "settings/BackOfficeDesk.h"
#include <QDialog>

class CatalogueGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TFdm;

// "基本项目信息": one default item of a tag kind; without a row code it adds.
class TFjbxmxx : public QDialog {
    Q_OBJECT
public:
    TFjbxmxx(const BackOfficeDesk& desk, const QString& id, QWidget* parent = nullptr);

    QComboBox* RzComboBox1;  // 手牌类型
    QLineEdit* RzEdit1;      // 项目编码 (read-only)
    QLineEdit* RzEdit2;      // 项目名称; typing searches
    QPushButton* RzBitBtn3;  // 浏览
    QLineEdit* RzEdit3;      // 项目数量
    QCheckBox* RzCheckBox1;  // 是门票项目
    QCheckBox* RzCheckBox2;  // 是自动产生的最低消费项目
    QPushButton* RzBitBtn1;  // 确认[F2]
    QPushButton* RzBitBtn2;  // 取消[Esc]
    QWidget* Panel1;         // item search
    CatalogueGrid* DBGridEh1;
    QPushButton* RzBitBtn4;  // 确认 (panel)
    QPushButton* RzBitBtn5;  // 取消 (panel)

    void Search();
    void TakeItem();
    void NameEnter();
    void Confirm();

signals:
    void Saved(const QString& id);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    BackOfficeDesk m_desk;
    TFdm& m_fdm;
    QString m_id;
};

// "基本项目设置": the default items of every tag kind.
class TFjbxmsz : public QDialog {
    Q_OBJECT
public:
    explicit TFjbxmsz(const BackOfficeDesk& desk, QWidget* parent = nullptr);

    CatalogueGrid* DBGridEh1;
    QPushButton* RzBitBtn1;  // 添加
    QPushButton* RzBitBtn2;  // 修改
    QPushButton* RzBitBtn3;  // 删除
    QPushButton* RzBitBtn4;  // 退出
    QLabel* labhelp;

    void LoadList(const QString& id = QString());
    void Add();
    void Change();
    void Delete();

private:
    BackOfficeDesk m_desk;
    TFdm& m_fdm;
};
