#include "text/Gbk.h"
#include <QStringView>
#include <iconv.h>
#include <cerrno>

namespace {

// Converts with iconv; an input sequence the target cannot hold is replaced and skipped.
// inputStep: bytes to skip for one bad input character.
QByteArray convert(const char* to, const char* from, const QByteArray& input, const QByteArray& replacement,
                   int (*inputStep)(const char* p, size_t left))
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return {};
    QByteArray out;
    char buffer[1024];
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    while (inLeft > 0) {
        char* outp = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
        out.append(buffer, int(sizeof buffer - outLeft));
        if (r != size_t(-1) || errno == E2BIG) continue;
        // EILSEQ or EINVAL (a cut-off sequence at the end): replace one character.
        out.append(replacement);
        const size_t step = size_t(inputStep(in, inLeft));
        in += step;
        inLeft -= step;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

int utf8Step(const char* p, size_t left)
{
    const auto lead = static_cast<unsigned char>(*p);
    size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return int(n < left ? n : left);
}

// A lead byte takes the next one along only when that can be the second byte of a pair: a cut
// character never swallows a line break or the ASCII character after it.
int gbkStep(const char* p, size_t left)
{
    const auto lead = static_cast<unsigned char>(p[0]);
    if (lead < 0x81 || lead == 0xFF || left < 2) return 1;
    const auto trail = static_cast<unsigned char>(p[1]);
    return trail >= 0x80 && trail <= 0xFE ? 2 : 1;
}

}  // namespace

QByteArray ToGbk(const QString& text)
{
    return convert("GBK", "UTF-8", text.toUtf8(), QByteArrayLiteral("?"), utf8Step);
}

QString FromGbk(const QByteArray& gbk)
{
    return QString::fromUtf8(convert("UTF-8", "GBK", gbk, QByteArrayLiteral("\xEF\xBF\xBD"), gbkStep));
}

QByteArray ToGbkCut(const QString& text, int maxBytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray gbk = ToGbk(text.mid(i, len));
        if (out.size() + gbk.size() > maxBytes) break;
        out += gbk;
        i += len;
    }
    return out;
}

std::optional<QString> FromGbkStrict(const QByteArray& gbk)
{
    const QString text = FromGbk(gbk);
    // GBK has no replacement character of its own, so one in the text marks bytes that are not GBK.
    if (text.contains(QChar::ReplacementCharacter)) return std::nullopt;
    return text;
}
