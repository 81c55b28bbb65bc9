#pragma once
#include "RemarkService.h"
#include "settings/BackOfficeDesk.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;

// 系统说明设置: the remark categories, the remarks of the chosen one and their buttons.
class TFxtsmsz : public QDialog {
    Q_OBJECT
public:
    explicit TFxtsmsz(const BackOfficeDesk& desk, QWidget* parent = nullptr);

    QTreeWidget* RzTreeView1;  // one node per category
    QTableWidget* DBGridEh1;  // 说明内容
    QPushButton* RzBitBtn1;  // 添加
    QPushButton* RzBitBtn2;  // 修改
    QPushButton* RzBitBtn3;  // 删除
    QPushButton* RzBitBtn4;  // 关闭

    QString SelectedCategory() const;
    // Lists the remarks of the category (the selected one's when empty).
    void ShowRemarks(const QString& category = QString());
    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void RzBitBtn3Click();

private:
    BackOfficeDesk m_desk;
    QList<Remark> m_remarks;
};

// 备注说明: adds remarks one after the other, or changes the text of one.
class TFbzsm : public QDialog {
    Q_OBJECT
public:
    TFbzsm(const BackOfficeDesk& desk, QWidget* parent = nullptr);

    QComboBox* RzComboBox1;  // 说明类别
    QPlainTextEdit* RzMemo1;  // 说明内容
    QLabel* smbm;  // hidden: the code of the remark being changed; empty for new ones
    QPushButton* RzBitBtn1;  // 确认[F2]
    QPushButton* RzBitBtn2;  // 关闭

    void SetCategory(const QString& code);
    QString CategoryCode() const;
    void RzBitBtn1Click();

signals:
    // A remark of the category was stored: the list shows that category again.
    void Saved(const QString& category);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    BackOfficeDesk m_desk;
    QStringList m_categoryCodes;
};
