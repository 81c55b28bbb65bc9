#pragma once
#include <QString>

// The pattern of "contains the typed text" for LIKE ... ESCAPE '\': "%" and "_" typed by the
// operator match themselves.
inline QString ContainsPattern(const QString& typed)
{
    QString p = typed;
    p.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return u'%' + p + u'%';
}
