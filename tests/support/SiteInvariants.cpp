/*
 * Checks a site's database against a fixed set of bookkeeping rules and reports the broken ones
 * with the rows that show it. A Checker serves one check: it loads tags, lines and payment methods
 * into memory, then compares them with each other and with the rows of further statements,
 * gathering breaches by rule. Its steps share what they read through members, so their order
 * matters. Across checks a SiteInvariants object can keep the settled rows, which are reused while
 * a set of sums over their tables stays the same; open rows are read from the database at each
 * check.
 */
#include "support/SiteInvariants.h"
#include "data/Fdm.h"
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlRecord>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// A null value becomes an empty string, so null, blank and padded columns compare alike in all the
// rules below.
QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

const QString TakeoutTag = QString::fromUtf8("外卖窗口");
const QString CashMethod = QString::fromUtf8("现金");
const QString StoppedText = QString::fromUtf8("停用");
const QString CountCardCode = QStringLiteral("ck");
const QString OnAccountMethod = QString::fromUtf8("挂账");
const QString OnAccountSlot = QString::fromUtf8("客户挂账");
// Shared by the deposit, top-up and payment checks: breaches are grouped by the rule's text, so
// one constant brings them together under one heading.
const QString MovementRule = QStringLiteral("a payment, deposit or top-up by a method that moves a balance has that movement "
                                            "(a deposit and a top-up have none)");
const QString MemberCardCode = QStringLiteral("hyk");

// One row of Sph. Status 2 is a lock laid over another state, which then stands in the saved
// fields; rules ask state() and stateText() and not the raw columns. With status 2, saved 0, the
// tag counts as free; with status 2, saved 1, as issued.
struct Tag {
    int status = 0;
    int saved = 0;  // ReDeskstatus of a locked tag
    QString usingText, savedUsingText;  // Deskusing, ReDeskusing
    QString main;
    // A locked tag counts by the state its lock saved.
    int state() const { return status == 2 ? saved : status; }
    QString stateText() const { return status == 2 ? savedUsingText : usingText; }
    bool free() const { return state() == 0; }
    // State 4 covers both a stopped tag and one held for a guest, and the text alone tells them
    // apart. This is why state() and stateText() must switch to the saved fields together.
    bool stopped() const { return state() == 4 && stateText() == StoppedText; }
    // Issued, or held for a guest: what a group's main tag must be.
    bool servesGuest() const { return state() == 1 || (state() == 4 && !stopped()); }
    QString text(const QString& code) const
    {
        return QStringLiteral("Sph %1 status %2%3 Deskzsp %4")
            .arg(code)
            .arg(status)
            .arg(status == 2 ? QStringLiteral(" (saved %1 %2)").arg(saved).arg(savedUsingText) : QStringLiteral(" ") + usingText)
            .arg(main.isEmpty() ? QStringLiteral("''") : main);
    }
};

// A consumption line, open or archived; table tells which. The list price values a line even when
// it is given, whereas price and amount are what it charges.
struct Line {
    QString table;
    QString key, tag, group, bill, room;
    Quantity quantity;
    Money amount;
    Money listPrice, price;  // xsdj, dqdj
    bool gift = false;
    QString text() const
    {
        return QStringLiteral("%1 %2 fth %3 xfhb %4 JZdh %5 xsdj %6 dqdj %7 xssl %8 xfje %9%10")
            .arg(table, key, tag, group, bill.isEmpty() ? QStringLiteral("''") : bill, listPrice.toString(),
                 price.toString(), quantity.toString(), amount.toString())
            .arg(gift ? QStringLiteral(" gift") : QString());
    }
    // The key of the line a refund line refunds; empty for a line that is no refund.
    QString refunded() const
    {
        // A refund's key is the refunded line's key, then T and a rest: "120T1" gives "120". The
        // first T counts, so "120T1T2" gives "120" too. A key without T, or one that begins with
        // it, is no refund.
        const qsizetype t = key.indexOf(u'T');
        return t > 0 ? key.left(t) : QString();
    }
};

struct Bill {
    QString number;
    Money consumption, discount, gifts, countCard, due, balance, deposit;
    bool takeout = false;
    QString text() const
    {
        return QStringLiteral("Jzzd %1 xfje %2 yhje %3 zsje %4 mlje %5 ysje %6 syje %7 yjje %8")
            .arg(number, consumption.toString(), discount.toString(), gifts.toString(), countCard.toString(),
                 due.toString(), balance.toString(), deposit.toString());
    }
};

struct Payment {
    QString bill, code, method, member;
    Money amount;
    QString text() const
    {
        return QStringLiteral("Fkmx %1 %2%3 %4").arg(bill, method, code.isEmpty() ? QString() : u'(' + code + u')',
                                                    amount.toString());
    }
};

}  // namespace

// The settled rows as a check read them, by statement, with their sums when read.
struct SiteInvariants::Kept {
    // Compared with fresh sums at the next check; rows and lines are valid only as long as this
    // text still matches.
    QString sums;
    // Keyed by the statement's text, so a statement must be spelled the same at each check to find
    // its rows again.
    QHash<QString, QList<QVariantList>> rows;
    std::optional<QList<Line>> lines;  // the archived lines, as read
    int checksSinceRead = 0;
};

