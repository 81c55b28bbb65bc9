#pragma once
#include "BillingScheme.h"
#include "settings/BackOfficeDesk.h"
#include <QDialog>
#include <QMap>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TFdm;

// "计费方案设置": one billing scheme, one page per kind. Without a name it makes a new scheme;
// with one it changes that scheme, its name and kind locked.
class TFjffa : public QDialog {
    Q_OBJECT
public:
    TFjffa(const BackOfficeDesk& desk, const QString& scheme, QWidget* parent = nullptr);

    QComboBox* RzComboBox5;        // 客房计费方案 (the kind)
    QStackedWidget* RzPageControl1;  // TabSheet1 .. TabSheet6
    QStackedWidget* RzPageControl2;  // kind 0: two-stage or average page
    QComboBox* RzComboBox1;        // 超时的计费方式
    QComboBox* RzComboBox10;       // after a buyout
    QList<QLineEdit*> NameBoxes;   // RzEdit1 .. RzEdit6, one per kind

    // A control of a page by its name (RzSpinEdit7, RzComboBox28, ...).
    QWidget* Control(const QString& name) const { return m_controls.value(name); }
    bool ChangeMode() const { return m_change; }
    // Chooses the page of the kind (RzComboBox5Select).
    void ShowKind(int kind);
    // Saves the page of the kind (RzBitBtn1Click and its siblings).
    void Save(FeeKind kind);

    struct Field;

signals:
    void Saved(const QString& name);

private:
    // A scheme page's rows: its own, and kind 0's two overtime pages.
    struct PageRows {
        QFormLayout* form;
        QFormLayout* twoStage = nullptr;
        QFormLayout* average = nullptr;
    };
    void buildPage(FeeKind kind);
    void buildOvertimeChoices(QWidget* sheet, PageRows& rows);
    QStringList addField(FeeKind kind, const Field& f, QWidget* sheet, const PageRows& rows);
    void buildPageButtons(FeeKind kind, QWidget* sheet, QFormLayout* form);
    void fillItems();
    void load(const BillingScheme& scheme);
    BillingScheme gather(FeeKind kind) const;
    void raiseSecondMinimum(const QString& first, const QString& second);

    BackOfficeDesk m_desk;
    TFdm& m_fdm;
    bool m_change = false;
    QMap<QString, QWidget*> m_controls;
    QMap<int, QList<QString>> m_pageControls;  // the control names of each kind's page
};
