#pragma once
#include "data/Fdm.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "support/DbFixture.h"
#include <QSqlQuery>
#include <QSqlRecord>

// A settings service on a database of its own, called by "Admin" with all rights.
class SettingsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        who.OperatorCode = QStringLiteral("Admin");
        for (const QString& column : OperatorRights::Columns()) *who.OperatorRights.Flag(column) = true;
    }

    int Count(const QString& sql, const SqlParams& params = {})
    {
        return fdm->Scalar(sql, params).toInt();
    }
    int LogRows(const QString& text, const QString& category)
    {
        return Count(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_nr = ? AND xtrz_lb = ?"), {text, category});
    }
    // Every row of the statement, its columns joined by "|", rows in the statement's order.
    QStringList Rows(const QString& sql, const SqlParams& params = {})
    {
        QSqlQuery q = fdm->Run(sql, params);
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString().trimmed();
            rows << values.join(u'|');
        }
        return rows;
    }
    // Makes the database refuse a statement on the table ("INSERT", "UPDATE" or "DELETE"),
    // for the rows the condition (on NEW or OLD; empty = all) picks.
    void RefuseOn(const QString& statement, const QString& table, const QString& condition = QString())
    {
        static int n = 0;
        const QString name = QStringLiteral("refuse_%1").arg(++n);
        const QString when = condition.isEmpty() ? QString() : QStringLiteral(" WHEN (%1)").arg(condition);
        if (kind() == DbKind::Postgres) {
            fdm->Run(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS "
                                    "'BEGIN RAISE EXCEPTION ''blocked''; END' LANGUAGE plpgsql").arg(name));
            fdm->Run(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW%4 EXECUTE FUNCTION %1()")
                         .arg(name, statement, table, when));
        } else {
            fdm->Run(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW%4 "
                                    "BEGIN SELECT RAISE(ABORT, 'blocked'); END").arg(name, statement, table, when));
        }
    }

    LoginState who;
};
