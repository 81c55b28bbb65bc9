#pragma once
#include <QString>

// A text column as the site's reports and exports read it: a text left out is written as the
// empty text, never as NULL.
inline QString StoredText(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }
