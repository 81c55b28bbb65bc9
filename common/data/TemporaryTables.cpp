#include "TemporaryTables.h"
#include "Fdm.h"
#include <QCryptographicHash>

QString TemporaryTables::ScratchTableName(const QString& operatorCode)
{
    // Table names ignore letter case, so a capital is marked by "_" before it; "_" itself is
    // doubled and any other character is "_" + its decimal code point + "_". No two operator
    // codes give names that the database would take for one.
    QString name = QStringLiteral("Ls");
    for (const QChar c : operatorCode.trimmed()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) name += c;
        else if (c >= u'A' && c <= u'Z') name += u'_' + QString(c);
        else if (c == u'_') name += QStringLiteral("__");
        else name += QStringLiteral("_%1_").arg(c.unicode());
    }
    // Longer than a table name may be (PostgreSQL's limit, 63): the code's digest stands in. No
    // code gives "_0_" of its own (its character 0), so it cannot meet a name spelled out.
    if (name.size() > 63)
        name = QStringLiteral("Ls_0_") +
               QString::fromLatin1(QCryptographicHash::hash(operatorCode.trimmed().toUtf8(), QCryptographicHash::Sha256).toHex().left(56));
    return name;
}

void TemporaryTables::create(const QString& name, const QString& columnDefinitions)
{
    if (!TFdm::IsSafeIdentifier(name)) throw DbError(TFdm::tr("无效的表名：%1").arg(name));
    // Forgotten first: should the drop or the create fail, the table is made again next time.
    m_tables.remove(name);
    m_tablesOfTx.remove(name);
    m_fdm.Run(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_fdm.Dialect().temporaryTable(name)));
    m_fdm.Run(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(name, columnDefinitions));
    note(name, columnDefinitions);
}

void TemporaryTables::keep(const QString& name, const QString& columnDefinitions)
{
    if (m_tables.contains(name) || m_tablesOfTx.contains(name)) return;
    if (!TFdm::IsSafeIdentifier(name)) throw DbError(TFdm::tr("无效的表名：%1").arg(name));
    m_fdm.Run(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2)").arg(name, columnDefinitions));
    note(name, columnDefinitions);
}

bool TemporaryTables::has(const QString& name, const QString& columnDefinitions) const
{
    const auto made = m_tablesOfTx.constFind(name);
    if (made != m_tablesOfTx.cend()) return *made == columnDefinitions;
    const auto kept = m_tables.constFind(name);
    return kept != m_tables.cend() && *kept == columnDefinitions;
}

void TemporaryTables::refillOnNewLink(const QString& name, const QString& columnDefinitions,
                                      const QList<ScratchStatement>& fill)
{
    if (!m_fdm.InTransaction()) return;  // no change whose answer a lost link could take
    if (!TFdm::IsSafeIdentifier(name)) throw DbError(TFdm::tr("无效的表名：%1").arg(name));
    m_refills.removeIf([&](const Refill& r) { return r.name == name; });
    m_refills.append({name, columnDefinitions, fill});
}

void TemporaryTables::refillAfterLostCommit()
{
    const QList<Refill> refills = std::exchange(m_refills, {});
    for (const Refill& refill : refills) {
        try {
            create(refill.name, refill.columnDefinitions);
            for (const ScratchStatement& statement : refill.fill) m_fdm.Run(statement.sql, statement.params);
        } catch (const DbError& e) {
            qWarning("database: the scratch table %s on the new link: %s", qPrintable(refill.name), qPrintable(e.detail()));
        }
    }
}

void TemporaryTables::note(const QString& name, const QString& columnDefinitions)
{
    (m_fdm.InTransaction() ? m_tablesOfTx : m_tables).insert(name, columnDefinitions);
}

// A rollback takes the tables its transaction made with it, and brings back those it dropped, on
// both databases.
void TemporaryTables::settle(bool committed)
{
    if (committed) m_tables.insert(m_tablesOfTx);
    m_tablesOfTx.clear();
}

void TemporaryTables::forget()
{
    m_tables.clear();
    m_tablesOfTx.clear();
}
