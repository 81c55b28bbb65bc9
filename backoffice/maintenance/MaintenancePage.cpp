/*
 * Builds the two pages of the maintenance window and runs what their buttons ask for. A
 * destructive action first fetches the start of its log text, then passes MaintenanceConfirm with
 * its offered backup, and only then calls MaintenanceService, whose message is shown at the end.
 * Longer work goes through WithProgress, which shows a progress window until the work returns. The
 * restore takes its own way: one question, SiteRestore, word to the stations and the end of the
 * program.
 */
#include "MaintenancePage.h"
#include "dialogs/AskOrTell.h"
#include "dialogs/FileDialogs.h"
#include "BackupFolders.h"
#include "MaintenanceService.h"
#include "OperatorBackup.h"
#include "SiteBackup.h"
#include "SiteRestore.h"
#include "LongWork.h"
#include "app/ProgramEnd.h"
#include "data/Fdm.h"
#include "dialogs/ProgressWindow.h"
#include "dialogs/TFWxts.h"
#include "maintenance/DatabaseBackup.h"
#include "settings/BackOfficeDesk.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = named(new QPushButton(caption, parent), name);
    // In a QDialog push buttons are auto-default, and Enter in an edit could press one; here that
    // might start a clearing.
    b->setAutoDefault(false);
    return b;
}

// With 0 AskOrTell is used as a plain message; with 1 its answer counts as yes or no.
void tell(const QString& text) { AskOrTell(text, 0); }
}  // namespace

// A no to the first or last question stops the action. A no to the second only skips the backup
// and goes on to the last question. beforeBackup runs only when a backup was chosen, just before
// it starts.
bool MaintenanceConfirm(const BackOfficeDesk& desk, const QString& lastQuestion, const std::function<void()>& beforeBackup)
{
    if (!AskOrTell(QStringLiteral("此操作将会删除勾选项的对应数据，建议你备份后再进行此操作，是否继续？"), 1)) return false;
    if (AskOrTell(QStringLiteral("点[是]将会进行备份数据,[否]将退出备份操作，请确认！"), 1)) {
        if (beforeBackup) beforeBackup();
        // The backup cannot be stopped here, unlike the one started by its own button.
        const SettingsResult result = WithProgress(desk.parent, desk.fdm, BackingUpText, false,
                                                   [&](WorkProgress& progress) { return RunOperatorBackup(desk, progress); });
        // After a failed backup the operator may still go on without one; the reason is added only
        // when there is one.
        if (!result && !AskOrTell(result.error.isEmpty() ? QStringLiteral("备份失败，是否继续")
                                                               : QStringLiteral("备份失败，是否继续\n原因：") + result.error,
                                        1))
            return false;
    }
    return AskOrTell(lastQuestion, 1);
}

// m_desk is set before the build methods run, as buildBackup reads the folder setting through it
// and buildPeriod the clock. The initialisation box spans the three rows beside the other boxes.
MaintenancePage::MaintenancePage(const BackOfficeDesk& desk, QWidget* parent) : QWidget(parent), m_desk(desk)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(buildBackup(), 0, 0);
    layout->addWidget(buildPeriod(), 1, 0);
    layout->addWidget(buildMember(), 2, 0);
    layout->addWidget(buildInitialisation(), 0, 1, 3, 1);
    RzBitBtn4 = button(QStringLiteral("退出"), "RzBitBtn4", this);
    layout->addWidget(RzBitBtn4, 3, 1, Qt::AlignRight);
    connect(RzBitBtn4, &QPushButton::clicked, this, &MaintenancePage::closeWindow);
}

