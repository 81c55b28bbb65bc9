#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

class TFdm;

// One statement of a scratch table's filling: text and the values of its "?" marks.
struct ScratchStatement {
    QString sql;
    QVariantList params;
};

// The temporary tables of the data module's connection: the scratch tables an action fills for
// what it prints after, and the tables a service keeps for the connection's life. They end with
// the connection; the record here tells which are there without asking the database, and how a
// change's scratch table is written again when the link its COMMIT went out on was lost.
class TemporaryTables {
public:
    explicit TemporaryTables(TFdm& fdm) : m_fdm(fdm) {}

    // "Ls" + operator code, spelt so that two operator codes never name one table and no
    // operator code can change the SQL it is used in (see TFdm::ScratchTableName).
    static QString ScratchTableName(const QString& operatorCode);
    // Makes the table anew, empty. Throws DbError.
    void create(const QString& name, const QString& columnDefinitions);
    // Makes the table the first time it is asked for on the connection. Throws DbError.
    void keep(const QString& name, const QString& columnDefinitions);
    bool has(const QString& name, const QString& columnDefinitions) const;

    // Within a change: how its scratch table is made again (empty, then filled by the
    // statements from committed rows) when the change is found committed after its link was
    // lost at the COMMIT. The last word for a table stands.
    void refillOnNewLink(const QString& name, const QString& columnDefinitions, const QList<ScratchStatement>& fill);
    // A try of a change begins: what an earlier try asked for is void.
    void tryBegins() { m_refills.clear(); }
    // The change was found committed on a new link: its scratch tables are made again. A
    // failure is logged; the change stands whatever comes of it.
    void refillAfterLostCommit();

    // The transaction running has ended, committed or not.
    void settle(bool committed);
    // The connection ended: its tables with it.
    void forget();

private:
    void note(const QString& name, const QString& columnDefinitions);
    TFdm& m_fdm;
    // The tables made on this connection, by name, with their column definitions; those the
    // transaction running made or made anew count from its commit. A table made anew is
    // forgotten before its drop: should that transaction be rolled back, the old table the
    // database brings back is not known here, and is made again when next asked for.
    QHash<QString, QString> m_tables;
    QHash<QString, QString> m_tablesOfTx;
    struct Refill {
        QString name;
        QString columnDefinitions;
        QList<ScratchStatement> fill;
    };
    QList<Refill> m_refills;  // the running change's, in the order asked
};
