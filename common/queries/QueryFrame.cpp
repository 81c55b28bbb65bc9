/*
 * Lays out the controls the query windows share and runs their queries under one guard. A derived
 * window adds its filters with AddList, AddKeyword or AddFilter, puts its grids into Body, and
 * implements Query. Find, started by the button or by the controls passed to FindOnChange, calls
 * Query with progress, a way to stop and error handling around it. Derived windows therefore let
 * DbError pass out of Query instead of handling it themselves.
 */
#include "QueryFrame.h"
#include "app/StatementProgress.h"
#include "app/TextLimits.h"
#include "app/StatementsOffThread.h"
#include "dialogs/ProgressWindow.h"
#include "dialogs/TFWxts.h"
#include "dialogs/FormParts.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
constexpr int FiltersPerRow = 4;
// A report found at once (one run again at each key of a filter) shows no progress.
constexpr int ShowProgressAfterMs = 100;
}

QueryFrame::QueryFrame(TFdm& fdm, const QString& objectName, const QString& title, QWidget* parent)
    : QDialog(parent), m_fdm(fdm), m_offThread(std::make_unique<StatementsOffThread>(fdm))
{
    setObjectName(objectName);
    setWindowTitle(title);
    labtitle = new QLabel(title, this);
    labtitle->setObjectName(QStringLiteral("labtitle"));
    QFont big = labtitle->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    labtitle->setFont(big);
    m_period = MakePeriodPickers(this);
    RzDateTimePicker1 = m_period.fromDate;
    RzDateTimePicker2 = m_period.fromTime;
    RzDateTimePicker3 = m_period.toDate;
    RzDateTimePicker4 = m_period.toTime;
    RzComboBox1 = Named(new QComboBox(this), "RzComboBox1");
    RzBitBtn1 = Named(new QPushButton(QStringLiteral("查找"), this), "RzBitBtn1");
    RzBitBtn2 = Named(new QPushButton(QStringLiteral("导出"), this), "RzBitBtn2");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labtitle);
    auto* period = new QHBoxLayout;
    m_fromLabel = new QLabel(QStringLiteral("起始时间："), this);
    period->addWidget(m_fromLabel);
    period->addWidget(RzDateTimePicker1);
    period->addWidget(RzDateTimePicker2);
    m_toLabel = new QLabel(QStringLiteral("截至时间："), this);
    period->addWidget(m_toLabel);
    period->addWidget(RzDateTimePicker3);
    period->addWidget(RzDateTimePicker4);
    m_timeTypeLabel = new QLabel(QStringLiteral("时间类型："), this);
    period->addWidget(m_timeTypeLabel);
    period->addWidget(RzComboBox1);
    period->addStretch();
    period->addWidget(RzBitBtn1);
    period->addWidget(RzBitBtn2);
    layout->addLayout(period);
    m_filters = new QGridLayout;
    layout->addLayout(m_filters);
    m_body = new QVBoxLayout;
    // The stretch gives the grids all the height left over when the window grows.
    layout->addLayout(m_body, 1);
    resize(1000, 640);

    connect(RzBitBtn1, &QPushButton::clicked, this, &QueryFrame::Find);
    // The pickers are not connected to Find at this point, so setting the first period starts no
    // query.
    SetToday();
}

QueryPeriod QueryFrame::Period() const
{
    return {m_period.From(), m_period.To()};
}

void QueryFrame::HideTimeType()
{
    m_timeTypeLabel->hide();
    RzComboBox1->hide();
}

void QueryFrame::SetPeriodCaptions(const QString& from, const QString& to)
{
    m_fromLabel->setText(from);
    m_toLabel->setText(to);
}

// Defined here because the unique_ptr member needs the complete StatementsOffThread to delete it,
// and the header only declares that class.
QueryFrame::~QueryFrame() = default;

void QueryFrame::SetToday()
{
    m_period.ShowDay(m_fdm.ClockForForms().date());
}

void QueryFrame::Find()
{
    // Kept outside the inner block: the progress window and the off-thread use end with that
    // block, before the tip is shown.
    QString failure;
    {
        ProgressWindow progress(this, QStringLiteral("正在查询，请稍候……"), true, ShowProgressAfterMs);
        // Locals are destroyed in reverse order, so the two objects that refer to progress are
        // gone before it is.
        StatementProgress asking(m_fdm.ADOCon(), progress);
        StatementsOffThread::Use offThread(*m_offThread, progress);
        try {
            Query();
            // Success leaves the function here; the tip below is reached only after an error that
            // was not a stop.
            return;
        } catch (const DbError& e) {
            // A grid whose statement fails is left empty: a report stopped halfway too, unremarked.
            if (progress.StopAsked()) return;
            qWarning("query window %s: %s", qPrintable(objectName()), qPrintable(e.detail()));
            failure = e.message();
        }
    }
    TFWxts::ShowTip(failure, this);
}

int QueryFrame::TimeType() const
{
    return qMax(0, RzComboBox1->currentIndex());
}

QString QueryFrame::ListValue(const QComboBox* list)
{
    return list->currentIndex() <= 0 ? QString() : list->currentText();
}

QComboBox* QueryFrame::AddList(const char* name, const QString& label, const QString& allItem, const QStringList& values)
{
    auto* list = new QComboBox(this);
    list->setObjectName(QString::fromLatin1(name));
    list->addItem(allItem);
    list->addItems(values);
    list->setCurrentIndex(0);
    AddFilter(label, list);
    return list;
}

QLineEdit* QueryFrame::AddKeyword(const char* name, const QString& label)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    MarkWritesNoColumn(edit);
    AddFilter(label, edit);
    return edit;
}

void QueryFrame::AddFilter(const QString& label, QWidget* control)
{
    // Each filter takes two grid columns, label then control. The fourth filter (count 3) goes to
    // row 0, columns 6 and 7; the fifth (count 4) to row 1, columns 0 and 1. Without a label the
    // first cell stays empty and the control keeps its place.
    const int row = m_filterCount / FiltersPerRow;
    const int column = (m_filterCount % FiltersPerRow) * 2;
    if (!label.isEmpty()) m_filters->addWidget(new QLabel(label, this), row, column);
    m_filters->addWidget(control, row, column + 1);
    ++m_filterCount;
}

void QueryFrame::FindOnChange(QComboBox* list)
{
    // The signal also comes when code changes the index, so the list should be filled before it is
    // connected.
    connect(list, &QComboBox::currentIndexChanged, this, &QueryFrame::Find);
}

void QueryFrame::FindOnChange(QLineEdit* edit)
{
    // Runs at each key typed or deleted, and when code sets a different text.
    connect(edit, &QLineEdit::textChanged, this, &QueryFrame::Find);
}

void QueryFrame::FindOnPeriodChange()
{
    // Each picker reports on its own: changing a date and then its time runs the query twice.
    for (QDateEdit* d : {RzDateTimePicker1, RzDateTimePicker3}) connect(d, &QDateEdit::dateChanged, this, &QueryFrame::Find);
    for (QTimeEdit* t : {RzDateTimePicker2, RzDateTimePicker4}) connect(t, &QTimeEdit::timeChanged, this, &QueryFrame::Find);
}