QWidget* MaintenancePage::buildBackup()
{
    auto* box = new QGroupBox(QStringLiteral("数据库备份路径设置"), this);
    auto* grid = new QGridLayout(box);
    RzEdit1 = named(new QLineEdit(box), "RzEdit1");
    // Read-only, so the path comes from the setting or the file dialog, not from typing.
    RzEdit1->setReadOnly(true);
    RzBitBtn10 = button(QStringLiteral("选择"), "RzBitBtn10", box);
    RzBitBtn9 = button(QStringLiteral("确认保存"), "RzBitBtn9", box);
    RzBitBtn11 = button(QStringLiteral("数据备份"), "RzBitBtn11", box);
    grid->addWidget(RzEdit1, 0, 0);
    grid->addWidget(RzBitBtn10, 0, 1);
    grid->addWidget(RzBitBtn9, 0, 2);
    grid->addWidget(RzBitBtn11, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("数据恢复"), box), 1, 0, 1, 4);
    RzEdit4 = named(new QLineEdit(box), "RzEdit4");
    RzEdit4->setReadOnly(true);
    RzBitBtn17 = button(QStringLiteral("选择"), "RzBitBtn17", box);
    RzBitBtn12 = button(QStringLiteral("数据恢复"), "RzBitBtn12", box);
    RzEdit1->setText(BackupFolderSetting(m_desk.fdm.Ini(), m_desk.fdm.ExeDir));
    grid->addWidget(RzEdit4, 2, 0);
    grid->addWidget(RzBitBtn17, 2, 1);
    grid->addWidget(RzBitBtn12, 2, 2);
    connect(RzBitBtn10, &QPushButton::clicked, this, &MaintenancePage::RzBitBtn10Click);
    connect(RzBitBtn9, &QPushButton::clicked, this, &MaintenancePage::RzBitBtn9Click);
    connect(RzBitBtn11, &QPushButton::clicked, this, &MaintenancePage::RzBitBtn11Click);
    connect(RzBitBtn17, &QPushButton::clicked, this, &MaintenancePage::RzBitBtn17Click);
    connect(RzBitBtn12, &QPushButton::clicked, this, &MaintenancePage::RzBitBtn12Click);
    return box;
}

QWidget* MaintenancePage::buildPeriod()
{
    auto* box = new QGroupBox(QStringLiteral("部分营业数据清理"), this);
    auto* row = new QHBoxLayout(box);
    RzCheckBox8 = named(new QCheckBox(QStringLiteral("清理从[含]"), box), "RzCheckBox8");
    m_period = MakePeriodPickers(box);
    // These four point to the pickers m_period holds; RzBitBtn7Click reads the period through
    // m_period.
    RzDateTimePicker1 = m_period.fromDate;
    RzDateTimePicker2 = m_period.fromTime;
    RzDateTimePicker3 = m_period.toDate;
    RzDateTimePicker4 = m_period.toTime;
    m_period.ShowDay(m_desk.fdm.ClockForForms().date());
    RzBitBtn7 = button(QStringLiteral("确认清除"), "RzBitBtn7", box);
    row->addWidget(RzCheckBox8);
    row->addWidget(RzDateTimePicker1);
    row->addWidget(RzDateTimePicker2);
    row->addWidget(new QLabel(QStringLiteral("至"), box));
    row->addWidget(RzDateTimePicker3);
    row->addWidget(RzDateTimePicker4);
    row->addWidget(new QLabel(QStringLiteral("的营业数据"), box));
    row->addWidget(RzBitBtn7);
    connect(RzBitBtn7, &QPushButton::clicked, this, &MaintenancePage::RzBitBtn7Click);
    return box;
}

