#pragma once
#include "data/Fdm.h"
#include "data/PasswordHash.h"
#include <optional>

// Adds an operator; with rights, also his UserQx row with those flags on.
inline void AddOperator(TFdm& fdm, const QString& code, const QString& password,
                        std::optional<QStringList> rights = QStringList{},
                        const QString& state = QStringLiteral("可用"))
{
    fdm.Run(QStringLiteral("INSERT INTO Users (user_bh, user_mc, user_ztmc, user_pass) VALUES (?, ?, ?, ?)"),
            {code, QStringLiteral("员工") + code, state, HashPassword(password)});
    if (!rights) return;
    fdm.Run(QStringLiteral("INSERT INTO UserQx (Usercode) VALUES (?)"), {code});
    // A right the table does not know fails the statement.
    for (const QString& right : *rights)
        fdm.Run(QStringLiteral("UPDATE UserQx SET %1 = 1 WHERE Usercode = ?").arg(right), {code});
}
