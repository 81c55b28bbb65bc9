/*
 * Shows a rendered slip in a dialog and sends it to the print function supplied by the caller. The
 * constructor renders the job once for the preview; the print button then passes the job itself,
 * not the preview's HTML. The outcome is kept for the caller to read after the dialog closes.
 */
#include "TFdyylgl.h"
#include "tags/TagForm.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

TFdyylgl::TFdyylgl(std::optional<SlipJob> job, const QString& exeDir, std::function<bool(const SlipJob&)> print,
                   QWidget* parent)
    : QDialog(parent), m_job(std::move(job)), m_print(std::move(print))
{
    setObjectName(QStringLiteral("Fdyylgl"));
    setWindowTitle(QStringLiteral("打印/预览窗口"));
    Preview = new QTextBrowser(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Button1 = MakeButton(this, "Button1", QStringLiteral("打印"));
    Button2 = MakeButton(this, "Button2", QStringLiteral("关闭"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Preview, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TFdyylgl::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    if (m_job) {
        QString error;
        // A slip that cannot be rendered drops the job, so the print button has nothing to send.
        if (const std::optional<RenderedSlip> slip = RenderSlipJob(*m_job, exeDir, &error)) Preview->setHtml(slip->html);
        else m_job.reset();
    }
}

void TFdyylgl::Button1Click()
{
    // An empty preview prints nothing.
    m_printed = m_job && m_print && m_print(*m_job);
    accept();
}