namespace {

// The sums of every table of settled rows the rules read: bills, their lines, deposits and payment
// rows, the members' and customers' ledgers, and the rounding rule. A change to any of
// them nearly always moves a count or a sum; one that keeps them all is found by the whole read
// every few checks.
QString settledSums(TFdm& fdm)
{
    // One pass over each table, a row each, every figure as text: one statement, no join to plan.
    static const QString sql = [] {
        // Seven figures at most for one table: with the count that makes eight columns, and
        // shorter rows are padded to eight because UNION ALL needs equal column counts. An entry
        // with more figures would need the padding below and the reading loop widened. The first
        // part goes into FROM as it stands, so it may carry a condition.
        const std::pair<const char*, std::vector<const char*>> sums[] = {
            {"lbxf", {"SUM(xfje)", "SUM(xssl)", "SUM(xsdj)", "SUM(dqdj)", "SUM(xmzs)"}},
            {"Jzzd", {"SUM(xfje)", "SUM(yhje)", "SUM(zsje)", "SUM(mlje)", "SUM(ysje)", "SUM(syje)", "SUM(yjje)"}},
            {"Jz_BFyfk", {"SUM(Yfk_je)"}},
            {"Fkmx", {"SUM(fkje)"}},
            {"hy", {"SUM(czje)", "SUM(Kcsje)", "SUM(dqjf)", "SUM(xfcs)", "SUM(cscs)"}},
            {"hycz", {"SUM(Czczje)", "SUM(czcs)"}},
            {"jfmx", {"SUM(zdjf)"}},
            {"Cus_Gz", {"SUM(cusje)"}},
            {"Cus_FKls", {"SUM(FKlsgdje)"}},
            {"xtcs WHERE code = 'JZYSJE'", {"MAX(Zmvalue1)", "MAX(Zmvalue)"}},
        };
        QStringList selects;
        for (const auto& [from, figures] : sums) {
            QStringList columns{QStringLiteral("COUNT(*)")};
            for (const char* figure : figures) columns << QStringLiteral("CAST(%1 AS VARCHAR(40))").arg(QLatin1String(figure));
            while (columns.size() < 8) columns << QStringLiteral("CAST('' AS VARCHAR(40))");
            selects << QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), QLatin1String(from));
        }
        // UNION ALL and not UNION, which would merge two tables that happen to show the same
        // figures, such as two empty ones. No order is asked for: rows coming back in another
        // order would only change the text and cause one more whole read.
        return selects.join(QStringLiteral(" UNION ALL "));
    }();
    QSqlQuery& q = fdm.RunKept(sql);
    QStringList sums;
    while (q.next())
        for (int i = 0; i < 8; ++i) sums << q.value(i).toString();
    q.finish();
    return sums.join(u'|');
}

// A kept row, read as a query's row is.
struct KeptRow {
    // Refers to the kept list without copying it, so it is good only during the callback it is
    // passed to. Its value(int) has the shape of QSqlQuery's, which lets one generic lambda take
    // either.
    const QVariantList& values;
    QVariant value(int i) const { return values.at(i); }
};

class Checker {
public:
    Checker(TFdm& fdm, SiteInvariants::Kept* kept) : m_fdm(fdm), m_kept(kept) {}

    // The order carries data. Tags must be read before anything asks tagFree, and methods before
    // deposits, payments and top-ups are judged. checkDepositsAndStays fills the stays for
    // checkRooms and the rows for checkStoppedTags; checkRooms fills the booked rooms for
    // checkBookedRooms; checkBills adds up the card payments that checkMembers subtracts. The
    // members are not reset, so a Checker is good for one run.
    QList<SiteBreach> run()
    {
        readTags();
        readLines();
        readMethods();
        checkTags();
        checkOpenLines();
        checkArchivedLines();
        checkRefunds();
        checkOpenAmounts();
        checkDepositsAndStays();
        checkRooms();
        checkBills();
        checkMembers();
        checkBookedRooms();
        checkAgreementCustomers();
        checkStoppedTags();
        QList<SiteBreach> out;
        // The map is sorted by rule text, so the same breaches come out in the same rule order,
        // whichever check found them first.
        for (auto& [rule, rows] : m_breaches) out.append({rule, rows});
        return out;
    }

private:
    // The rows passed in one call form one case and are joined into a single entry; further cases
    // of the same rule are appended under it.
    void breach(const QString& rule, const QStringList& rows) { m_breaches[rule] << rows.join(QStringLiteral("; ")); }
    // The lines as a breach shows them: written out only for a breach.
    static QStringList texts(const QList<const Line*>& lines)
    {
        QStringList out;
        for (const Line* l : lines) out << l->text();
        return out;
    }

    // Every row of a statement, read forward once; kept prepared, as the check runs after every
    // step of a night (a scrolling query would first copy every row).
    template <typename Row>
    void forEachRow(const QString& sql, Row&& row)
    {
        QSqlQuery& q = m_fdm.RunKept(sql);
        while (q.next()) row(q);
        // Releases the result while the statement stays prepared, so no read is left open when the
        // site is next written to or the statement run again.
        q.finish();
    }
    // The same of a statement over settled rows: while they are kept, from what was read before.
    template <typename Row>
    void forEachSettledRow(const QString& sql, Row&& row)
    {
        // With nothing kept, settled rows are read from the database like the open ones.
        if (!m_kept) return forEachRow(sql, row);
        auto found = m_kept->rows.find(sql);
        if (found == m_kept->rows.end()) {
            QList<QVariantList> rows;
            QSqlQuery& q = m_fdm.RunKept(sql);
            // Rows are copied whole, column by column, because the query's current row is gone
            // after the next step while the kept values serve later checks.
            const int columns = q.record().count();
            while (q.next()) {
                QVariantList values;
                values.reserve(columns);
                for (int i = 0; i < columns; ++i) values << q.value(i);
                rows << values;
            }
            q.finish();
            found = m_kept->rows.insert(sql, rows);
        }
        // The callback must not start another settled statement: its insert into the hash could
        // move the list being walked here. Nested lookups therefore use sets and maps filled
        // beforehand.
        for (const QVariantList& values : *found) row(KeptRow{values});
    }

    // An unknown tag counts as free, so a line, deposit or stay on a tag that has no row is caught
    // by the rules about free tags, and tagText then reports it as missing.
    bool tagFree(const QString& code) const
    {
        const auto it = m_tags.find(code);
        return it == m_tags.end() || it->free();
    }
    QString tagText(const QString& code) const
    {
        const auto it = m_tags.find(code);
        return it == m_tags.end() ? QStringLiteral("Sph %1 missing").arg(code) : it->text(code);
    }

