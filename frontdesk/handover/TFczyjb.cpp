/*
 * Shows the period an operator's next handover would cover and starts a preview, a handover or a
 * reprint of it through RunShiftHandover. FormShow fills the four date and time fields once, and
 * Start and End read the period back from them, so the fields are the only place where it is kept.
 * Preview and handover take their period from the fields, while a reprint takes it from the
 * operator's last saved record. Each run leaves its result in m_lastRun. A confirmed handover
 * closes the dialog and asks the program to end.
 */
#include "handover/TFczyjb.h"
#include "dialogs/AskOrTell.h"
#include "app/ProgramEnd.h"
#include "dialogs/TFWxts.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, QKeySequence key)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setShortcut(key);
    // Buttons inside a QDialog are auto-default unless told otherwise; with that off, Enter in a
    // date or time field does not press one of them.
    b->setAutoDefault(false);
    return b;
}
}  // namespace

TFczyjb::TFczyjb(TFdm& fdm, TFDMRep& rep, const HandoverSession& session, QWidget* parent)
    : QDialog(parent), m_fdm(fdm), m_rep(rep), m_session(session)
{
    setObjectName(QStringLiteral("TFczyjb"));
    setWindowTitle(tr("操作员交班"));

    Jbyglab = new QLabel(session.OperatorCode, this);
    Jbyglab->setObjectName(QStringLiteral("Jbyglab"));
    auto makeDate = [this](const char* name) {
        auto* e = new QDateEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDisplayFormat(kDateFormat);
        e->setCalendarPopup(true);
        // QDateEdit moves an earlier date up to its minimum, so the start cannot lie before this
        // day, whether code or the operator sets it.
        e->setMinimumDate(QDate(1899, 12, 30));
        return e;
    };
    auto makeTime = [this](const char* name) {
        auto* e = new QTimeEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDisplayFormat(kTimeFormat);
        return e;
    };
    RzDateTimePicker1 = makeDate("RzDateTimePicker1");
    RzDateTimePicker3 = makeTime("RzDateTimePicker3");
    RzDateTimePicker2 = makeDate("RzDateTimePicker2");
    RzDateTimePicker4 = makeTime("RzDateTimePicker4");
    // The end is server time, so its fields stay locked; FormShow switches only the start fields.
    RzDateTimePicker2->setEnabled(false);
    RzDateTimePicker4->setEnabled(false);

    Label5 = new QLabel(tr("提示：交班补打仅能补打最后一次的交班的信息"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setStyleSheet(QStringLiteral("color: red"));

    RzBitBtn1 = Button(this, "RzBitBtn1", tr("预览本班情况[F2]"), Qt::Key_F2);
    RzBitBtn2 = Button(this, "RzBitBtn2", tr("确认交班[F5]"), Qt::Key_F5);
    RzBitBtn4 = Button(this, "RzBitBtn4", tr("出错补打[F9]"), Qt::Key_F9);
    RzBitBtn3 = Button(this, "RzBitBtn3", tr("放弃[Esc]"), Qt::Key_Escape);
    // The main window offers the handover only where both allow it; the window checks again.
    RzBitBtn2->setEnabled(session.StationAllowsHandover && session.OperatorMayHandOver);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("交班员工："), this), 0, 0);
    grid->addWidget(Jbyglab, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("本班起始："), this), 1, 0);
    grid->addWidget(RzDateTimePicker1, 1, 1);
    grid->addWidget(RzDateTimePicker3, 1, 2);
    grid->addWidget(new QLabel(tr("本班结束："), this), 2, 0);
    grid->addWidget(RzDateTimePicker2, 2, 1);
    grid->addWidget(RzDateTimePicker4, 2, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2, RzBitBtn4, RzBitBtn3}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Label5);
    layout->addLayout(buttons);

    connect(RzBitBtn1, &QPushButton::clicked, this, &TFczyjb::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFczyjb::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFczyjb::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &TFczyjb::RzBitBtn4Click);
}

// A show event comes again when a hidden dialog is shown once more. m_shown keeps FormShow to the
// first, so a start the operator has typed is not overwritten.
void TFczyjb::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

void TFczyjb::FormShow()
{
    try {
        const ShiftPeriod period = ShiftHandover(m_fdm, m_session.OperatorCode, m_session.AreaCode).Period();
        RzDateTimePicker2->setDate(period.end.date());
        RzDateTimePicker4->setTime(period.end.time());
        RzDateTimePicker1->setDate(period.start.date());
        RzDateTimePicker3->setTime(period.start.time());
        RzDateTimePicker1->setEnabled(period.startEditable);
        RzDateTimePicker3->setEnabled(period.startEditable);
    } catch (const DbError& e) {
        // Without a period the fields hold no usable start or end, so the three buttons that run
        // something go off and only 放弃 is left.
        RzBitBtn1->setEnabled(false);
        RzBitBtn2->setEnabled(false);
        RzBitBtn4->setEnabled(false);
        TFWxts::ShowTip(e.message(), this);
    }
}

// A QDateTime made from a date and a time is local time, so Start and End follow the clock
// settings of this station.
QDateTime TFczyjb::Start() const { return QDateTime(RzDateTimePicker1->date(), RzDateTimePicker3->time()); }
QDateTime TFczyjb::End() const { return QDateTime(RzDateTimePicker2->date(), RzDateTimePicker4->time()); }

void TFczyjb::RzBitBtn1Click()
{
    // The number is empty because a preview stamps nothing. The dialog stays open, so the same
    // period can be handed over afterwards.
    m_lastRun = RunShiftHandover(m_fdm, m_rep, m_session, Start(), End(), ShiftMode::Preview,
                                 m_session.OperatorCode, QString(), this);
}

void TFczyjb::RzBitBtn2Click()
{
    // The slot is public and can be called without a click, so the enabled flag stands in for the
    // rights set in the constructor and for a failed FormShow.
    if (!RzBitBtn2->isEnabled()) return;
    try {
        // Checked before the question, because after a yes the program ends whatever the run
        // returns. If the last handover ended at 16:00, a start of 08:00 is refused here, while a
        // start of 16:00 passes.
        if (ShiftHandover(m_fdm, m_session.OperatorCode, m_session.AreaCode).AlreadyHandedOver(Start())) {
            TFWxts::ShowTip(tr("不能重复交班！"), this);
            return;
        }
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    if (!AskOrTell(tr("交班后系统会自动退出,确认交班吗？"), 1)) return;
    m_lastRun = RunShiftHandover(m_fdm, m_rep, m_session, Start(), End(), ShiftMode::HandOver,
                                 m_session.OperatorCode, QString(), this);
    // The shift is over either way: the next operator logs in anew.
    accept();
    RequestProgramEnd();
}

void TFczyjb::RzBitBtn3Click() { reject(); }

void TFczyjb::RzBitBtn4Click()
{
    std::optional<HandoverRecord> last;
    try {
        last = ShiftHandover(m_fdm, m_session.OperatorCode, m_session.AreaCode).LastHandover();
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    if (!last) {
        TFWxts::ShowTip(tr("没有可补打的交班记录！"), this);
        return;
    }
    // Period, operator and number come from the saved record, not from the fields, so the report
    // finds the rows stamped with that number even if the operator has changed the start.
    m_lastRun = RunShiftHandover(m_fdm, m_rep, m_session, last->start, last->end, ShiftMode::Reprint,
                                 last->operatorCode, last->number, this);
}