QWidget* MaintenancePage::buildInitialisation()
{
    auto* box = new QGroupBox(QStringLiteral("系统数据初始化"), this);
    auto* grid = new QGridLayout(box);
    int i = 0;
    // The boxes are appended in the order of InitSetBoxes(), because RzBitBtn8Click finds the set
    // of a box by its index alone.
    for (const InitSetBox& set : InitSetBoxes()) {
        auto* check = named(new QCheckBox(QString::fromUtf8(set.caption), box), set.box);
        InitBoxes << check;
        // Two boxes to a row: the sixth, i = 5, lands in row 2, column 1.
        grid->addWidget(check, i / 2, i % 2);
        ++i;
    }
    RzBitBtn13 = button(QStringLiteral("全选"), "RzBitBtn13", box);
    RzBitBtn14 = button(QStringLiteral("全不选"), "RzBitBtn14", box);
    RzBitBtn8 = button(QStringLiteral("确认初始化"), "RzBitBtn8", box);
    // The first free row, rounded up for an odd count: 20 boxes fill rows 0 to 9 and give 10, and
    // so would 19.
    const int last = (i + 1) / 2;
    grid->addWidget(RzBitBtn13, last, 0);
    grid->addWidget(RzBitBtn14, last, 1);
    grid->addWidget(RzBitBtn8, last + 1, 0, 1, 2);
    connect(RzBitBtn13, &QPushButton::clicked, this, [this] { for (QCheckBox* c : InitBoxes) c->setChecked(true); });
    connect(RzBitBtn14, &QPushButton::clicked, this, [this] { for (QCheckBox* c : InitBoxes) c->setChecked(false); });
    connect(RzBitBtn8, &QPushButton::clicked, this, &MaintenancePage::RzBitBtn8Click);
    return box;
}

QWidget* MaintenancePage::buildMember()
{
    auto* box = new QGroupBox(QStringLiteral("会员信息清理"), this);
    auto* grid = new QGridLayout(box);
    // Both check boxes carry the same caption; the label after each edit tells them apart: this
    // row deletes the member's data, the next resets the card password.
    RzCheckBox41 = named(new QCheckBox(QStringLiteral("清理会员卡号为"), box), "RzCheckBox41");
    RzEdit2 = named(new QLineEdit(box), "RzEdit2");
    RzCheckBox42 = named(new QCheckBox(QStringLiteral("清理会员卡号为"), box), "RzCheckBox42");
    RzEdit3 = named(new QLineEdit(box), "RzEdit3");
    RzBitBtn15 = button(QStringLiteral("确认清除"), "RzBitBtn15", box);
    grid->addWidget(RzCheckBox41, 0, 0);
    grid->addWidget(RzEdit2, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("的所有信息。"), box), 0, 2);
    grid->addWidget(RzCheckBox42, 1, 0);
    grid->addWidget(RzEdit3, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("的会员卡密码。"), box), 1, 2);
    grid->addWidget(RzBitBtn15, 2, 2);
    connect(RzBitBtn15, &QPushButton::clicked, this, &MaintenancePage::RzBitBtn15Click);
    return box;
}

// The log start is fetched before any question, so a database error shows up before the operator
// answers or waits for a backup. The time in the log is therefore that of the click, not of the
// clearing.
std::optional<QString> MaintenancePage::confirmedLogStart(MaintenanceService& service)
{
    QString log;
    try {
        log = service.LogStart();
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return std::nullopt;
    }
    if (!MaintenanceConfirm(m_desk, QStringLiteral("本次确认后选择项的数据将会被清除，可能该数据清理后将无法恢复，是否继续？")))
        return std::nullopt;
    return log;
}

void MaintenancePage::closeWindow()
{
    // Does nothing when the page's top-level window is not a QDialog.
    if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->reject();
}

void MaintenancePage::RzBitBtn10Click()
{
    const QString chosen = ChooseFileToSave(this, QStringLiteral("选择洗浴数据库自动备份的文件夹"),
                                             QStringLiteral("洗浴数据备份"), QStringLiteral("数据库文件(*.bak)"));
    // A cancelled dialog gives an empty name and leaves the old path. The new one is only shown
    // here; RzBitBtn9Click stores it.
    if (!chosen.isEmpty()) RzEdit1->setText(chosen);
}

