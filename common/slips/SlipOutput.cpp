/*
 * Lays out a slip's HTML as a text document and brings it to a printer, a preview or a PDF file.
 * SlipDocument is the one layout used throughout: SetUpPage measures it to size the page and Paint
 * draws it, so both must see the same text width. SetUpPage has to run before Paint, because the
 * page size must be settled when painting starts. Roll paper gets a single page as long as the
 * text, other paper gets A4 pages.
 */
#include "slips/SlipOutput.h"
#include "dialogs/FileDialogs.h"
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QToolBar>

namespace {
// The context "SlipOutput" is part of the lookup key for translations; with another context the
// texts here would no longer find theirs.
QString tr(const char* text) { return QCoreApplication::translate("SlipOutput", text); }

// Margin on each side of a roll slip, added outside the printable width so that it takes nothing
// from the text.
constexpr double kMarginMm = 2.0;
constexpr double kPlainMarginMm = 10.0;

// Text is laid out in the logical pixels fonts are measured in; printing scales them to the paper.
double LayoutUnitsPerMm()
{
    // Without a screen 96 dots per inch are assumed, which makes about 3.78 units per millimetre.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return (screen ? screen->logicalDotsPerInchY() : 96.0) / 25.4;
}
}  // namespace

// The style sheet must be set before the HTML, since it only affects HTML set afterwards. The
// document margin is 0 because the printer's page layout already supplies the margins.
std::unique_ptr<QTextDocument> SlipDocument(const RenderedSlip& slip)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(0);
    // A number broken over two lines misreads ("1288." / "00"): number cells never wrap, and
    // the table gives their columns the width they need.
    doc->setDefaultStyleSheet(QStringLiteral(".num { white-space: nowrap; }"));
    doc->setHtml(slip.html);
    doc->setTextWidth(PrintableWidthMm(slip.paper) * LayoutUnitsPerMm());
    return doc;
}

QString SlipPlainText(const RenderedSlip& slip) { return SlipDocument(slip)->toPlainText(); }

// On plain paper Qt splits the document into pages. A roll slip is drawn by hand in one piece and
// relies on SetUpPage having made the page long enough.
void QtSlipOutput::Paint(const RenderedSlip& slip, QPrinter& printer)
{
    std::unique_ptr<QTextDocument> doc = SlipDocument(slip);
    if (!IsRollPaper(slip.paper)) {
        doc->print(&printer);
        return;
    }
    // A roll slip is one page as long as its text.
    QPainter painter(&printer);
    // The painter is inactive when the printer could not start; nothing is drawn then, and the
    // callers look at the printer's state afterwards.
    if (!painter.isActive()) return;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Width alone sets the scale. A text 72 mm wide is about 272 units at 96 dots per inch and
    // 1701 pixels at 600, so the scale is 6.25.
    const double scale = page.width() / doc->textWidth();
    painter.scale(scale, scale);
    doc->drawContents(&painter);
}

namespace {
// For a roll, the margins are added to the measured text: a printable width of 72 mm and a text
// 100 mm high give a page of 76 by 104 mm, which leaves 72 by 100 inside the margins.
void SetUpPage(const RenderedSlip& slip, QPrinter& printer)
{
    if (!IsRollPaper(slip.paper)) {
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(kPlainMarginMm, kPlainMarginMm, kPlainMarginMm, kPlainMarginMm),
                                          QPageLayout::Millimeter));
        return;
    }
    std::unique_ptr<QTextDocument> doc = SlipDocument(slip);
    const double heightMm = doc->size().height() / LayoutUnitsPerMm() + 2 * kMarginMm;
    const double widthMm = PrintableWidthMm(slip.paper) + 2 * kMarginMm;
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, slip.name),
                                      QPageLayout::Portrait,
                                      QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
}
// The print button leads the preview's toolbar: a narrow window hides the toolbar's end behind
// its extension button, and printing is what the operator opened the preview for.
void PutPrintFirst(QPrintPreviewDialog& preview)
{
    // The button is found by its label as Qt itself translates it. If no label matches, the
    // toolbar stays as it is.
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QToolBar* bar : preview.findChildren<QToolBar*>()) {
        const QList<QAction*> actions = bar->actions();
        for (QAction* action : actions) {
            if (action->text() != print || action == actions.first()) continue;
            bar->removeAction(action);
            bar->insertAction(actions.first(), action);
            bar->insertSeparator(actions.first());
            break;
        }
    }
}
}  // namespace

// A closed preview or a cancelled dialog returns success, because the operator's choice is not a
// failure to report.
SendOutcome QtSlipOutput::Send(const RenderedSlip& slip, const SlipDestination& destination)
{
    const QString name = destination.printerName.trimmed();
    // An empty name counts as installed and leaves the default printer in place.
    const bool installed = name.isEmpty() || QPrinterInfo::availablePrinterNames().contains(name);
    // The preview opens whatever the station names; the operator picks a printer from it.
    if (!installed && !destination.preview) return {false, tr("找不到打印机“%1”，单据未打印！").arg(name)};
    QPrinter printer(QPrinter::HighResolution);
    if (!name.isEmpty() && installed) printer.setPrinterName(name);
    printer.setDocName(slip.name);
    printer.setCopyCount(qMax(1, destination.copies));
    SetUpPage(slip, printer);
    if (destination.preview) {
        const std::unique_ptr<QPrintPreviewDialog> preview = MakePrintPreview(printer);
        // The slip is captured by reference, which holds because exec() below does not return
        // until the preview is closed.
        QObject::connect(preview.get(), &QPrintPreviewDialog::paintRequested, preview.get(),
                         [&slip](QPrinter* p) { Paint(slip, *p); });
        PutPrintFirst(*preview);
        preview->exec();
        return {};
    }
    if (destination.askPrinter) {
        if (MakePrintDialog(printer)->exec() != QDialog::Accepted) return {};
    }
    // Checked after the dialog, since the operator may have switched printers there.
    if (!printer.isValid()) return {false, tr("没有可用的打印机，单据未打印！")};
    Paint(slip, printer);
    if (printer.printerState() == QPrinter::Error) return {false, tr("打印机“%1”出错，单据未打印！").arg(printer.printerName())};
    return {};
}

// Shares SetUpPage and Paint with Send, so a layout change made in those reaches the PDF as well.
SendOutcome QtSlipOutput::WritePdf(const RenderedSlip& slip, const QString& filePath)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(filePath);
    printer.setDocName(slip.name);
    SetUpPage(slip, printer);
    Paint(slip, printer);
    if (printer.printerState() == QPrinter::Error) return {false, tr("无法写入文件：%1").arg(filePath)};
    return {};
}
