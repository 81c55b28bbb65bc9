/*
 * Compares the card and account balances read from the site with the model kept in m_balances.
 * Both are maps from a balance's name to a whole number, so one comparison serves cents and uses
 * alike. The moves of an accepted step are added to the model first, then each name known to
 * either side is compared, one missing on a side counting as 0.
 */
#include "BusyNightSteps.h"
#include "data/Fdm.h"
#include <QSqlQuery>

// The night's model of every balance a payment can move: a member card's stored value and uses, an
// agreement customer's account. It starts from the site and moves only by what the steps paid.

using namespace night;

std::map<QString, qint64> BusyNight::readBalances(TFdm& fdm)
{
    std::map<QString, qint64> balances;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Id, czje, xfcs FROM hy WHERE hybh <> 'NOCARD'"));
    while (q.next()) {
        balances[cardBalance(trimmed(q.value(0)))] = Money::fromVariant(q.value(1)).cents();
        balances[cardUses(trimmed(q.value(0)))] = q.value(2).toLongLong();
    }
    q = fdm.Run(QStringLiteral("SELECT CusCode, cusje FROM Cus_Gz"));
    while (q.next()) balances[account(trimmed(q.value(0)))] = Money::fromVariant(q.value(1)).cents();
    return balances;
}

QStringList BusyNight::checkBalances(const StepOutcome& outcome)
{
    // A step may fill its moves before it knows how it ended, as settleBuilt does; those of a
    // refused step are dropped here.
    if (m_result == Result::Accepted)
        for (const auto& [balance, moved] : outcome.moves) m_balances[balance] += moved;
    const std::map<QString, qint64> site = readBalances(m_a.fdm);
    QStringList wrong;
    std::set<QString> every;
    for (const auto& [balance, value] : site) every.insert(balance);
    for (const auto& [balance, value] : m_balances) every.insert(balance);
    for (const QString& balance : every) {
        const auto has = site.find(balance);
        const auto model = m_balances.find(balance);
        const qint64 siteValue = has == site.end() ? 0 : has->second;
        const qint64 modelValue = model == m_balances.end() ? 0 : model->second;
        if (siteValue != modelValue)
            wrong << QStringLiteral("%1: the site %2, the night's own sums %3").arg(balance).arg(siteValue).arg(modelValue);
    }
    // The model takes over what was read, so a wrong balance is told once, after the step that
    // caused it.
    m_balances = site;
    if (wrong.isEmpty()) return {};
    return {QStringLiteral("broken: a balance moves only by what the steps paid with it (card cents, uses, account "
                           "cents)\n    %1")
                .arg(wrong.join(QStringLiteral("\n    ")))};
}
