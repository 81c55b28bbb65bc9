/*
 * Creates, copies and drops databases on the PostgreSQL server that the QOL_TEST_PG variables
 * name. The public helpers build one statement each and pass it to adminExec, which keeps a single
 * named connection and reuses it between calls. The settings are read from the environment afresh
 * each time, so a changed variable counts from the next call.
 */
#include "support/TestPostgres.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

bool TestPostgres::configured() { return qEnvironmentVariableIsSet("QOL_TEST_PG_HOST"); }

DbSettings TestPostgres::settings(const QString& database)
{
    DbSettings s;
    s.kind = DbKind::Postgres;
    s.server = qEnvironmentVariable("QOL_TEST_PG_HOST");
    s.port = qEnvironmentVariable("QOL_TEST_PG_PORT", "5432").toInt();
    s.user = qEnvironmentVariable("QOL_TEST_PG_USER", "postgres");
    s.password = qEnvironmentVariable("QOL_TEST_PG_PASSWORD");
    s.database = database;
    return s;
}

bool TestPostgres::adminExec(const QString& sql, QString* error)
{
    const DbSettings a = settings();
    const QString name = QStringLiteral("test-admin");
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    // A test that points the tests at a server of its own (PrivatePostgres) moves this connection too.
    if (db.isOpen() && (db.hostName() != a.server || db.port() != a.port)) db.close();
    // Connection settings take effect only when a connection is opened, which is why one open to
    // another host or port has to be closed first.
    db.setHostName(a.server);
    db.setPort(a.port);
    db.setUserName(a.user);
    db.setPassword(a.password);
    db.setDatabaseName(a.database);
    if (!db.isOpen() && !db.open()) {
        if (error) *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    if (q.exec(sql)) return true;
    if (error) *error = q.lastError().text();
    return false;
}

QString TestPostgres::createDatabase(const QString& prefix, QString* error)
{
    // The name goes into the statement unquoted, so PostgreSQL folds capitals: a prefix must be
    // lower case and start with a letter for the returned name to match the database.
    const QString name = prefix + QUuid::createUuid().toString(QUuid::Id128).left(20);
    return adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name), error) ? name : QString();
}

QString TestPostgres::copyDatabase(const QString& from, QString* error)
{
    const QString name = QStringLiteral("copy") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    return adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, from), error) ? name : QString();
}

void TestPostgres::dropDatabase(const QString& name)
{
    // FORCE ends sessions still connected to the database, which would otherwise make the drop
    // fail.
    adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}
