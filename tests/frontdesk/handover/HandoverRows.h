/*
 * Writes the rows of a shift straight into the tables, so that handover tests need not run the
 * windows that book them. Booked rows start with the mark '*', meaning no handover has taken them;
 * HandedOver replaces it with a number, and Mark and OpenMarks read it back.
 */
#pragma once
#include "support/DbFixture.h"

// Rows of one shift as the checkout, the member windows and the top-ups leave them.
struct HandoverRows {
    // Only a reference is held, so the connection must outlive this struct, and the rows are
    // written in whatever transaction it has open.
    TFdm& fdm;

    // A settled bill with one line, one room stay, one settled tag, one commission and
    // one payment, all still in the open shift.
    void Bill(const QString& billNo, const QDateTime& at, const QString& user = QStringLiteral("A01"),
              const QString& method = QStringLiteral("现金"), const QString& amount = QStringLiteral("10.00"),
              const QString& tagKind = QStringLiteral("男宾手牌"))
    {
        // Jzzd, lbxf and Fkmx get their '*' written out; the other marked tables rely on their
        // column default, which OpenMarks counts on as well.
        fdm.Run("INSERT INTO Jzzd (Zdh, jzsj, Users, ssje, jbbc) VALUES (?, ?, ?, ?, '*')",
                {billNo, at, user, amount});
        // Keys are derived from the bill number: B1 gets line B1L and stay B1R. Neither row is
        // given a time here, so only the bill number ties them to a period.
        fdm.Run("INSERT INTO lbxf (Pkid, JZdh, fth, xmmc, jbbc) VALUES (?, ?, '101', '洗浴', '*')",
                {billNo + "L", billNo});
        fdm.Run("INSERT INTO BFXf (BFid, BFbm, Bfzdh) VALUES (?, '8001', ?)", {billNo + "R", billNo});
        fdm.Run("INSERT INTO JzSph (spzdh, Deskcode, Deskkind, DeskDepart, spjzsj) VALUES (?, '101', ?, '0000', ?)",
                {billNo, tagKind, at});
        fdm.Run("INSERT INTO Ygtcmx (tczdh, tcjzsj, tcje) VALUES (?, ?, '5.00')", {billNo, at});
        Payment(billNo, at, user, method, amount);
    }
    // Also used alone to add a further payment to a bill; the bill's own ssje then stays as it
    // was.
    void Payment(const QString& billNo, const QDateTime& at, const QString& user, const QString& method,
                 const QString& amount)
    {
        fdm.Run("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Created, Users, jbbc) VALUES (?, ?, ?, ?, ?, '*')",
                {billNo, method, amount, at, user});
    }
    void Member(const QString& id, const QDateTime& at, const QString& cardKind = QStringLiteral("CZ"),
                const QString& level = QStringLiteral("V1"), const QString& user = QStringLiteral("A01"))
    {
        fdm.Run("INSERT INTO hy (Id, hybh, Created, hyfl, hydj, czy) VALUES (?, ?, ?, ?, ?, ?)",
                {id, id, at, cardKind, level, user});
    }
    // The bonus is credited less received, so 100.00 received and 90.00 credited give -10.00.
    // Every top-up is booked to member M1.
    void TopUp(const QString& no, const QDateTime& at, const QString& received, const QString& credited,
               const QString& user = QStringLiteral("A01"))
    {
        fdm.Run("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, CzCreated, CzUser) VALUES (?, 'M1', ?, ?, ?, ?)",
                {no, received, credited, at, user});
    }
    void Level(const QString& code, const QString& name)
    {
        fdm.Run("INSERT INTO zkfs (zkfsbm, zkfsmc, djLb) VALUES (?, ?, 'VIP')", {code, name});
    }
    // Tags carry no handover mark. The shift report counts status 1 and 4 as in the house, but not
    // 0.
    void Tag(const QString& code, const QString& kind, int status)
    {
        fdm.Run("INSERT INTO Sph (Deskcode, Deskkind, Deskstatus, DeskDepart) VALUES (?, ?, ?, '0000')",
                {code, kind, status});
    }

    // Every row booked under the key (bill, member, top-up) as a handover with the number left it.
    void HandedOver(const QString& key, const QString& number)
    {
        // Each entry names the table, its mark column and its key column. A table without a row
        // under the key is simply left unchanged.
        const char* marks[][3] = {{"Jzzd", "jbbc", "Zdh"},      {"lbxf", "jbbc", "JZdh"},    {"BFXf", "BFjbbc", "Bfzdh"},
                                  {"JzSph", "spjbbc", "spzdh"}, {"Fkmx", "jbbc", "fkZdh"},   {"Ygtcmx", "Tcjbbc", "tczdh"},
                                  {"hy", "jbbc", "Id"},         {"hycz", "Czjbbc", "Czdh"}};
        // Table and column names cannot be bound as parameters, so they are put into the text; the
        // values are bound.
        for (const auto& m : marks)
            fdm.Run(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?").arg(QLatin1String(m[0]), QLatin1String(m[1]), QLatin1String(m[2])),
                    {number, key});
    }

    QString Mark(const QString& table, const QString& markColumn, const QString& keyColumn, const QString& key)
    {
        return fdm.Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(markColumn, table, keyColumn), {key})
            .toString();
    }
    // Rows of every stamped table (but skip) still in the open shift.
    int OpenMarks(const QString& skip = QString())
    {
        int open = 0;
        // These are the same eight tables as in HandedOver, and a newly stamped one belongs in
        // both lists. One Bill, one Member and one TopUp leave 8 open rows, or 7 with JzSph
        // skipped.
        const std::pair<const char*, const char*> marks[] = {
            {"hy", "jbbc"},    {"hycz", "Czjbbc"}, {"BFXf", "BFjbbc"},      {"lbxf", "jbbc"},
            {"Jzzd", "jbbc"},  {"Fkmx", "jbbc"},   {"Ygtcmx", "Tcjbbc"},   {"JzSph", "spjbbc"}};
        // The skipped table is not queried at all, so a test may have dropped it.
        for (const auto& [table, column] : marks)
            if (skip != QLatin1String(table)) open += fdm.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2='*'").arg(table, column)).toInt();
        return open;
    }
};
