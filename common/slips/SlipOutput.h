#pragma once
#include "slips/PaperTemplate.h"
#include <QString>
#include <memory>

class QTextDocument;
class QPrinter;

// A slip ready to send: its HTML and the paper it is laid out for.
struct RenderedSlip {
    QString name;  // template name, shown as the print job's name
    QString html;
    PaperWidth paper = PaperWidth::Plain;
};

// Where and how a slip goes.
struct SlipDestination {
    QString printerName;      // empty: the default printer, or the print dialog when askPrinter
    bool askPrinter = false;  // show the print dialog first
    int copies = 1;
    bool preview = false;     // show the preview; the operator prints from it
    bool operator==(const SlipDestination&) const = default;
};

struct SendOutcome {
    bool ok = true;
    QString error;
};

// Sends rendered slips to a printer. Tests put a recorder in its place.
class SlipOutput {
public:
    virtual ~SlipOutput() = default;
    virtual SendOutcome Send(const RenderedSlip& slip, const SlipDestination& destination) = 0;
};

// The layout of a slip: text width from its paper width.
std::unique_ptr<QTextDocument> SlipDocument(const RenderedSlip& slip);
QString SlipPlainText(const RenderedSlip& slip);

// Prints with Qt: printer by name, print dialog, preview, copies.
class QtSlipOutput : public SlipOutput {
public:
    SendOutcome Send(const RenderedSlip& slip, const SlipDestination& destination) override;
    // Writes the slip as a PDF file, laid out exactly as it would print.
    static SendOutcome WritePdf(const RenderedSlip& slip, const QString& filePath);

private:
    static void Paint(const RenderedSlip& slip, QPrinter& printer);
};