    void readTags()
    {
        forEachRow(QStringLiteral("SELECT Deskcode, Deskstatus, ReDeskstatus, Deskzsp, Deskusing, ReDeskusing FROM Sph"),
                   [&](const auto& q) {
            Tag t;
            t.status = q.value(1).toInt();
            // A null saved state is taken as 1, so a locked tag without one counts as issued and
            // not as free.
            t.saved = q.value(2).isNull() ? 1 : q.value(2).toInt();
            t.main = trimmed(q.value(3));
            t.usingText = trimmed(q.value(4));
            t.savedUsingText = trimmed(q.value(5));
            m_tags.insert(trimmed(q.value(0)), t);
        });
    }

    void readLines()
    {
        // Both tables have the columns named here, so one reader fills both lists, and the table
        // name stored in the line decides which list it joins.
        for (const char* table : {"TLbxf", "lbxf"}) {
            const auto read = [&](const auto& q) {
                Line l;
                l.table = QLatin1String(table);
                l.key = trimmed(q.value(0));
                l.tag = trimmed(q.value(1));
                l.group = trimmed(q.value(2));
                l.bill = trimmed(q.value(3));
                l.quantity = Quantity::fromVariant(q.value(4));
                l.amount = Money::fromVariant(q.value(5));
                l.gift = q.value(6).toInt() != 0;
                l.room = trimmed(q.value(7));
                l.listPrice = Money::fromVariant(q.value(8));
                l.price = Money::fromVariant(q.value(9));
                (l.table == u"TLbxf" ? m_open : m_archived).append(l);
            };
            // The columns are read by position: a change to this list must be matched in the
            // reader above.
            const QString sql = QStringLiteral("SELECT Pkid, fth, xfhb, JZdh, xssl, xfje, xmzs, Bfbh, xsdj, dqdj FROM %1 ORDER BY Pkid")
                                    .arg(QLatin1String(table));
            // The table is compared by content, since two const char pointers would compare
            // addresses. Open lines are read from the database at each check; archived ones are
            // kept as finished Line values, so a reuse skips the conversion as well as the query.
            if (table != std::string_view("lbxf")) forEachRow(sql, read);
            else if (m_kept && m_kept->lines) m_archived = *m_kept->lines;
            else {
                forEachRow(sql, read);
                if (m_kept) m_kept->lines = m_archived;
            }
        }
    }

    void checkTags()
    {
        for (auto it = m_tags.begin(); it != m_tags.end(); ++it) {
            const QString& code = it.key();
            const Tag& t = it.value();
            // Release and stopping must both take a tag out of its group. If 102 is free but still
            // names 101, it would be counted with that group.
            if (t.free() || t.stopped()) {
                if (t.main != code) breach(QStringLiteral("a free or stopped tag names only itself"), {t.text(code)});
                continue;
            }
            if (t.main.isEmpty()) {
                breach(QStringLiteral("a tag in use names its group's main tag"), {t.text(code)});
                continue;
            }
            // A main tag names itself, and nothing more is asked of it; the rest of the loop
            // judges members of somebody else's group.
            if (t.main == code) continue;
            // The main tag must exist, serve a guest and name itself. Say 102 names 101 and 101
            // names 100: for 102 the main tag's own entry, 100, differs from 101, which breaks the
            // one-level rule.
            const auto main = m_tags.find(t.main);
            if (main == m_tags.end() || !main->servesGuest())
                breach(QStringLiteral("a group's main tag is in use: never free, never stopped"),
                       {t.text(code), tagText(t.main)});
            else if (main->main != t.main)
                breach(QStringLiteral("tag groups are one level: the main tag names itself"),
                       {t.text(code), tagText(t.main)});
        }
    }

    void checkOpenLines()
    {
        for (const Line& l : m_open) {
            if (!l.bill.isEmpty()) breach(QStringLiteral("an open line has no bill"), {l.text()});
            // Take-out lines carry this text in place of a tag and have no row in Sph to compare
            // with, so they are held only to the bill rule above.
            if (l.tag == TakeoutTag) continue;
            if (tagFree(l.tag)) {
                breach(QStringLiteral("no open line sits on a free tag"), {l.text(), tagText(l.tag)});
                // The group is not compared for a free or missing tag: it would report the same
                // fault a second time.
                continue;
            }
            // The line stores its own copy of the group, so moving a tag into another group has to
            // update the tag's open lines as well.
            if (l.group != m_tags.value(l.tag).main)
                breach(QStringLiteral("an open line carries its tag's group"), {l.text(), tagText(l.tag)});
        }
    }

    void checkArchivedLines()
    {
        QSet<QString> bills;
        forEachSettledRow(QStringLiteral("SELECT Zdh FROM Jzzd"), [&](const auto& q) { bills.insert(trimmed(q.value(0))); });
        // Open and archived lines go into one index, so a line copied to the archive but left open
        // shows up as two lines under one key.
        QHash<QString, QList<const Line*>> byKey;
        for (const Line& l : m_open) byKey[l.key] << &l;
        for (const Line& l : m_archived) {
            byKey[l.key] << &l;
            if (!bills.contains(l.bill)) breach(QStringLiteral("an archived line belongs to a bill"), {l.text()});
        }
        for (auto it = byKey.begin(); it != byKey.end(); ++it)
            if (it.value().size() > 1) breach(QStringLiteral("a line key is used once, open or archived"), texts(it.value()));
    }

