#pragma once
#include <QByteArray>
#include <QString>

// GBK, the code page of the peers and devices that need it (glibc's iconv: this Qt has no GBK).
// A character GBK cannot hold becomes "?", as the Windows conversion does.
QByteArray ToGbk(const QString& text);
// Bytes that are not valid GBK become U+FFFD.
QString FromGbk(const QByteArray& gbk);
