#pragma once
#include "data/Fdm.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "support/DbFixture.h"

// A catalogue service test: an operator holding every right on a database of its own.
class CatalogueTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        login.OperatorCode = QStringLiteral("1001");
        for (const QString& right : OperatorRights::Columns()) *login.OperatorRights.Flag(right) = true;
    }

    QVariant Value(const QString& sql, const SqlParams& params = {}) { return fdm->Scalar(sql, params); }
    int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"), const SqlParams& params = {})
    {
        return fdm->Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where), params).toInt();
    }
    int LogRows(const QString& text, const QString& category)
    {
        return Count(QStringLiteral("xtrz"), QStringLiteral("xtrz_nr = ? AND xtrz_lb = ?"), {text, category});
    }
    // Makes the next log write fail, so that a change that logs must roll back whole.
    void BreakTheLog() { fdm->Run(QStringLiteral("DROP TABLE xtrz")); }

    LoginState login;
};