    void checkRefunds()
    {
        // Originals and refunds are matched across both tables, because a refund may be archived
        // while its line is open, or the other way round. The hashes point into m_open and
        // m_archived, which must not change meanwhile.
        QHash<QString, const Line*> originals;
        QHash<QString, QList<const Line*>> refunds;
        for (const QList<Line>* lines : {&m_open, &m_archived})
            for (const Line& l : *lines) {
                const QString of = l.refunded();
                // If a key occurs twice, the later one stands here, which is the archived one when
                // both tables hold it; checkArchivedLines reports the duplicate.
                if (of.isEmpty()) originals.insert(l.key, &l);
                else refunds[of] << &l;
                if (!of.isEmpty() && (l.quantity >= Quantity() || l.amount > Money()))
                    breach(QStringLiteral("a refund line never sells (quantity below 0, amount not above 0)"), {l.text()});
            }
        for (auto it = refunds.begin(); it != refunds.end(); ++it) {
            const Line* original = originals.value(it.key());
            // Refund quantities are negative, so adding them gives what is left: a line of 3 with
            // refunds of -1 and -2 leaves 0 and passes, and one more of -1 leaves -1 and is
            // reported.
            Quantity left = original ? original->quantity : Quantity();
            for (const Line* r : it.value()) left = left + r->quantity;
            if (!original) {
                breach(QStringLiteral("a refund outlives the line it refunds"), texts(it.value()));
                // Without the original there are no prices to compare, and the pointer used below
                // would be null.
                continue;
            }
            if (left < Quantity())
                breach(QStringLiteral("a line is never refunded beyond its quantity"), texts(QList{original} + it.value()));
            for (const Line* r : it.value()) {
                // The list price must agree wherever the two lines are. The charged price is
                // compared only while both are open, so a line archived at another price does not
                // make its refund a breach.
                if (r->listPrice != original->listPrice)
                    breach(QStringLiteral("a refund is taken at its line's list price"), {original->text(), r->text()});
                else if (r->table == u"TLbxf" && original->table == u"TLbxf" && r->price != original->price)
                    breach(QStringLiteral("an open refund gives back its open line's price"), {original->text(), r->text()});
            }
        }
    }

    // An open line is charged its price times its quantity; a given one charges nothing, whoever
    // keeps it current.
    void checkOpenAmounts()
    {
        for (const Line& l : m_open) {
            // The sign follows the quantity: a refund of -1 at 38.00 must carry -38.00. The list
            // price plays no part here; checkBills uses it.
            const Money expected = l.price * l.quantity;
            if (l.gift && (!l.amount.isZero() || !l.price.isZero()))
                breach(QStringLiteral("a given open line charges nothing"), {l.text()});
            else if (!l.gift && l.amount != expected)
                breach(QStringLiteral("an open line's amount is its price times its quantity"),
                       {l.text(), QStringLiteral("expected %1").arg(expected.toString())});
        }
    }

    void checkDepositsAndStays()
    {
        forEachRow(QStringLiteral("SELECT Yfk_id, Yfk_Sph, Yfk_Zdh, Yfk_je, Yfk_KFH, Yfk_Fkfs FROM BFYfk ORDER BY Yfk_id"),
                   [&](const auto& q) {
            const QString text = QStringLiteral("BFYfk %1 tag %2 room %3 Yfk_Zdh %4 %5")
                                     .arg(trimmed(q.value(0)), trimmed(q.value(1)), trimmed(q.value(4)),
                                          trimmed(q.value(2)), Money::fromVariant(q.value(3)).toString());
            noMovementBy(trimmed(q.value(5)), text + QStringLiteral(" by ") + trimmed(q.value(5)));
            // Remembered with a short label for checkStoppedTags, which runs later and does not
            // read these tables again.
            m_depositsAndStays.append({trimmed(q.value(1)), QStringLiteral("BFYfk ") + trimmed(q.value(0))});
            // An open deposit holds "*" in place of a bill number. In the archive the same column
            // holds the bill's number, or is empty for a deposit that went with its tag's release.
            if (trimmed(q.value(2)) != u"*") breach(QStringLiteral("an open deposit has no bill"), {text});
            if (tagFree(trimmed(q.value(1))))
                breach(QStringLiteral("no open deposit sits on a free tag"), {text, tagText(trimmed(q.value(1)))});
        });
        forEachRow(QStringLiteral("SELECT BFid, BFbm, Bfsph FROM TBFXf ORDER BY BFid"), [&](const auto& q) {
            const QString tag = trimmed(q.value(2));
            const QString text = QStringLiteral("TBFXf %1 room %2 tag %3").arg(trimmed(q.value(0)), trimmed(q.value(1)), tag);
            m_depositsAndStays.append({tag, QStringLiteral("TBFXf ") + trimmed(q.value(0))});
            if (tagFree(tag)) breach(QStringLiteral("no open room stay sits on a free tag"), {text, tagText(tag)});
            const QString room = trimmed(q.value(1));
            // Tested before the insert below, which replaces an earlier stay of the same room;
            // checkRooms then compares the room with the last stay read.
            if (m_stays.contains(room))
                breach(QStringLiteral("a room has at most one open stay"), {m_stays.value(room).first, text});
            m_stays.insert(room, {text, tag});
        });
    }

    void checkRooms()
    {
        QHash<QString, QPair<int, QString>> rooms;
        forEachRow(QStringLiteral("SELECT BF_bm, BF_Status, bf_mc FROM BFH ORDER BY BF_bm"), [&](const auto& q) {
            const QString room = trimmed(q.value(0));
            const QString tag = trimmed(q.value(2));
            rooms.insert(room, {q.value(1).toInt(), tag});
            if (q.value(1).toInt() == 6) m_booked << room;
            // Goes from room to tag: bf_mc holds the tag's code, and status 1 means occupied. An
            // empty or unknown code counts as free and is reported as well.
            if (q.value(1).toInt() == 1 && tagFree(tag))
                breach(QStringLiteral("every occupied room is held by a tag in use"),
                       {QStringLiteral("BFH %1 occupied bf_mc %2").arg(room, tag), tagText(tag)});
        });
        for (auto it = m_stays.begin(); it != m_stays.end(); ++it) {
            // Goes the other way, from stay to room. It fails if the room has no row, is not
            // occupied, or names another tag than the stay; an occupied room without a stay is not
            // reported here.
            const auto room = rooms.find(it.key());
            if (room == rooms.end() || room->first != 1 || room->second != it.value().second)
                breach(QStringLiteral("an open stay's room is occupied by the stay's tag"),
                       {it.value().first, room == rooms.end() ? QStringLiteral("BFH %1 missing").arg(it.key())
                                                              : QStringLiteral("BFH %1 status %2 bf_mc %3")
                                                                    .arg(it.key())
                                                                    .arg(room->first)
                                                                    .arg(room->second)});
        }
    }

