#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// GBK is what the other stations and the card readers speak; inside the program text is
// UTF-8. Qt's converters have no GBK here, so these go through glibc's iconv.

// The GBK form of text; a character GBK cannot hold becomes "?".
QByteArray ToGbk(const QString& text);
// The longest start of text whose GBK form fits into maxBytes; a double-byte character is
// never split.
QByteArray ToGbkCut(const QString& text, int maxBytes);
// The text of GBK bytes; nothing when they are not valid GBK.
std::optional<QString> FromGbk(const QByteArray& bytes);
