#include "slips/PaperTemplate.h"

PaperWidth PaperWidthFromText(const QString& paperText)
{
    const QString t = paperText.trimmed();
    if (t == u"58") return PaperWidth::Mm58;
    if (t == u"76") return PaperWidth::Mm76;
    if (t == u"80") return PaperWidth::Mm80;
    return PaperWidth::Plain;
}

QString PaperSuffix(PaperWidth paper)
{
    switch (paper) {
    case PaperWidth::Mm58: return QStringLiteral("58");
    case PaperWidth::Mm76: return QStringLiteral("76");
    case PaperWidth::Mm80: return QStringLiteral("80");
    case PaperWidth::Plain: break;
    }
    return {};
}

double PrintableWidthMm(PaperWidth paper)
{
    // Thermal heads print 48 mm of a 58 mm roll and 72 mm of an 80 mm roll; a 76 mm
    // impact printer about 63 mm; a plain page is A4 less 10 mm margins.
    switch (paper) {
    case PaperWidth::Mm58: return 48.0;
    case PaperWidth::Mm76: return 63.0;
    case PaperWidth::Mm80: return 72.0;
    case PaperWidth::Plain: break;
    }
    return 190.0;
}

bool IsRollPaper(PaperWidth paper) { return paper != PaperWidth::Plain; }

QString SlipTemplatePath(const QString& exeDir, const QString& fileBaseName)
{
    QString dir = exeDir;
    if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
    return dir + QStringLiteral("Report/") + fileBaseName + SlipTemplateExtension;
}

QString PaperTemplate(const QString& exeDir, const QString& family, const QString& paperText)
{
    return SlipTemplatePath(exeDir, family + PaperSuffix(PaperWidthFromText(paperText)));
}
