#pragma once
#include "data/Money.h"
#include <QHash>
#include <QList>
#include <QString>

class TFdm;
struct RoomStay;

// A set of a room's timed lines in TLbxf: by charge mode on the stay's tag, narrowed as asked.
struct RoomLines {
    QString mode;              // Time_mode
    QString tag;               // fth
    QString room;              // Bfbh; empty: lines of the tag with any room number
    bool openOnly = false;     // xfkFjf = 0: locked lines stay out
    bool ownOnly = false;      // zdsp '*': lines moved in from another tag stay out

    static RoomLines Of(const RoomStay& stay, const QString& mode);

    // Sum of the amounts, exact to the cent; 0 when there is none. Throws DbError.
    Money Sum(TFdm& fdm) const;
    // Locks the lines (xfkFjf = 1): a later discard keeps them. Throws DbError.
    void Lock(TFdm& fdm) const;
    // Deletes the lines. Throws DbError.
    void Discard(TFdm& fdm) const;

private:
    QString where(QVariantList& params) const;
};

// The amounts of the occupied rooms' own timed lines (zdsp '*') of the charge modes the passes
// sum, read in one statement without a lock: what RoomLines::Sum would give for own lines, to
// tell before any lock whether a room's fees have reached a threshold.
class RoomLineSums {
public:
    // Throws DbError.
    static RoomLineSums Read(TFdm& fdm);
    // lines must be own lines (ownOnly).
    Money Sum(const RoomLines& lines) const;

private:
    struct Part {
        QString room, mode;
        bool open = false;  // xfkFjf = 0
        Money amount;
    };
    QHash<QString, QList<Part>> m_byTag;
};
