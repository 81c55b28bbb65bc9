#pragma once
#include <QString>

// Patterns for LIKE ... ESCAPE '\': "%" and "_" in the text match themselves.
inline QString LikeEscaped(const QString& text)
{
    QString p = text;
    p.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return p;
}

// "Contains the typed text".
inline QString ContainsPattern(const QString& typed) { return u'%' + LikeEscaped(typed) + u'%'; }

inline QString StartsWithPattern(const QString& prefix) { return LikeEscaped(prefix) + u'%'; }

// The least text above every text that starts with the prefix, so that a range an index serves
// holds the prefix's texts only: the prefix with its last character raised. Empty when there is
// none to raise (no prefix, or a last character at the end of the plain range).
inline QString AboveEveryStartingWith(const QString& prefix)
{
    if (prefix.isEmpty() || prefix.back().unicode() >= 0xd7ff) return {};
    QString above = prefix;
    above.back() = QChar(char16_t(above.back().unicode() + 1));
    return above;
}