    // JZYSJE: the unit of the amount due in cents and its direction ("+" up, "-" down, else nearest).
    void readRounding()
    {
        forEachSettledRow(QStringLiteral("SELECT Zmvalue1, Zmvalue FROM xtcs WHERE code = 'JZYSJE'"), [&](const auto& r) {
            const QString digits = trimmed(r.value(0));
            // Any other text gives a unit of one cent, and so does a site without this row,
            // through the member's initial value. The amount due must then equal the unrounded
            // amount exactly.
            m_unit = digits == u"0.0" ? 10 : digits == u"0" ? 100 : 1;
            m_direction = trimmed(r.value(1));
        });
    }

    // Whether due is unrounded rounded by the site's rule: a multiple of the unit within one unit,
    // in the rule's direction; a negative amount is always cut toward zero.
    bool roundedByRule(Money unrounded, Money due) const
    {
        if (m_unit == 1) return due == unrounded;
        const qint64 rest = due.cents() - unrounded.cents();
        // The rest must stay below a whole unit, so an amount that is already round has to be left
        // alone: with a unit of 10 cents, 12.30 may not become 12.40, where the rest is 10.
        if (due.cents() % m_unit != 0 || rest >= m_unit || rest <= -m_unit) return false;
        // The direction is ignored here: -12.34 with a unit of 10 cents must become -12.30, a rest
        // of 4, and -0.04 becomes 0. The second test keeps the result from turning positive.
        if (unrounded < Money()) return rest >= 0 && due <= Money();
        if (m_direction == u"+") return rest >= 0;
        if (m_direction == u"-") return rest <= 0;
        // With a unit of 10 cents, 12.34 passes as 12.30 (rest -4) and fails as 12.40 (rest 6). An
        // exact half passes both ways: 12.35 may be 12.30 or 12.40.
        return 2 * rest <= m_unit && 2 * rest >= -m_unit;
    }

    void checkBills()
    {
        readRounding();
        // All bills are loaded before the deposits and payments, whose rows are looked up in this
        // map; a row that names no bill in it is a breach.
        QMap<QString, Bill> bills;
        forEachSettledRow(QStringLiteral("SELECT Zdh, xfje, yhje, zsje, mlje, ysje, syje, yjje, zdfth FROM Jzzd"), [&](const auto& q) {
            Bill b;
            b.number = trimmed(q.value(0));
            b.consumption = Money::fromVariant(q.value(1));
            b.discount = Money::fromVariant(q.value(2));
            b.gifts = Money::fromVariant(q.value(3));
            b.countCard = Money::fromVariant(q.value(4));
            b.due = Money::fromVariant(q.value(5));
            b.balance = Money::fromVariant(q.value(6));
            b.deposit = Money::fromVariant(q.value(7));
            b.takeout = trimmed(q.value(8)) == TakeoutTag;
            bills.insert(b.number, b);
        });
        QHash<QString, Money> deposits;
        // Archived with no bill: handed back in full and gone with the tag's release.
        std::map<QString, std::pair<Money, QStringList>> released;
        forEachSettledRow(QStringLiteral("SELECT Yfk_Zdh, Yfk_je, Yfk_id, Yfk_Sph, Yfk_Fkfs FROM Jz_BFyfk"), [&](const auto& q) {
            const QString bill = trimmed(q.value(0));
            noMovementBy(trimmed(q.value(4)), QStringLiteral("Jz_BFyfk %1 %2 by %3")
                                                  .arg(trimmed(q.value(2)), Money::fromVariant(q.value(1)).toString(),
                                                       trimmed(q.value(4))));
            if (bill.isEmpty()) {
                // Summed by tag and judged after the whole read, since a deposit and its return
                // are separate rows: 100.00 and -100.00 add up to nothing and pass in whatever
                // order they come.
                auto& [sum, ids] = released[trimmed(q.value(3))];
                sum += Money::fromVariant(q.value(1));
                ids << QStringLiteral("Jz_BFyfk %1 %2").arg(trimmed(q.value(2)), Money::fromVariant(q.value(1)).toString());
                return;
            }
            deposits[bill] += Money::fromVariant(q.value(1));
            if (!bills.contains(bill))
                breach(QStringLiteral("an archived deposit belongs to a bill"),
                       {QStringLiteral("Jz_BFyfk %1 Yfk_Zdh %2").arg(trimmed(q.value(2)), bill)});
        });
        for (const auto& [tag, gone] : released)
            if (!gone.first.isZero())
                breach(QStringLiteral("the deposits archived with their tag's release add up to nothing on each tag"),
                       QStringList{QStringLiteral("tag %1").arg(tag)} + gone.second);
        QHash<QString, QList<Payment>> payments;
        forEachSettledRow(QStringLiteral("SELECT fkZdh, fkcode, fkmc, fkje, Fkkhbh FROM Fkmx"), [&](const auto& q) {
            Payment p{trimmed(q.value(0)), trimmed(q.value(1)), trimmed(q.value(2)), trimmed(q.value(4)),
                      Money::fromVariant(q.value(3))};
            if (!bills.contains(p.bill)) breach(QStringLiteral("a payment row belongs to a bill"), {p.text()});
            if (p.code == MemberCardCode) m_cardPaid[p.member] += p.amount;
            // A count-card row holds a number of uses in its amount column: 2.00 is 200 cents,
            // which gives 2 uses.
            if (p.code == CountCardCode) m_cardUses[p.member] += p.amount.cents() / 100;
            payments[p.bill] << p;
        });
        // Runs on the grouped rows, since what a bill puts on account may be spread over several
        // of them.
        checkPaymentMovements(payments);
        // What the archived lines of each bill add up to: list values rounded once per line, as
        // the bill rounds them, and the charged amounts of the lines that are no gifts.
        // (A take-out rounds its list value once over all its lines and keeps its gifts in the discount.)
        struct Sums {
            Money listed, gifts, charged;
            Money settled;  // the amounts of all the lines, gifts included
            QStringList giftsWithAmounts;
            // Kept unrounded until the sum is complete. Three lines at 0.14 times 0.100 are 1.4
            // cents apiece, 3 cents if rounded line by line, but 4200 in this unit, which rounds
            // to 4 cents.
            __int128 exactList = 0;  // cents x thousandths
        };
        QHash<QString, Sums> sums;
        for (const Line& l : m_archived) {
            Sums& s = sums[l.bill];
            const Money list = l.listPrice * l.quantity;
            s.listed += list;
            s.exactList += __int128(l.listPrice.cents()) * l.quantity.thousandths();
            s.settled += l.amount;
            if (l.gift) {
                // A gift's list value counts in both listed and gifts, as the bill shows it in its
                // total and again among the gifts; its own amount must be zero and is collected
                // for the report if it is not.
                s.gifts += list;
                if (!l.amount.isZero()) s.giftsWithAmounts << l.text();
            } else {
                s.charged += l.amount;
            }
        }
        for (const Bill& b : bills) {
            // A bill without archived lines gets sums of zero, so it must then show a total, gifts
            // and a rounded amount that fit zero. A copy, because the take-out case overwrites two
            // of its figures.
            Sums s = sums.value(b.number);
            if (b.takeout) {
                // Dividing by 1000 takes the thousandths out again and leaves cents.
                s.listed = Money::fromCents(decimal::roundDiv(s.exactList, 1000));
                s.gifts = Money();
            }
            if (b.consumption != s.listed || b.gifts != s.gifts)
                breach(QStringLiteral("a bill's total and gifts are its archived lines' list values"),
                       {b.text(), QStringLiteral("lines: list %1, gifts %2").arg(s.listed.toString(), s.gifts.toString())});
            // Unrounded: the charged amounts of the lines less the count card (a take-out keeps its
            // rounding rest where a checkout keeps the count card).
            const Money unrounded = s.charged - (b.takeout ? Money() : b.countCard);
            const QString from = QStringLiteral("lines charged %1, unrounded %2").arg(s.charged.toString(), unrounded.toString());
            // Taken before the general rounding test so that one wrong amount gives one breach:
            // -12.34 settled as -13.00 is reported here and not as a rounding fault too.
            if (unrounded < Money() && b.due < unrounded)
                breach(QStringLiteral("the rounding never pays out more than the unrounded amount"), {b.text(), from});
            else if (!roundedByRule(unrounded, b.due))
                breach(QStringLiteral("a bill's amount due is its lines' charged amounts rounded by the site's rule"),
                       {b.text(), from});
            // The bill's total less its gifts (and its discount) is what it charged: its settled
            // lines add up to that only while a gift line carries no amount of its own.
            if (s.settled != s.charged)
                breach(QStringLiteral("a settled bill's total less its gifts is the sum of its settled lines"),
                       QStringList{b.text(), QStringLiteral("lines: all %1, charged %2")
                                                 .arg(s.settled.toString(), s.charged.toString())} +
                           s.giftsWithAmounts);
            // A bill with no archived deposits looks up as zero, so its deposit figure must be
            // zero as well.
            if (deposits.value(b.number) != b.deposit)
                breach(QStringLiteral("a bill's deposit is the deposits it archived"),
                       {b.text(), QStringLiteral("Jz_BFyfk sum %1").arg(deposits.value(b.number).toString())});
            checkPayments(b, payments.value(b.number));
        }
        checkOwnRefunds();
    }

