#pragma once
#include "BusyNight.h"
#include "data/Money.h"
#include <QStringList>

// A group as the night reads it from the rows, apart from the checkout's own reading: its tags
// with their issue times, their open lines priced line by line (by the scheme's entries where a
// scheme or the member's level takes part), their open deposits, what a count card pays, and so
// the amount due the bill must hold.
struct BusyNight::GroupModel {
    QStringList tags, lines, deposits;
    Money listed, gifts, charged, deposit;
    Money countCard;     // the part of the charged amount the count card pays
    int countUses = 0;   // the uses it takes for that
    Money due;           // the charged amount less the count card's part, rounded by the site's rule
    QString pricedBy;    // the scheme or level the lines were priced by, and the count card, for the message
    bool inUse = false;
    bool sameRows(const GroupModel& o) const { return tags == o.tags && lines == o.lines && deposits == o.deposits; }
};
