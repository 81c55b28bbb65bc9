#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class TFdm;

// One broken rule of the site and the rows that break it.
struct SiteBreach {
    QString rule;
    QStringList rows;
};

// What must hold for a site's database after any committed change, whoever made it:
// - tag groups are one level: a tag in use names a main tag that names itself;
// - a group's main tag is in use: issued or held for a guest, never free and never stopped by the
//   back office; a free or stopped tag names only itself (a locked tag counts by the status and
//   text its lock saved);
// - no open line, open deposit or open room stay sits on a free tag (or on no tag; take-out
//   lines sit on the take-out window), and an open line carries its tag's group;
// - every occupied room names a tag in use, every open stay's room is occupied by the stay's tag,
//   a room has at most one open stay, and a booked room is held by a valid booking;
// - every line is either open (on a tag in use, no bill) or archived under exactly one bill,
//   and no line key is used twice, open or archived;
// - an open line is charged its price times its quantity, a given one nothing;
// - a refund line never sells: its quantity is never above 0, and a line's refunds, wherever
//   they went, never exceed its quantity nor outlive it; a refund keeps its line's list price,
//   and while both are open its charged price;
// - every settled bill matches its archived lines: its total and gifts are their list values
//   (each line rounded to the cent once), and its amount due is their charged amounts less the
//   count card, rounded by the site's rule (a multiple of the unit within one unit, in the rule's
//   direction; never paying out more than the unrounded amount); the deposit is what the bill
//   archived of deposits; its payments (a method's rows summed: a re-settle after a handover adds
//   what changed to the rows handed over) cover the balance, more only through non-cash methods and
//   without cash, and none is negative unless the balance is and then only cash;
// - a payment by a method that moves a balance has that movement: a member-card or count-card
//   payment is the card's row (its code and member, which the card's ledger holds), what a bill
//   pays on account is what it charged its customer; a deposit or a top-up moves nothing but the
//   drawer's money, so none is by such a method;
// - a settled bill's total less its gifts is the sum of its settled lines: a gift line carries no
//   amount of its own;
// - no bill is negative through a gift: on a bill, a gift line and its own refunds never give
//   money back;
// - archived deposits, payment rows and archived lines belong to a bill that exists;
// - a tag the back office stopped carries nothing: no open line, deposit or room stay;
// - a member card's balance is its opening balance plus its top-ups and withdrawals less what
//   the card paid; its points are the sum of its points ledger; a count card's uses are its
//   opening uses plus those bought less those paid;
// - what an agreement customer owes is the sum of his ledger.
//
// Checked again and again on one site (after every step of a night, wholeEvery above 0), the
// settled rows (bills with their lines, deposits and payment rows; the members' and customers'
// ledgers; the rounding rule) are read again only when one of their counts or sums
// moved, and whole every wholeEvery-th check in any case; the rest is read at every check.
class SiteInvariants {
public:
    explicit SiteInvariants(TFdm& fdm, int wholeEvery = 0);
    ~SiteInvariants();
    // Every broken rule; empty when the site holds. Throws DbError.
    QList<SiteBreach> Check() { return Check(m_fdm); }
    // The same read through another connection to the site (another station's), keeping the
    // settled rows with those read through any.
    QList<SiteBreach> Check(TFdm& through);
    static QString Describe(const QList<SiteBreach>& breaches);

    // How the last check came by the settled rows: kept from an earlier check, read as their sums
    // moved, or read whole by turn (a change that kept every sum shows first there).
    enum class SettledRead { Kept, Changed, ByTurn };
    SettledRead LastSettledRead() const { return m_settledRead; }
    int WholeEvery() const { return m_wholeEvery; }

    struct Kept;

private:
    TFdm& m_fdm;
    int m_wholeEvery;
    std::unique_ptr<Kept> m_kept;
    SettledRead m_settledRead = SettledRead::Changed;
};

// For EXPECT_TRUE / ASSERT_TRUE: success, or every broken rule with its rows.
::testing::AssertionResult SiteHolds(TFdm& fdm);
