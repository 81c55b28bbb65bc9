#pragma once
#include <QStringView>

// Long work that lets the program's events run from within itself (its progress box repaints
// and answers 取消) marks each such stretch with one of these. A change those events start (a
// button's handler, a timer) would otherwise run inside the work's open transaction, on its
// connection and under its locks, and be committed or undone with it. So the data module
// refuses a transaction begun in a stretch while one begun outside it is still open on this
// thread (OpenTransactionMark), with OtherChangeOpenText and nothing written; the work's own
// nested changes, begun outside any stretch it opened, join it as before.
class EventsWithinWork {
public:
    EventsWithinWork();
    ~EventsWithinWork();
    EventsWithinWork(const EventsWithinWork&) = delete;
    EventsWithinWork& operator=(const EventsWithinWork&) = delete;
    // How many stretches this thread is within now.
    static int Depth();
};

// Held by the data module while a transaction (or reads held together) is open on one of this
// thread's connections: it notes the stretch depth the transaction began at.
class OpenTransactionMark {
public:
    OpenTransactionMark();
    ~OpenTransactionMark();
    OpenTransactionMark(const OpenTransactionMark&) = delete;
    OpenTransactionMark& operator=(const OpenTransactionMark&) = delete;
    // True when a transaction of this thread is open that began outside the stretch the thread
    // is in now: a change begun now would slip into it.
    static bool OneBegunOutsideThisStretch();
};

// The operator's words for a change refused because another change is under way.
inline constexpr QStringView OtherChangeOpenText = u"数据库正在处理其它操作，请等其完成后再试！";
