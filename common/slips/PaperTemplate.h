#pragma once
#include <QString>

// The receipt paper a station prints on ("58", "76", "80"; anything else is a plain page).
enum class PaperWidth { Mm58, Mm76, Mm80, Plain };

PaperWidth PaperWidthFromText(const QString& paperText);
// "58", "76", "80" or empty: the suffix of a template family's file for that paper.
QString PaperSuffix(PaperWidth paper);
// Width of the printed area in millimetres: the slip's layout and column widths follow it.
double PrintableWidthMm(PaperWidth paper);
bool IsRollPaper(PaperWidth paper);

// Template files live in Report beside the program, one per family and paper width.
inline const QString SlipTemplateExtension = QStringLiteral(".qtpl");
QString SlipTemplatePath(const QString& exeDir, const QString& fileBaseName);
// The variant of a template family for the station's paper width text (blanks around ignored).
QString PaperTemplate(const QString& exeDir, const QString& family, const QString& paperText);
