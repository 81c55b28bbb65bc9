#pragma once
#include <QStringList>
#include <array>

// The rows one transaction has locked so far, kind by kind, in the kinds' fixed order (see
// RowLocks.h), and the rows an earlier try of the same change found it needed. A try that
// would lock a row out of order is rolled back and run again; the rows it wanted are then
// taken first, in order, so the retry never breaks the order where the first try did.
struct LockLedger {
    enum Kind { Rooms, Tags, Bills, Members, AgreementCustomers, KindCount };
    std::array<QStringList, KindCount> held;     // sorted; this try's
    std::array<QStringList, KindCount> planned;  // sorted; kept from one try to the next
    int highestKind = -1;                        // the last kind locked in this try
    bool restartAsked = false;                   // this try would have locked out of order
    bool seriesTaken = false;                    // this try has drawn a number: every kind is behind it

    void startTry()
    {
        for (QStringList& keys : held) keys.clear();
        highestKind = -1;
        restartAsked = false;
        seriesTaken = false;
    }
    void clear()
    {
        startTry();
        for (QStringList& keys : planned) keys.clear();
    }
};
