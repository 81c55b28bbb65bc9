/*
 * Converts between QString and GBK bytes, in both directions by way of UTF-8. Encoding works
 * character by character and replaces what fails, while decoding takes the bytes as a whole and
 * gives up on the first error. ToGbk is ToGbkCut with the largest int as its limit, so the
 * replacement rule stands in one place.
 */
#include "GbkText.h"
#include <QStringView>
#include <cerrno>
#include <limits>
#include <iconv.h>

namespace {

// One iconv conversion, closed when it goes out of scope.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok()) iconv_close(m_cd);
    }
    // A copy would close the same descriptor a second time.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    // iconv_open reports failure as (iconv_t)-1, not as null.
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // The whole input converted; nothing on an invalid or incomplete sequence.
    std::optional<QByteArray> convert(const QByteArray& in)
    {
        if (!ok()) return std::nullopt;
        // Returns the descriptor to its initial state, because ToGbkCut uses one object for many
        // characters and an earlier one may have failed.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // Four output bytes for each input byte, plus 8: a three-byte UTF-8 character gets 20
        // bytes and needs 2 in GBK.
        QByteArray out(in.size() * 4 + 8, '\0');
        char* src = const_cast<char*>(in.constData());
        size_t srcLeft = size_t(in.size());
        char* dst = out.data();
        size_t dstLeft = size_t(out.size());
        if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) return std::nullopt;
        if (iconv(m_cd, nullptr, nullptr, &dst, &dstLeft) == size_t(-1)) return std::nullopt;
        // dstLeft is what remained unused, so the difference is the length written.
        out.truncate(out.size() - int(dstLeft));
        return out;
    }

private:
    iconv_t m_cd;
};

}  // namespace

QByteArray ToGbkCut(const QString& text, int maxBytes)
{
    Iconv toGbk("GBK", "UTF-8");
    QByteArray out;
    // Character by character, so that a cut never falls inside one.
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is converted as one unit; half of it has no valid UTF-8 form.
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        // If iconv could not be opened, convert returns nothing each time and every character
        // becomes "?".
        const QByteArray gbk = toGbk.convert(QStringView(text).mid(i, len).toUtf8()).value_or(QByteArrayLiteral("?"));
        // With maxBytes 3, two double-byte characters give 2 bytes: the second would make 4. The
        // loop ends here, even if a later, shorter character would still fit.
        if (out.size() + gbk.size() > maxBytes) break;
        out += gbk;
        i += len;
    }
    return out;
}

QByteArray ToGbk(const QString& text)
{
    return ToGbkCut(text, std::numeric_limits<int>::max());
}

std::optional<QString> FromGbk(const QByteArray& bytes)
{
    Iconv fromGbk("UTF-8", "GBK");
    const std::optional<QByteArray> utf8 = fromGbk.convert(bytes);
    if (!utf8) return std::nullopt;
    return QString::fromUtf8(*utf8);
}
