/*
 * Searches past handovers and previews the sheet of a clicked one. A click builds a SlipJob,
 * renders it to HTML and keeps the job in m_sheet, which Print() passes on. ShowSheet() disables
 * the grid and starts Timer1, and Tick() enables it again, after a failure as well, so the two
 * must stay paired.
 */
#include "TFjblscx.h"
#include "handover/HandoverSheet.h"
#include "slips/PdmRep.h"
#include "app/WaitCursor.h"
#include "dialogs/TFWxts.h"
#include "queries/QueryGrid.h"
#include "queries/QuerySources.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Ticks until the grid is released: at Timer1's interval of 1 ms that is at least about 80 ms.
constexpr int ProgressEnd = 80;
}

TFjblscx::TFjblscx(TFdm& fdm, SlipPrint print, QWidget* parent)
    : QueryFrame(fdm, QStringLiteral("Fjblscx"), QStringLiteral("交班历史查询"), parent), m_print(std::move(print))
{
    setWindowState(Qt::WindowMaximized);
    HideTimeType();
    SetPeriodCaptions(QStringLiteral("查询交班从："), QStringLiteral("截至到："));
    RzBitBtn2->setText(QStringLiteral("打印"));
    RzComboBox5 = AddList("RzComboBox5", QStringLiteral("操作员："), QStringLiteral("所有操作员"), OperatorCodes(fdm));
    using K = GridColumn::Kind;
    DBGridEh2 = new QueryGrid(QStringLiteral("DBGridEh2"),
                              {{"Hbid", "交班号"}, {"begtime", "交班起始日期", K::DateTime},
                               {"endtime", "交班截至日期", K::DateTime}, {"jbgh", "操作员"}},
                              this);
    frxPreview1 = new QTextBrowser(this);
    frxPreview1->setObjectName(QStringLiteral("frxPreview1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, ProgressEnd);
    ProgressBar1->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    auto* row = new QHBoxLayout;
    row->addWidget(DBGridEh2, 2);
    row->addWidget(frxPreview1, 3);
    Body()->addLayout(row);
    Body()->addWidget(ProgressBar1);

    connect(DBGridEh2, &QueryGrid::RowClicked, this, &TFjblscx::ShowSheet);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFjblscx::Print);
    connect(Timer1, &QTimer::timeout, this, &TFjblscx::Tick);
    FindOnChange(RzComboBox5);
    FindOnPeriodChange();
    // The first search comes last, when the grid and the operator list that Query() reads exist.
    Find();
}

void TFjblscx::Query()
{
    DBGridEh2->Load(m_fdm, HandoverListQuery(Period(), ListValue(RzComboBox5)));
}

void TFjblscx::ShowSheet(int row)
{
    const HandoverRecord handover{DBGridEh2->Value(row, QStringLiteral("Hbid")).toString().trimmed(),
                                  dateTimeFromSql(DBGridEh2->Value(row, QStringLiteral("begtime"))),
                                  dateTimeFromSql(DBGridEh2->Value(row, QStringLiteral("endtime"))),
                                  DBGridEh2->Value(row, QStringLiteral("jbgh")).toString().trimmed()};
    // A row without a handover number leaves the present preview and m_sheet as they are.
    if (handover.number.isEmpty()) return;
    WaitCursor hourglass;
    // The grid rests while the progress bar runs, so that one sheet is made at a time.
    ProgressBar1->setValue(0);
    DBGridEh2->setEnabled(false);
    // The timer fires from the event loop, so the bar stands still while the sheet is built here.
    Timer1->start();
    ProgressBar1->show();
    QString error;
    std::optional<RenderedSlip> rendered;
    try {
        m_sheet = std::make_shared<const SlipJob>(HandoverSheet(m_fdm, handover));
        rendered = RenderSlipJob(*m_sheet, m_fdm.ExeDir, &error);
    } catch (const DbError& e) {
        m_sheet.reset();
        error = e.message();
    }
    // A database error and a failed render both end here with their text in error; dropping the
    // job keeps Print() from printing a sheet that is not on view.
    if (!rendered) {
        m_sheet.reset();
        frxPreview1->clear();
        // Released early so that the hourglass does not stay while the tip is shown.
        hourglass.release();
        TFWxts::ShowTip(error, this);
        return;
    }
    frxPreview1->setHtml(rendered->html);
}

void TFjblscx::Print()
{
    if (!m_sheet || !m_print) return;
    m_print(*m_sheet);
}

void TFjblscx::Tick()
{
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    // The 80th tick reaches 80 and goes on; up to 79 the grid stays disabled.
    if (ProgressBar1->value() < ProgressEnd) return;
    ProgressBar1->hide();
    Timer1->stop();
    DBGridEh2->setEnabled(true);
}
