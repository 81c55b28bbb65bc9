/*
 * Sends a statement outside a transaction to the runner, which must be set, and raises its failure
 * through the data module.
 */
#include "StatementRunner.h"
#include "Fdm.h"

void StatementRunnerHook::set(StatementRunner* runner)
{
    m_runner = runner;
    if (!runner) m_handedBack.clear();
}

bool StatementRunnerHook::ranElsewhere(const QString& sql, const QVariantList& params, QSqlQuery& query)
{
    // A transaction's statements must stay on the connection that holds it.
    if (m_fdm.InTransaction()) return false;
    m_fdm.m_link.ensure();
    m_fdm.refuseIfClosed();
    QVariantList bound;
    bound.reserve(params.size());
    for (const QVariant& v : params) bound.append(m_fdm.Dialect().toSql(v));
    if (!m_runner->Run(sql, bound, query)) return false;
    if (!query.isActive()) m_fdm.throwFailed(query, sql);
    return true;
}
