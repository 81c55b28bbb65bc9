#pragma once
#include <QString>

// A document number: the prefix, then the counter with zeros before it up to the width. The width
// is the least: a counter grown past it keeps every digit ("P" and 10000 at four give "P10000").
inline QString DocNumberOf(const QString& prefix, qint64 counter, qsizetype width)
{
    return prefix + QString::number(counter).rightJustified(width, u'0');
}
