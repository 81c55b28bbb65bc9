/*
 * Runs a change as one transaction and reports it as a TagChange, telling a refusal from a
 * database error by whether m_refusal holds a text.
 */
#include "TagChange.h"
#include "data/Fdm.h"

TagChange TagChangeRun::operator()(const std::function<void()>& work)
{
    m_refusal.clear();
    m_stale = false;
    const TxResult tx = m_fdm.Transaction(work);
    TagChange result;
    result.ok = tx.ok;
    if (!tx.ok) {
        result.stale = m_stale;
        result.message = m_refusal.isEmpty() ? tx.failureText(m_failedText) : m_refusal;
        if (m_refusal.isEmpty()) result.error = tx.error;
    }
    return result;
}

void TagChangeRun::refuse(const QString& text)
{
    m_refusal = text;
    throw DbError(text);
}

void TagChangeRun::refuseStale(const QString& text)
{
    // Set first, because refuse() throws and does not come back.
    m_stale = true;
    refuse(text);
}
