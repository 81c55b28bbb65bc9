#pragma once
#include <QByteArray>
#include <QString>

// Flags of ChineseToPinyin.
enum PinyinFlag {
    PinyinWholeSyllables = 1,  // whole syllables instead of initials
    PinyinUnknownAsQuestion = 2,  // a character without reading becomes "?" instead of nothing
    PinyinKeepAllSingleBytes = 4,  // keep every single-byte character, not only letters and digits
};

// The pinyin initials (or syllables) of a text, upper case, cut to maxLength characters; a
// negative flags value gives "". Search columns use flags 2 and length 255.
QString ChineseToPinyin(const QString& text, int flags, int maxLength);
// The same on the text's GBK bytes, which is where the rules are defined.
QString ChineseToPinyinGbk(const QByteArray& gbk, int flags, int maxLength);
