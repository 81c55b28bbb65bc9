#pragma once
#include "settings/BackOfficeDesk.h"
#include <QDialog>

class CatalogueGrid;
class QLineEdit;
class QPushButton;
class TFdm;

// "字典信息设置": adds entries to the kind one after another.
class TFjkzdxxsz : public QDialog {
    Q_OBJECT
public:
    TFjkzdxxsz(const BackOfficeDesk& desk, const QString& kind, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;      // 名称
    QPushButton* RzBitBtn1;  // 确定
    QPushButton* RzBitBtn2;  // 关闭[Esc]

    void RzBitBtn1Click();

signals:
    void Added(const QString& code);

private:
    BackOfficeDesk m_desk;
    QString m_kind;
};

// "字典信息": the entries of the kind handed over in HandOverKind.
class TFJkzdxx : public QDialog {
    Q_OBJECT
public:
    explicit TFJkzdxx(const BackOfficeDesk& desk, QWidget* parent = nullptr);

    CatalogueGrid* DBGridEh1;
    QPushButton* SpeedButton1;  // 增加
    QPushButton* SpeedButton3;  // 删除
    QPushButton* SpeedButton2;  // 关闭

    void LoadList(const QString& code = QString());
    void SpeedButton3Click();

private:
    BackOfficeDesk m_desk;
    TFdm& m_fdm;
    QString m_kind;
};