void MaintenancePage::RzBitBtn9Click()
{
    // A folder that takes no backup would turn every later backup, the exit's too, into a failure.
    if (const QString refusal = BackupFolderRefusal(RzEdit1->text()); !refusal.isEmpty()) {
        tell(refusal);
        return;
    }
    SystemIni& ini = m_desk.fdm.Ini();
    ini.writeString(QStringLiteral("Dbpth"), BackupFolderPath(RzEdit1->text()), QStringLiteral("Dbpath1"));
    // Success is reported by flush(), after the new value has been set.
    tell(ini.flush() ? QStringLiteral("保存成功！") : QStringLiteral("保存失败！"));
}

void MaintenancePage::RzBitBtn11Click()
{
    try {
        m_desk.writeLog(m_desk.login.OperatorCode + QStringLiteral("系统备份"), QStringLiteral("TC"));
    } catch (const DbError& e) {
        // A log entry that cannot be written does not keep the operator from a backup: the error
        // goes to the program's output and the backup runs.
        qWarning("log: %s", qPrintable(e.detail()));
    }
    tell(WithProgress(this, m_desk.fdm, BackingUpText, true,
                      [&](WorkProgress& progress) { return RunOperatorBackup(m_desk, progress); })
             .message);
}

void MaintenancePage::RzBitBtn17Click()
{
    const QString chosen = ChooseFileToOpen(this, QStringLiteral("选择要恢复的洗浴数据库文件"), QStringLiteral("Qol"),
                                             QStringLiteral("数据库文件(*.bak)"));
    if (!chosen.isEmpty()) RzEdit4->setText(chosen);
}

void MaintenancePage::RzBitBtn12Click()
{
    if (!AskOrTell(QStringLiteral("恢复以后当前的数据就会丢失，真的要恢复数据吗？"), 1)) return;
    // Declared outside the block so that the progress window and the restore are gone before any
    // message appears. Inside it, progress comes before restore, which holds a pointer to it and
    // is destroyed first.
    RestoreResult result;
    {
        ProgressWindow progress(this, QStringLiteral("数据恢复"), true);
        SiteRestore restore(m_desk.fdm, m_desk.login);
        restore.Progress = &progress;
        result = restore.RestoreFrom(RzEdit4->text());
    }
    if (!result) {
        // The technical error goes to the program's output, the message to the operator; after a
        // failure the program keeps running.
        qWarning("restore: %s", qPrintable(result.error));
        tell(result.message);
        return;
    }
    // The stations read the restored site at once, not once the operator has read the message.
    if (m_desk.tellSiteRestored) m_desk.tellSiteRestored();
    tell(result.message);
    // Reached only after a successful restore, once the operator has closed the message.
    RequestProgramEnd(0);
}

void MaintenancePage::RzBitBtn7Click()
{
    MaintenanceService service(m_desk.fdm, m_desk.login);
    const std::optional<QString> log = confirmedLogStart(service);
    if (!log) return;
    // The pickers are read after the guard, so the period is the one shown when the last question
    // was answered.
    const QDateTime start = m_period.From();
    const QDateTime end = m_period.To();
    // The clearing may be stopped: the service looks at progress between its statements and takes
    // everything back. With the box unticked it deletes nothing, yet logs the action and reports
    // success, so the window closes as well.
    const SettingsResult result = WithProgress(this, m_desk.fdm, ClearingText, true, [&](WorkProgress& progress) {
        return service.ClearPeriod(RzCheckBox8->isChecked(), start, end, *log, &progress);
    });
    tell(result.message);
    if (result) closeWindow();
}

void MaintenancePage::RzBitBtn8Click()
{
    MaintenanceService service(m_desk.fdm, m_desk.login);
    const std::optional<QString> log = confirmedLogStart(service);
    if (!log) return;
    QSet<InitSet> sets;
    for (qsizetype i = 0; i < InitBoxes.size(); ++i)
        if (InitBoxes[i]->isChecked()) sets.insert(InitSetBoxes()[i].set);
    // Not stoppable, and the service is given no progress to report to. It may refuse a set whose
    // rows are still in use, such as the items while open bills name them; the window then stays
    // open with its ticks.
    const SettingsResult result = WithProgress(this, m_desk.fdm, QStringLiteral("正在初始化数据，请稍候……"),
                                               false, [&](WorkProgress&) { return service.Initialise(sets, *log); });
    tell(result.message);
    if (result) closeWindow();
}

