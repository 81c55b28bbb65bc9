#pragma once
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class TFdm;

// Runs the statements of TFdm's Run, Scalar and RunKept in its stead while it is set (a
// report's, on a connection of its own off the window's thread).
class StatementRunner {
public:
    virtual ~StatementRunner() = default;
    // False leaves the statement to the data module's own connection. Else query is active over
    // the statement's rows, or inactive with the error.
    virtual bool Run(const QString& sql, const QVariantList& boundValues, QSqlQuery& query) = 0;
};

// The data module's hook for a StatementRunner: outside a transaction its statements go to the
// runner while one is set.
class StatementRunnerHook {
public:
    explicit StatementRunnerHook(TFdm& fdm) : m_fdm(fdm) {}
    bool isSet() const { return m_runner != nullptr; }
    void set(StatementRunner* runner);
    // True when the runner ran the statement into query (throws DbError when it failed there);
    // false leaves it to the data module's connection.
    bool ranElsewhere(const QString& sql, const QVariantList& params, QSqlQuery& query);
    // RunKept's rows from the runner, kept until the next RunKept of the same statement.
    QSqlQuery& handedBack(const QString& sql) { return m_handedBack[sql]; }

private:
    TFdm& m_fdm;
    StatementRunner* m_runner = nullptr;
    QHash<QString, QSqlQuery> m_handedBack;
};
