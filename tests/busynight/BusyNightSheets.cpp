#include "BusyNightSteps.h"
#include "data/Fdm.h"
#include "handover/HandoverSheet.h"
#include "handover/ShiftHandover.h"
#include <QSqlQuery>
#include <map>

// The handover sheets: each as printed at its handover against the night's own sums of the rows it
// stamped, and printed again later: a sheet once handed over never changes, its reprint is its print.

using namespace night;

namespace {

qint64 centsOf(const QVariant& v) { return Money::fromVariant(v).cents(); }
QString money(qint64 cents) { return Money::fromCents(cents).toString(); }

// A sheet's money and cards as text, one figure a line, the same whoever adds them up.
struct SheetSums {
    qint64 received = 0, bonus = 0, withdrawn = 0;
    std::map<QString, std::pair<qint64, qint64>> payments;  // method -> count card, other
    std::map<QString, std::pair<qint64, qint64>> deposits;  // method -> taken, given back
    std::map<QString, int> cards;                            // "CZ level" -> cards issued

    QString text() const
    {
        QStringList lines{QStringLiteral("top-ups received %1, bonus %2; withdrawn %3").arg(money(received), money(bonus), money(withdrawn))};
        for (const auto& [method, sums] : payments)
            lines << QStringLiteral("paid by %1: count card %2, other %3").arg(method, money(sums.first), money(sums.second));
        for (const auto& [method, sums] : deposits)
            lines << QStringLiteral("deposits by %1: taken %2, given back %3").arg(method, money(sums.first), money(sums.second));
        for (const auto& [level, count] : cards) lines << QStringLiteral("cards %1: %2").arg(level).arg(count);
        return lines.join(QStringLiteral("\n        "));
    }
};

SheetSums sumsOf(const ShiftReport& sheet)
{
    SheetSums s;
    s.received = sheet.topUpReceived.cents();
    s.bonus = sheet.topUpBonus.cents();
    s.withdrawn = sheet.withdrawn.cents();
    for (const PaymentTotal& p : sheet.payments) s.payments[p.method] = {p.countCard.cents(), p.other.cents()};
    for (const DepositTotal& d : sheet.deposits) s.deposits[d.method] = {d.taken.cents(), d.givenBack.cents()};
    for (const NamedCount& c : sheet.valueCardMembers) s.cards[QStringLiteral("CZ ") + c.name] = c.count;
    for (const NamedCount& c : sheet.discountCardMembers) s.cards[QStringLiteral("ZK ") + c.name] = c.count;
    return s;
}

// The night's own sums of the rows each handover stamped, by its number: top-ups apart from
// withdrawals (money paid out of a card, received below zero), payments by method (a count card's
// method apart), deposits taken and handed back by method, each positive, and the cards issued by
// kind and level. Every stamped row is read once, whatever the number of sheets.
std::map<QString, SheetSums> ownSums(TFdm& fdm)
{
    std::map<QString, SheetSums> sheets;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Czjbbc, Czssje, Czczje FROM hycz WHERE Czjbbc <> '*'"));
    while (q.next()) {
        SheetSums& s = sheets[trimmed(q.value(0))];
        const qint64 received = centsOf(q.value(1));
        if (received < 0) {
            s.withdrawn -= received;
        } else {
            s.received += received;
            s.bonus += centsOf(q.value(2)) - received;
        }
    }
    QSet<QString> countCards;
    q = fdm.Run(QStringLiteral("SELECT Fkfsmc FROM Fkfs WHERE ck = 1"));
    while (q.next()) countCards.insert(trimmed(q.value(0)));
    q = fdm.Run(QStringLiteral("SELECT jbbc, fkmc, fkje FROM Fkmx WHERE jbbc <> '*'"));
    while (q.next()) {
        auto& [countCard, other] = sheets[trimmed(q.value(0))].payments[trimmed(q.value(1))];
        (countCards.contains(trimmed(q.value(1))) ? countCard : other) += centsOf(q.value(2));
    }
    for (const char* table : {"BFYfk", "Jz_BFyfk"}) {
        q = fdm.Run(QStringLiteral("SELECT Yfk_jbbc, Yfk_Fkfs, Yfk_je FROM %1 WHERE Yfk_jbbc <> '*'").arg(QLatin1String(table)));
        while (q.next()) {
            auto& [taken, givenBack] = sheets[trimmed(q.value(0))].deposits[trimmed(q.value(1))];
            const qint64 amount = centsOf(q.value(2));
            (amount < 0 ? givenBack : taken) += amount < 0 ? -amount : amount;
        }
    }
    q = fdm.Run(QStringLiteral("SELECT h.jbbc, h.hyfl, z.zkfsmc FROM hy h JOIN zkfs z ON z.zkfsbm = h.hydj "
                               "WHERE h.jbbc <> '*' AND z.djLb = 'VIP' AND h.hyfl IN ('CZ', 'ZK')"));
    while (q.next()) ++sheets[trimmed(q.value(0))].cards[trimmed(q.value(1)) + u' ' + trimmed(q.value(2))];
    return sheets;
}

}  // namespace

QStringList BusyNight::checkSheet(Station& s, const QString& number, const QDateTime& start, const QDateTime& end)
{
    ShiftHandover shift(s.fdm, s.op, QStringLiteral("01"));
    const QString printed = sumsOf(shift.Report(ShiftMode::HandOver, start, end, s.op, number)).text();
    m_sheets[number] = printed;
    const QString own = ownSums(m_a.fdm)[number].text();
    if (printed == own) return {};
    return {QStringLiteral("broken: a handover sheet prints the sums of the rows it handed over (%1)\n    printed:\n        %2\n"
                           "    its rows:\n        %3")
                .arg(number, printed, own)};
}

QStringList BusyNight::checkSheetsKept()
{
    if (m_sheets.empty()) return {};
    std::map<QString, SheetSums> own = ownSums(m_a.fdm);
    QStringList changed;
    for (const auto& [number, printed] : m_sheets) {
        const QString now = own[number].text();
        if (now != printed)
            changed << QStringLiteral("%1 printed:\n        %2\n    its rows now:\n        %3").arg(number, printed, now);
    }
    if (changed.isEmpty()) return {};
    return {QStringLiteral("broken: a sheet once handed over never changes: the rows it handed over keep its sums\n    %1")
                .arg(changed.join(QStringLiteral("\n    ")))};
}

QString night::reprintedSheet(TFdm& fdm, const QString& number)
{
    return sumsOf(HandedOverFigures(fdm, ShiftMode::Reprint, HandoverRecord{number, {}, {}, {}})).text();
}

QStringList BusyNight::checkReprints()
{
    QStringList changed;
    for (const auto& [number, printed] : m_sheets) {
        const QString reprint = reprintedSheet(m_a.fdm, number);
        if (reprint != printed)
            changed << QStringLiteral("%1 printed:\n        %2\n    reprinted:\n        %3").arg(number, printed, reprint);
    }
    if (changed.isEmpty()) return {};
    return {QStringLiteral("broken: a sheet once handed over never changes: its reprint is its print\n    %1")
                .arg(changed.join(QStringLiteral("\n    ")))};
}