    // A bill re-settled after a handover keeps the rows handed over and adds what changed by each
    // method: what it is paid by a method is the sum of that method's rows.
    void checkPayments(const Bill& b, const QList<Payment>& rows)
    {
        Money paid;
        QStringList texts{b.text()};
        std::map<QString, Money> byMethod;
        for (const Payment& p : rows) {
            texts << p.text();
            // Count-card rows hold uses and not money, so adding them would inflate what was paid.
            // At a checkout their worth has already come off through the bill's count-card amount.
            if (p.code == CountCardCode) continue;
            paid += p.amount;
            byMethod[p.method] += p.amount;
        }
        // Asks for the cash total and not for a cash row: cash rows of 50.00 and -50.00 cancel out
        // and count as no cash. The lookup may add an empty cash entry to the map, which the loop
        // below passes over as not negative.
        const bool cashRow = !byMethod[CashMethod].isZero();
        QStringList negative;
        // Judged by method total, so a negative row is fine while its method's sum is not
        // negative. With a balance of -20.00, cash of -20.00 passes but a card at -20.00 does not;
        // with a balance of 0 or more, cash may not be negative either.
        for (const auto& [method, amount] : byMethod)
            if (amount < Money() && (b.balance >= Money() || method != CashMethod))
                negative << QStringLiteral("%1 %2 by %3").arg(b.number, amount.toString(), method);
        // For a balance of 80.00, a voucher-like payment of 100.00 without cash passes, whereas
        // 60.00 by card and 30.00 in cash is a breach, since the 10.00 too much should have been
        // handed back from the cash.
        if (paid < b.balance)
            breach(QStringLiteral("a bill's payment rows cover its balance"),
                   texts + QStringList{QStringLiteral("paid %1").arg(paid.toString())});
        else if (paid > b.balance && cashRow)
            breach(QStringLiteral("only non-cash payments exceed a bill's balance: change comes from cash"),
                   texts + QStringList{QStringLiteral("paid %1").arg(paid.toString())});
        if (!negative.isEmpty())
            breach(QStringLiteral("no payment row is negative unless the balance is, and then only cash"),
                   QStringList{b.text()} + negative);
    }

    // On one bill, a gift line with its own refunds never gives money back.
    void checkOwnRefunds()
    {
        QHash<QString, QHash<QString, QList<const Line*>>> families;  // bill -> original key -> lines
        for (const Line& l : m_archived) {
            const QString of = l.refunded();
            // A refund is filed under the line it refunds and any other line under its own key, so
            // a family is the original with the refunds settled on the same bill.
            families[l.bill][of.isEmpty() ? l.key : of] << &l;
        }
        for (auto bill = families.begin(); bill != families.end(); ++bill)
            for (auto family = bill->begin(); family != bill->end(); ++family) {
                bool gift = false;
                Money net;
                for (const Line* l : family.value()) {
                    // Only the original can mark the family as a gift. A refund settled on another
                    // bill than its line forms a family without the original there, and this rule
                    // does not apply to it.
                    gift = gift || (l->key == family.key() && l->gift);
                    net += l->amount;
                }
                // A gift at 0.00 with a refund of -38.00 nets -38.00 and is reported; a refund of
                // 0.00 passes.
                if (gift && net < Money())
                    breach(QStringLiteral("no bill is negative through a gift: a gift line and its refunds on one bill "
                                          "never give money back"),
                           texts(family.value()));
            }
    }

