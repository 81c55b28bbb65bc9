#pragma once
#include "dialogs/PeriodPickers.h"
#include "settings/BackOfficeDesk.h"
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class MaintenanceService;

// The guard before a destructive maintenance action: the three questions and the backup offered
// between them. False when the operator stops.
bool MaintenanceConfirm(const BackOfficeDesk& desk, const QString& lastQuestion, const std::function<void()>& beforeBackup = {});

// The tab "系统数据维护" of the maintenance window: backup folder, backup, restore, clearing a
// period, initialisation and the clean-up of a member.
class MaintenancePage : public QWidget {
    Q_OBJECT
public:
    MaintenancePage(const BackOfficeDesk& desk, QWidget* parent);

    QLineEdit* RzEdit1;         // backup folder
    QPushButton* RzBitBtn10;    // 选择
    QPushButton* RzBitBtn9;     // 确认保存
    QPushButton* RzBitBtn11;    // 数据备份
    QLineEdit* RzEdit4;         // the backup to restore
    QPushButton* RzBitBtn17;    // 选择
    QPushButton* RzBitBtn12;    // 数据恢复
    QCheckBox* RzCheckBox8;     // 清理从[含]
    QDateEdit* RzDateTimePicker1;
    QTimeEdit* RzDateTimePicker2;
    QDateEdit* RzDateTimePicker3;
    QTimeEdit* RzDateTimePicker4;
    QPushButton* RzBitBtn7;     // 确认清除 (period)
    QList<QCheckBox*> InitBoxes;  // in the order of InitSetBoxes()
    QPushButton* RzBitBtn13;    // 全选
    QPushButton* RzBitBtn14;    // 全不选
    QPushButton* RzBitBtn8;     // 确认初始化
    QCheckBox* RzCheckBox41;    // delete a member
    QLineEdit* RzEdit2;
    QCheckBox* RzCheckBox42;    // reset a card password
    QLineEdit* RzEdit3;
    QPushButton* RzBitBtn15;    // 确认清除 (member)
    QPushButton* RzBitBtn4;     // 退出

    void RzBitBtn10Click();
    void RzBitBtn9Click();
    void RzBitBtn11Click();
    void RzBitBtn17Click();
    void RzBitBtn12Click();
    void RzBitBtn7Click();
    void RzBitBtn8Click();
    void RzBitBtn15Click();

private:
    PeriodPickers m_period;
    QWidget* buildBackup();
    QWidget* buildPeriod();
    QWidget* buildInitialisation();
    QWidget* buildMember();
    void closeWindow();
    // The log text's start, once the operator has passed the guard; nothing when stopped.
    std::optional<QString> confirmedLogStart(MaintenanceService& service);

    BackOfficeDesk m_desk;
};

// The tab "系统数据校正": the correction with its memo.
class CorrectionPage : public QWidget {
    Q_OBJECT
public:
    CorrectionPage(const BackOfficeDesk& desk, QWidget* parent);

    QPushButton* RzBitBtn16;  // 数据开始自动校正
    QPlainTextEdit* RzMemo1;

    void RzBitBtn16Click();

private:
    BackOfficeDesk m_desk;
};
