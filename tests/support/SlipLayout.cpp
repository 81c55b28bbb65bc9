/*
 * Lays the slip out as a text document and lists what the layout did to its width and its numbers.
 * The width is tested once for the whole document, then the blocks are walked line by line, so one
 * block can add several faults.
 */
#include "support/SlipLayout.h"
#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {
bool PartOfNumber(QChar c) { return c.isDigit() || c == u'.' || c == u',' || c == u'-'; }

// An amount, a count or a quantity with its unit ("12345.67", "-8.00", "12.5小时").
bool IsNumberCell(const QString& text)
{
    // At most two characters may follow the number, so "2小时30分" and "10:30" are not number cells.
    static const QRegularExpression number(QStringLiteral("^[-+]?\\d[\\d.,]*\\D{0,2}$"));
    return number.match(text.trimmed()).hasMatch();
}
}  // namespace

QStringList SlipLayoutFaults(const RenderedSlip& slip)
{
    std::unique_ptr<QTextDocument> doc = SlipDocument(slip);
    QStringList faults;
    // Asking for the size makes Qt finish the layout, whose lines the loop below reads.
    const qreal width = doc->documentLayout()->documentSize().width();
    // Qt rounds percentage column widths to whole units: one unit over is rounding, not overflow.
    if (width > doc->textWidth() + 1.0)
        faults << QStringLiteral("wider than the paper: %1 > %2").arg(width).arg(doc->textWidth());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        if (QTextCursor(block).currentTable() && IsNumberCell(text) && layout->lineCount() > 1)
            faults << QStringLiteral("number cell on %1 lines: %2").arg(layout->lineCount()).arg(text);
        // Starts at the second line, as a break lies before it: "1234.56" split at 5 has "." and
        // "5" on either side and is reported.
        for (int i = 1; i < layout->lineCount(); ++i) {
            const int at = layout->lineAt(i).textStart();
            if (at > 0 && at < text.size() && PartOfNumber(text[at - 1]) && PartOfNumber(text[at]))
                faults << QStringLiteral("number broken: \"%1\" / \"%2\"").arg(text.left(at), text.mid(at));
        }
    }
    return faults;
}
