#pragma once
#include <QString>
#include <QStringList>

// The numbering of a batch of tags or rooms: letters and a number of at least three digits
// (1 gives 001, 1000 gives 1000), the letters before the number or after it.
struct BatchNumbering {
    QString Letters;
    bool LettersAfter = false;
    QString From, To;
    bool SkipFour = false, SkipSeven = false;

    enum class Fault { None, BadStart, BadEnd, StartAboveEnd };
    // Whether From and To make a range; on success from and to hold it.
    Fault Check(int* from, int* to) const;
    // Every code of the range, the skipped ones too; empty when the range is not valid.
    QStringList AllCodes() const;
    // Whether the code is left out: it holds a 4 or a 7 whose box is ticked.
    bool Skips(const QString& code) const;
    // The codes the batch makes.
    QStringList MadeCodes() const;
};

QString BatchCode(const QString& letters, bool lettersAfter, int n);
