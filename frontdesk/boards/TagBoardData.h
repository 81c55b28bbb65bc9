#pragma once
#include "data/ShiftCodes.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

class TFdm;

// One hand tag as the tag board shows it (texts trimmed).
struct TagBoardRow {
    QString Code;      // Deskcode
    QString Card;      // DeskCard, the wristband id
    QString Pinyin;    // DeskJP
    QString Status;    // Deskstatus as text
    QString UsingText; // Deskusing
    QString Hint;      // sptip
    QString Kind;      // Deskkind
    QString Print;     // DeskPrint
    QDateTime Start;   // Deskstart
};


// Head counts of the area: tags in the house (in use, locked or held) and tags settled in
// the open shift, each per kind in the order of the kind tabs.
struct TagHeadCounts {
    QVector<NamedCount> InHouse;
    QVector<NamedCount> LeftThisShift;
};

// One row of the side list.
struct TagListRow {
    QString Code;
    QDateTime Start;
    QString UsingText;
};

// The tags of the area of one kind (AllTagKinds for every kind) and one status (-1 for all),
// in board order, in one query.
QVector<TagBoardRow> ReadTagBoardRows(TFdm& fdm, const QString& areaCode, const QString& kind, int status);
// The rows of the given tags (refresh): code, status and hint are filled.
QVector<TagBoardRow> ReadTagRowsByCode(TFdm& fdm, const QStringList& codes);
// The side list: the area's tags of the status (in use for -1).
QVector<TagListRow> ReadTagList(TFdm& fdm, const QString& areaCode, int status);
TagHeadCounts ReadTagHeadCounts(TFdm& fdm, const QString& areaCode);
// Tags of the area per kind, every kind found (the captions of the kind tabs).
QVector<NamedCount> ReadTagNamedCounts(TFdm& fdm, const QString& areaCode);

// "在店共:4位[男宾3;女宾1] 本班离店:2位[男宾2] 总计:[消费+离店]6位"
QString HeadCountText(const TagHeadCounts& counts);
// "男宾手牌(12)" for a kind tab, "所有手牌F5(n)" for the first tab.
QStringList KindTabCaptions(const QVector<NamedCount>& counts);