void MaintenancePage::RzBitBtn15Click()
{
    // Checked before the guard, since the service takes an empty card number as "not asked for": a
    // ticked box without a number would otherwise do nothing and still be reported as done.
    for (auto [box, edit] : {std::pair{RzCheckBox41, RzEdit2}, std::pair{RzCheckBox42, RzEdit3}}) {
        if (box->isChecked() && edit->text().trimmed().isEmpty()) {
            tell(QStringLiteral("请填写卡号！"));
            edit->setFocus();
            return;
        }
    }
    MaintenanceService service(m_desk.fdm, m_desk.login);
    const std::optional<QString> log = confirmedLogStart(service);
    if (!log) return;
    // An unticked box passes an empty string even if its edit holds text. Both clean-ups go in one
    // call and stand or fall together. The page stays open afterwards, ready for another card.
    const SettingsResult result = service.CleanUpMember(RzCheckBox41->isChecked() ? RzEdit2->text() : QString(),
                                                        RzCheckBox42->isChecked() ? RzEdit3->text() : QString(), *log);
    tell(result.message);
}

CorrectionPage::CorrectionPage(const BackOfficeDesk& desk, QWidget* parent) : QWidget(parent), m_desk(desk)
{
    auto* layout = new QVBoxLayout(this);
    RzBitBtn16 = button(QStringLiteral("数据开始自动校正"), "RzBitBtn16", this);
    RzMemo1 = named(new QPlainTextEdit(this), "RzMemo1");
    RzMemo1->setReadOnly(true);
    auto* note = new QLabel(QStringLiteral("提示：该功能要慎用,校正将会清理一些冗余数据,强烈建议你在咨询服务商后再操作；"), this);
    note->setWordWrap(true);
    layout->addWidget(RzBitBtn16);
    layout->addWidget(RzMemo1);
    layout->addWidget(note);
    connect(RzBitBtn16, &QPushButton::clicked, this, &CorrectionPage::RzBitBtn16Click);
}

void CorrectionPage::RzBitBtn16Click()
{
    MaintenanceService service(m_desk.fdm, m_desk.login);
    // Removes the memo of an earlier run, so that its lines are not taken for this one's.
    RzMemo1->clear();
    try {
        RzMemo1->appendPlainText(service.LogStart(QStringLiteral("进行数据校正！")));
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    // The line added by the callback shows that a backup is under way; it appears only if the
    // operator chose one.
    if (!MaintenanceConfirm(m_desk, QStringLiteral("本次确认后部分数据将会被清除，可能该数据清理后将无法恢复，是否继续？"),
                            [this] { RzMemo1->appendPlainText(QStringLiteral("进行数据备份过程中,请等待.........")); }))
        return;
    // The local time passed in names the log file the service writes once the correction is
    // committed.
    const CorrectionResult result = WithProgress(this, m_desk.fdm, QStringLiteral("正在校正数据，请稍候……"),
                                                 false, [&](WorkProgress&) { return service.Correct(QDateTime::currentDateTime()); });
    // Replaces the lines shown so far, as the service's memo has its own log start. It is shown
    // after a failure too, when the removals it lists have been taken back.
    RzMemo1->setPlainText(result.memo.join(u'\n'));
    tell(result.message);
    if (!result.ok) return;
    // An empty logFile means only that the memo could not be saved; the correction itself stands.
    tell(result.logFile.isEmpty() ? QStringLiteral("校正日志保存失败！") : QStringLiteral("校正日志已被存在软件的目录下"));
}
