/*
 * Turns a range typed as text into the codes of a batch. Check parses the two ends, AllCodes
 * builds the codes through BatchCode, and MadeCodes filters them with Skips, so a range that fails
 * Check gives an empty list from both.
 */
#include "BatchNumbering.h"

QString BatchCode(const QString& letters, bool lettersAfter, int n)
{
    const QString number = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
    const QString l = letters.trimmed();
    return lettersAfter ? number + l : l + number;
}

BatchNumbering::Fault BatchNumbering::Check(int* from, int* to) const
{
    bool ok = false;
    *from = From.trimmed().toInt(&ok);
    if (!ok || *from < 0) return Fault::BadStart;
    *to = To.trimmed().toInt(&ok);
    if (!ok || *to < 0) return Fault::BadEnd;
    if (*from > *to) return Fault::StartAboveEnd;
    return Fault::None;
}

QStringList BatchNumbering::AllCodes() const
{
    int from = 0, to = 0;
    if (Check(&from, &to) != Fault::None) return {};
    QStringList codes;
    for (int n = from; n <= to; ++n) codes << BatchCode(Letters, LettersAfter, n);
    return codes;
}

bool BatchNumbering::Skips(const QString& code) const
{
    // The whole code is searched, letters included: with SkipFour on, the letters A4 leave no code
    // at all.
    return (SkipFour && code.contains(u'4')) || (SkipSeven && code.contains(u'7'));
}

QStringList BatchNumbering::MadeCodes() const
{
    QStringList codes;
    for (const QString& code : AllCodes())
        if (!Skips(code)) codes << code;
    return codes;
}
