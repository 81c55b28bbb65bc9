#pragma once
#include "OperatorService.h"
#include "settings/BackOfficeDesk.h"
#include <QDialog>
#include <QMap>

class QCheckBox;
class QLineEdit;
class QPushButton;

// 操作员信息: the code, the name and the sixty rights of one operator, new or existing.
class TFczyxx : public QDialog {
    Q_OBJECT
public:
    // An empty code: a new operator (code editable); else the operator of that code.
    TFczyxx(const BackOfficeDesk& desk, const QString& code, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;  // code
    QLineEdit* RzEdit2;  // name
    QPushButton* RzBitBtn2;  // 保存
    QPushButton* RzBitBtn1;  // 关闭
    // The editor's box of a right column.
    QCheckBox* Box(const QString& column) const { return m_boxes.value(column); }

    void RzBitBtn2Click();
    bool IsNew() const { return m_new; }

private:
    BackOfficeDesk m_desk;
    bool m_new;
    QMap<QString, QCheckBox*> m_boxes;
};