    // What a payment by each listed method moves besides its row: 'v' a card's stored value, 'u' a
    // use of the count card, 'a' the customer's account; on account is known by its name unlisted.
    void readMethods()
    {
        forEachRow(QStringLiteral("SELECT Fkfsmc, hyk, ck FROM Fkfs"), [&](const auto& q) {
            // The card columns win over the name, and a method with neither is judged by its name.
            // A 0 is stored for a method that moves nothing.
            m_moves.insert(trimmed(q.value(0)), q.value(1).toInt() == 1 ? 'v' : q.value(2).toInt() == 1 ? 'u' : moveByName(trimmed(q.value(0))));
        });
    }
    static char moveByName(const QString& method) { return method == OnAccountMethod || method == OnAccountSlot ? 'a' : 0; }
    // Asks contains first, since a stored 0 is an answer of its own and must not be taken for a
    // method missing from the table.
    char moveOf(const QString& method) const { return m_moves.contains(method) ? m_moves.value(method) : moveByName(method); }

    // A deposit or a top-up moves nothing but the drawer's money: none is by a method that moves a balance.
    void noMovementBy(const QString& method, const QString& row)
    {
        if (moveOf(method) != 0) breach(MovementRule, {row});
    }

    // A payment by a method that moves a balance moves it: a card's row is the card's (its code and
    // member, which its ledger then holds), and what a bill puts on account is its customer's charge.
    void checkPaymentMovements(const QHash<QString, QList<Payment>>& payments)
    {
        // Only ledger rows of this one kind count as a bill's charges; checkAgreementCustomers
        // adds up the ledger rows of all kinds.
        QHash<QString, Money> charged;
        forEachSettledRow(QStringLiteral("SELECT FKlszdh, FKlsgdje FROM Cus_FKls WHERE FKlslx = '挂单'"), [&](const auto& q) {
            charged[trimmed(q.value(0))] += Money::fromVariant(q.value(1));
        });
        for (auto bill = payments.begin(); bill != payments.end(); ++bill) {
            Money onAccount;
            QStringList onAccountRows;
            for (const Payment& p : bill.value()) {
                const char move = moveOf(p.method);
                // The ledgers in checkMembers are added up by the row's code and member. A card
                // payment with another code or no member would be missing from its card's sum, so
                // it is caught here at the payment itself.
                if ((move == 'v' && (p.code != MemberCardCode || p.member.isEmpty())) ||
                    (move == 'u' && (p.code != CountCardCode || p.member.isEmpty())))
                    breach(MovementRule, {p.text() + QStringLiteral(" member '%1'").arg(p.member)});
                if (move != 'a') continue;
                onAccount += p.amount;
                onAccountRows << p.text();
            }
            // Compared for a bill without on-account rows too, where the sum is zero: a charge in
            // the ledger that no payment row explains is a breach as well.
            if (onAccount != charged.value(bill.key()))
                breach(MovementRule, onAccountRows + QStringList{QStringLiteral("Cus_FKls 挂单 of %1: %2")
                                                                     .arg(bill.key(), charged.value(bill.key()).toString())});
        }
    }

    void checkMembers()
    {
        // Top-ups are summed by card before the cards are read, so the last statement can judge
        // each card in one pass. A card without ledger rows looks up as zero.
        QHash<QString, Money> ledger;
        QHash<QString, qint64> usesBought;
        forEachSettledRow(QStringLiteral("SELECT CzHyId, Czczje, czcs, Czfs, Czdh FROM hycz"), [&](const auto& q) {
            ledger[trimmed(q.value(0))] += Money::fromVariant(q.value(1));
            usesBought[trimmed(q.value(0))] += q.value(2).toLongLong();
            noMovementBy(trimmed(q.value(3)), QStringLiteral("hycz %1 %2 by %3")
                                                  .arg(trimmed(q.value(4)), Money::fromVariant(q.value(1)).toString(),
                                                       trimmed(q.value(3))));
        });
        QHash<QString, Quantity> points;
        forEachSettledRow(QStringLiteral("SELECT Hyid, zdjf FROM jfmx"), [&](const auto& q) {
            points[trimmed(q.value(0))] = points.value(trimmed(q.value(0))) + Quantity::fromVariant(q.value(1));
        });
        forEachSettledRow(QStringLiteral("SELECT Id, hybh, czje, Kcsje, dqjf, xfcs, cscs FROM hy ORDER BY Id"), [&](const auto& q) {
            const QString id = trimmed(q.value(0));
            // Rows with this number are left out of the balance, uses and points rules alike.
            if (trimmed(q.value(1)) == u"NOCARD") return;
            const Money balance = Money::fromVariant(q.value(2));
            // An opening balance of 100.00 with top-ups of 200.00 and card payments of 80.00 must
            // leave 220.00. The payments come from m_cardPaid, which checkBills filled from the
            // payment rows.
            const Money expected = Money::fromVariant(q.value(3)) + ledger.value(id) - m_cardPaid.value(id);
            if (balance != expected)
                breach(QStringLiteral("a member card's balance equals its ledger"),
                       {QStringLiteral("hy %1 czje %2, opening + top-ups - card payments = %3")
                            .arg(id, balance.toString(), expected.toString())});
            const qint64 uses = q.value(5).toLongLong();
            // The same sum in whole uses: 2 at the opening, 10 bought and 3 paid leave 9.
            const qint64 expectedUses = q.value(6).toLongLong() + usesBought.value(id) - m_cardUses.value(id);
            if (uses != expectedUses)
                breach(QStringLiteral("a count card's uses equal its ledger"),
                       {QStringLiteral("hy %1 xfcs %2, opening + uses bought - uses paid = %3").arg(id).arg(uses).arg(expectedUses)});
            const Quantity held = Quantity::fromVariant(q.value(4));
            if (held != points.value(id))
                breach(QStringLiteral("a member card's points equal its points ledger"),
                       {QStringLiteral("hy %1 dqjf %2, jfmx sum %3")
                            .arg(id, held.toString(), points.value(id).toString())});
        });
    }

