/*
 * Reduces GBK text to upper-case initials or syllables by walking its bytes and choosing a rule by
 * the lead byte: single bytes, numbered symbols, full-width ASCII, Greek letters, and a reading
 * table for the other pairs. The QString entry point only converts to GBK first, so both share the
 * same rules. Cutting to the maximum length comes last and may split a syllable.
 */
#include "text/ChineseToPinyin.h"
#include "text/Gbk.h"
#include "text/PinyinData.h"

namespace {

bool isAsciiLetterOrDigit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

QChar asciiUpper(unsigned char c)
{
    return QChar::fromLatin1(char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
}

// GBK row 0xA2: the number a numbered symbol stands for, 0 for a code without one.
int numberedSymbol(unsigned trail)
{
    struct Run { unsigned first, last; };
    static constexpr Run runs[] = {
        {0xA1, 0xAA},  // small roman numerals i-x
        {0xB1, 0xC4},  // 1.-20.
        {0xC5, 0xD8},  // (1)-(20)
        {0xD9, 0xE2},  // circled 1-10
        {0xE5, 0xEE},  // parenthesised ideographs one-ten
        {0xF1, 0xFC},  // roman numerals I-XII
    };
    // Trail 0xC7 falls in the run starting at 0xC5 and gives 0xC7 - 0xC5 + 1 = 3.
    for (const Run& r : runs)
        if (trail >= r.first && trail <= r.last) return int(trail - r.first) + 1;
    return 0;
}

// GBK row 0xA6: Greek letters, upper case from 0xA1 and lower case from 0xC1, in alphabet order.
const char* greekLetter(unsigned trail)
{
    // Two-letter names come out whole even when only initials are wanted: trail 0xC8 gives index
    // 7, "TH".
    static const char* const names[24] = {"A", "B", "G", "D", "E", "Z", "E", "TH", "I", "K", "L", "M",
                                          "N", "X", "O", "P", "R", "S", "T", "U", "PH", "KH", "PS", "O"};
    if (trail >= 0xA1 && trail <= 0xB8) return names[trail - 0xA1];
    if (trail >= 0xC1 && trail <= 0xD8) return names[trail - 0xC1];
    return nullptr;
}

// Numbers count from 1, so number 5 reads Syllables[4]; 0 stands for no reading.
QString syllableText(int number, bool whole)
{
    if (number <= 0 || number > PinyinData::SyllableCount) return {};
    const QString syllable = QString::fromLatin1(PinyinData::Syllables[number - 1]).toUpper();
    return whole ? syllable.left(6) : syllable.left(1);
}

}  // namespace

QString ChineseToPinyinGbk(const QByteArray& gbk, int flags, int maxLength)
{
    if (flags < 0) return {};
    const bool whole = flags & PinyinWholeSyllables;
    const QString unknown = flags & PinyinUnknownAsQuestion ? QStringLiteral("?") : QString();
    const bool keepAll = flags & PinyinKeepAllSingleBytes;
    QString result;
    const int size = int(gbk.size());
    for (int i = 0; i < size;) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        const auto trail = static_cast<unsigned char>(i + 1 < size ? gbk[i + 1] : 0);
        // A lead byte at the end of the input, or before a byte below 0x40, is treated as a single
        // byte, so the byte after it is examined afresh.
        if (lead < 0x81 || trail < 0x40) {
            if (keepAll || isAsciiLetterOrDigit(lead)) result += asciiUpper(lead);
            i += 1;
            continue;
        }
        if (lead == 0xA2) {
            const int n = numberedSymbol(trail);
            result += n ? QString::number(n) : unknown;
        } else if (lead == 0xA3) {
            // 0xA3 0xC1 gives 0x41, "A". A symbol that is not kept is dropped without a "?".
            const int c = int(trail) - 0x80;
            if (c >= 0x21 && c <= 0x7E && (keepAll || isAsciiLetterOrDigit((unsigned char)c)))
                result += QChar::fromLatin1(char(c));
        } else if (lead == 0xA6) {
            const char* greek = greekLetter(trail);
            result += greek ? QString::fromLatin1(greek) : unknown;
        } else if (lead <= 0xFE && trail <= 0xFE) {
            // Each lead byte has 191 cells, for trails 0x40 to 0xFE: 0xB0 0xA1 reads cell 47 * 191
            // + 97 = 9074. The conditions above keep the index inside that layout.
            const int number = PinyinData::Grid[(lead - 0x81) * 191 + (trail - 0x40)];
            result += number ? syllableText(number, whole) : unknown;
        } else {
            result += unknown;
        }
        i += 2;
    }
    // QString::left returns the whole string for a negative length, hence the clamp to 0.
    return result.left(maxLength < 0 ? 0 : maxLength);
}

QString ChineseToPinyin(const QString& text, int flags, int maxLength)
{
    if (flags < 0) return {};
    // A character GBK cannot hold arrives as a plain "?", so PinyinKeepAllSingleBytes decides
    // whether it shows, not PinyinUnknownAsQuestion.
    return ChineseToPinyinGbk(ToGbk(text), flags, maxLength);
}
