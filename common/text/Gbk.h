#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// GBK, the code page of the peers and devices that need it (glibc's iconv: this Qt has no GBK).
// A character GBK cannot hold becomes "?", as the Windows conversion does.
QByteArray ToGbk(const QString& text);
// Bytes that are not valid GBK become U+FFFD.
QString FromGbk(const QByteArray& gbk);
// The longest start of text whose GBK form fits into maxBytes; a double-byte character is
// never split.
QByteArray ToGbkCut(const QString& text, int maxBytes);
// The text of GBK bytes; nothing when they are not valid GBK (for data from outside).
std::optional<QString> FromGbkStrict(const QByteArray& gbk);