    // A booked room is held by a valid booking.
    void checkBookedRooms()
    {
        // Only bookings with status 0 count as valid. A room left at status 6 after its last such
        // booking is gone is therefore reported.
        QSet<QString> held;
        forEachRow(QStringLiteral("SELECT r.BFYDRbm FROM BFYDRoom r JOIN BFYD b ON b.YDid = r.BFYDRid WHERE b.YDStatus = 0"),
                   [&](const auto& q) { held.insert(trimmed(q.value(0))); });
        for (const QString& room : m_booked)
            if (!held.contains(room))
                breach(QStringLiteral("a booked room is held by a valid booking"), {QStringLiteral("BFH %1 status 6").arg(room)});
    }

    // What an agreement customer owes is the sum of his ledger: charges less payments.
    void checkAgreementCustomers()
    {
        // Covers the whole ledger whatever the kind of row, so each amount counts with the sign it
        // is stored with. A customer without ledger rows must owe zero.
        QHash<QString, Money> ledger;
        forEachSettledRow(QStringLiteral("SELECT FKlsCode, FKlsgdje FROM Cus_FKls"),
                   [&](const auto& q) { ledger[trimmed(q.value(0))] += Money::fromVariant(q.value(1)); });
        forEachSettledRow(QStringLiteral("SELECT CusCode, cusje FROM Cus_Gz ORDER BY CusCode"), [&](const auto& q) {
            const QString code = trimmed(q.value(0));
            const Money owed = Money::fromVariant(q.value(1));
            if (owed != ledger.value(code))
                breach(QStringLiteral("an agreement customer owes the sum of his ledger"),
                       {QStringLiteral("Cus_Gz %1 cusje %2, Cus_FKls sum %3")
                            .arg(code, owed.toString(), ledger.value(code).toString())});
        });
    }

    // A tag the back office stopped (also while locked) is no guest's: nothing open sits on it.
    void checkStoppedTags()
    {
        // A stopped tag has state 4 and is not free, so the rules about free tags let it pass;
        // lines, deposits and stays on it need this check of their own.
        QSet<QString> stopped;
        for (auto it = m_tags.begin(); it != m_tags.end(); ++it)
            if (it->stopped()) stopped.insert(it.key());
        if (stopped.isEmpty()) return;
        const QString rule = QStringLiteral("a stopped tag carries nothing");
        for (const Line& l : m_open)
            if (stopped.contains(l.tag)) breach(rule, {l.text(), tagText(l.tag)});
        for (const auto& [tag, row] : m_depositsAndStays)
            if (stopped.contains(tag)) breach(rule, {row, tagText(tag)});
    }

    TFdm& m_fdm;
    SiteInvariants::Kept* m_kept;  // none: every row is read
    QHash<QString, Tag> m_tags;
    // Several checks hold pointers to lines in these lists, so nothing may be added once readLines
    // is done.
    QList<Line> m_open, m_archived;
    QHash<QString, QPair<QString, QString>> m_stays;  // room -> (text, tag)
    QList<std::pair<QString, QString>> m_depositsAndStays;  // open deposits and stays: (tag, row)
    QStringList m_booked;  // rooms booked (status 6), in order
    QHash<QString, char> m_moves;  // method -> what a payment by it moves (readMethods)
    // Amounts paid with a stored-value card, by member; complete once checkBills has read the
    // payment rows.
    QHash<QString, Money> m_cardPaid;
    QHash<QString, qint64> m_cardUses;  // count-card uses paid, by member
    qint64 m_unit = 1;  // of the amount due, in cents
    QString m_direction;
    std::map<QString, QStringList> m_breaches;
};

}  // namespace

// With wholeEvery at 0 or below nothing is kept, and each check reads every row.
SiteInvariants::SiteInvariants(TFdm& fdm, int wholeEvery)
    : m_fdm(fdm), m_wholeEvery(wholeEvery), m_kept(wholeEvery > 0 ? std::make_unique<Kept>() : nullptr)
{
}

// Defined here because the unique_ptr needs the full type of Kept to destroy it, and that type is
// known only in this file.
SiteInvariants::~SiteInvariants() = default;

QList<SiteBreach> SiteInvariants::Check(TFdm& through)
{
    if (!m_kept) return Checker(through, nullptr).run();
    // The sums are taken before the rows. If a change lands between the two, the next check sees
    // other sums and reads the rows again.
    const QString sums = settledSums(through);
    // The first check has no rows yet and so counts as changed, whatever the sums say.
    if (sums != m_kept->sums || m_kept->rows.isEmpty()) m_settledRead = SettledRead::Changed;
    else if (++m_kept->checksSinceRead >= m_wholeEvery) m_settledRead = SettledRead::ByTurn;
    else m_settledRead = SettledRead::Kept;
    // Emptied before the check, which fills it again as its statements run; rows left from the
    // earlier read would otherwise be used under the new sums.
    if (m_settledRead != SettledRead::Kept) *m_kept = Kept{sums, {}, {}, 0};
    return Checker(through, m_kept.get()).run();
}

QString SiteInvariants::Describe(const QList<SiteBreach>& breaches)
{
    QStringList out;
    for (const SiteBreach& b : breaches) {
        out << QStringLiteral("broken: %1").arg(b.rule);
        for (const QString& row : b.rows) out << QStringLiteral("    ") + row;
    }
    return out.join(u'\n');
}

::testing::AssertionResult SiteHolds(TFdm& fdm)
{
    const QList<SiteBreach> breaches = SiteInvariants(fdm).Check();
    if (breaches.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << SiteInvariants::Describe(breaches).toStdString();
}
