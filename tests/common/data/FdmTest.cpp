/*
 * Runs the data module against a real database and checks what comes back: drawn document numbers,
 * temporary tables, the server's clock, query results, rollback, and money and dates. The
 * parameterized tests share the fixture's connected station and open further ones to show what two
 * connections see of each other. The plain tests need no connected station: they check pure naming
 * and address rules, or drive message boxes and the save dialog. A modal box blocks its caller, so
 * those tests queue their answers before the call that opens it and then count the answers left
 * over.
 */
#include "support/DbFixture.h"
#include "dialogs/ExportGrid.h"
#include "dialogs/AskOrTell.h"
#include "support/ModalHelper.h"
#include "schema/Tables.h"
#include <QStandardItemModel>
#include <QTableView>
#include <QSet>
#include <QThread>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>
#include <QSettings>
#include <QStyle>
#include <QTest>
#include <thread>

// The helpers give the number tests one small table and one way to draw, so that they differ only
// in the rows present and in which station draws.
class FdmTest : public DbTest {
protected:
    // The table has no unique key, so a number drawn twice is stored without complaint and the
    // tests must compare the numbers themselves. A Doc table must not exist yet, since a plain
    // CREATE TABLE fails on one.
    void makeDocTable(const QStringList& numbers)
    {
        fdm->Run(QStringLiteral("CREATE TABLE Doc (zdh TEXT)"));
        for (const QString& n : numbers) fdm->Run(QStringLiteral("INSERT INTO Doc (zdh) VALUES (?)"), {n});
    }
    // The station draws the next number of the series P0000 and writes it, in one change.
    static QString drawOn(TFdm& station)
    {
        // Declared outside the lambda to outlive it. The lambda assigns it afresh, so a
        // transaction that runs its work a second time still ends with the number it wrote.
        QString number;
        const TxResult tx = station.Transaction([&] {
            // The next number follows from the rows in Doc, so the draw and its INSERT belong in
            // one transaction: a number that is not written is handed out again.
            number = station.NextDocNumber("zdh", "Doc", "P", "0000");
            station.Run(QStringLiteral("INSERT INTO Doc (zdh) VALUES (?)"), {number});
        });
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(tx.ok) << tx.error.toStdString();
        return number;
    }
};
DB_TEST_SUITE(FdmTest);

// The next number is the highest numeric tail behind the prefix plus one, padded with zeros to the
// width of the pattern. With no number of that prefix the series starts at the pattern itself.
TEST_P(FdmTest, NextDocNumberFollowsTheHighestOfItsPrefix)
{
    struct Case { QStringList existing; QString prefix; QString expected; };
    // P10000 sorts below P9999 as text, so the fifth case fails if the highest is sought by text
    // order. In the last case the underscore must be taken literally: as a LIKE wildcard it would
    // let AB0003 in and give A_0004. The tail 1 of A_1 gives 2, padded to 0002.
    const QList<Case> cases{
        {{}, "261213", "2612130000"},
        {{"2612130041", "2612130007"}, "261213", "2612130042"},
        {{"2612120099", "P0005"}, "261213", "2612130000"},
        {{"P9999"}, "P", "P10000"},
        {{"P9999", "P10000"}, "P", "P10001"},
        {{"A_1", "AB0003"}, "A_", "A_0002"},
    };
    for (const Case& c : cases) {
        // The cases run in one database, so the table of the case before has to go before the
        // helper creates it anew.
        fdm->Run(QStringLiteral("DROP TABLE IF EXISTS Doc"));
        makeDocTable(c.existing);
        EXPECT_EQ(fdm->NextDocNumber("zdh", "Doc", c.prefix, "0000"), c.expected) << c.existing.join(',').toStdString();
    }
}

// A row that has the prefix but no number behind it stops the draw with an error instead of being
// passed over. A column name cannot be bound as a parameter, so one that is no plain identifier is
// refused.
TEST_P(FdmTest, NextDocNumberRefusesANonNumericTailAndBadNames)
{
    makeDocTable({"P00A1"});
    EXPECT_THROW(fdm->NextDocNumber("zdh", "Doc", "P", "0000"), DbError);
    EXPECT_THROW(fdm->NextDocNumber("zdh; DROP TABLE Doc", "Doc", "P", "0000"), DbError);
    // The table still stands, so the DROP inside the bad column name was not carried out.
    EXPECT_TRUE(fdm->TableExists("Doc"));
}

TEST_P(FdmTest, DrawsInsideTransactionsFollowTheSeriesAcrossThePatternWidth)
{
    // The series starts three below the point where four digits run out. Q0100 stands beside it to
    // show that the draws for P take no notice of it.
    makeDocTable({"P9997", "Q0100"});
    // With keep false the transaction commits without writing the number, which leaves the series
    // as it was.
    auto draw = [&](bool keep = true) {
        QString number;
        const TxResult tx = fdm->Transaction([&] {
            number = fdm->NextDocNumber("zdh", "Doc", "P", "0000");
            if (keep) fdm->Run(QStringLiteral("INSERT INTO Doc (zdh) VALUES (?)"), {number});
        });
        EXPECT_TRUE(tx.ok) << tx.error.toStdString();
        return number;
    };
    EXPECT_EQ(draw(), "P9998");
    EXPECT_EQ(draw(), "P9999");
    // The pattern gives a least width and no upper limit: 9999 + 1 simply takes a fifth digit.
    EXPECT_EQ(draw(), "P10000");
    EXPECT_EQ(draw(), "P10001");
    // A number drawn in a transaction that is rolled back is drawn again.
    const TxResult undone = fdm->Transaction([&] {
        EXPECT_EQ(fdm->NextDocNumber("zdh", "Doc", "P", "0000"), "P10002");
        // The transaction catches this error, rolls back and reports it through its result, so
        // nothing is thrown past the call.
        throw DbError(QStringLiteral("undone"));
    });
    EXPECT_FALSE(undone.ok);
    EXPECT_EQ(draw(), "P10002");
    // The series as it stands decides when it was changed by other means.
    fdm->Run(QStringLiteral("DELETE FROM Doc WHERE zdh = 'P10002'"));
    // With the row gone P10001 is the highest again. A counter kept apart from the table would
    // give P10003 here.
    EXPECT_EQ(draw(), "P10002");
    fdm->Run(QStringLiteral("INSERT INTO Doc (zdh) VALUES ('P10003')"));
    EXPECT_EQ(draw(), "P10004");
    // A draw that is not kept leaves the next draw where it was, like a draw outside a transaction.
    EXPECT_EQ(draw(false), "P10005");
    EXPECT_EQ(fdm->NextDocNumber("zdh", "Doc", "P", "0000"), "P10005");
    EXPECT_EQ(draw(), "P10005");
    // Other prefixes and other tables are series of their own.
    QString other;
    ASSERT_TRUE(fdm->Transaction([&] { other = fdm->NextDocNumber("zdh", "Doc", "Q", "0000"); }).ok);
    EXPECT_EQ(other, "Q0101");
}

// A number written by other means above the series' last draw (P0050 beside a series at P0043):
// the next draw goes one above it, on this station and on one that never drew, and the series
// goes on from there.
TEST_P(FdmTest, DrawsGoAboveANumberWrittenByOtherMeans)
{
    // From P0042 the first draw gives P0043, and the P0050 written past the series then moves the
    // next draw to P0051.
    makeDocTable({"P0042"});
    // Opened before the first draw but not used to draw until P0060 is there, so its first number
    // cannot rest on anything it remembers.
    const std::unique_ptr<TFdm> other = openSecond();
    EXPECT_EQ(drawOn(*fdm), "P0043");
    fdm->Run(QStringLiteral("INSERT INTO Doc (zdh) VALUES ('P0050')"));
    EXPECT_EQ(drawOn(*fdm), "P0051");
    EXPECT_EQ(drawOn(*fdm), "P0052");
    fdm->Run(QStringLiteral("INSERT INTO Doc (zdh) VALUES ('P0060')"));
    EXPECT_EQ(drawOn(*other), "P0061");
    fdm->Run(QStringLiteral("INSERT INTO Doc (zdh) VALUES ('P0070')"));
    EXPECT_EQ(drawOn(*fdm), "P0071");
    // Numbers of another prefix sorting above the series are no numbers of it.
    EXPECT_EQ(drawOn(*fdm), "P0072");
}

TEST_P(FdmTest, StationsTakingTurnsContinueOneSeries)
{
    makeDocTable({});
    const std::unique_ptr<TFdm> other = openSecond();
    // A braced list is evaluated from left to right, so the stations draw in exactly this order.
    // Each draw is committed before the next begins, and a station that counted on from its own
    // last number would repeat one.
    const QStringList drawn{drawOn(*fdm), drawOn(*fdm), drawOn(*other), drawOn(*fdm), drawOn(*other), drawOn(*other)};
    EXPECT_EQ(drawn, QStringList({"P0000", "P0001", "P0002", "P0003", "P0004", "P0005"}));
}

// The second station must wait until the first has committed; if it read the table earlier, both
// would get P0000.
TEST_P(FdmTest, TwoStationsDrawingAtOnceGetDifferentNumbers)
{
    makeDocTable({});
    // Station one draws and holds its transaction open while station two tries to draw.
    QString first, other;
    // Atomic because one thread sets it while the other reads it.
    std::atomic<bool> drawn{false};
    // Declared outside the transaction so that it can be joined after the commit. A join inside
    // would hang: station two waits for that commit, and the commit would wait for station two.
    std::thread station2;
    const TxResult tx1 = fdm->Transaction([&] {
        first = fdm->NextDocNumber("zdh", "Doc", "P", "0000");
        fdm->Run(QStringLiteral("INSERT INTO Doc (zdh) VALUES (?)"), {first});
        // Started only after station one has drawn and written its number, so which of the two
        // comes first is not left to chance.
        station2 = std::thread([&] {
            TFdm second(exeDir());  // a connection belongs to the thread that made it
            // A failed assertion leaves only this lambda. The other number then stays empty, and
            // the comparison at the end of the test fails as well.
            ASSERT_TRUE(second.Connect());
            const TxResult tx2 = second.Transaction([&] {
                other = second.NextDocNumber("zdh", "Doc", "P", "0000");
                second.Run(QStringLiteral("INSERT INTO Doc (zdh) VALUES (?)"), {other});
            });
            EXPECT_TRUE(tx2.ok) << tx2.error.toStdString();
            drawn = true;
        });
        QThread::msleep(300);  // room for station two to draw too early
        // Checked while the first transaction is still open, since after its commit station two is
        // free to finish.
        EXPECT_FALSE(drawn.load());
    });
    // The join comes before any assertion that can leave the test, because destroying a thread
    // that is still joinable ends the whole program. It also makes the other station's number
    // ready to be read here.
    station2.join();
    ASSERT_TRUE(tx1.ok) << tx1.error.toStdString();
    EXPECT_EQ(first, "P0000");
    EXPECT_EQ(other, "P0001");
}

TEST_P(FdmTest, ScratchTablesBelongToTheirOperatorAndConnection)
{
    auto second = openSecond();
    ASSERT_TRUE(second);
    const QString admin = TFdm::ScratchTableName("Admin");
    const QString lowerAdmin = TFdm::ScratchTableName("admin");
    // Creates the table and writes one tag. Used twice on one connection it leaves only the later
    // tag, as D01 and E01 show: creating a scratch table starts it empty.
    auto fill = [](TFdm& station, const QString& table, const QString& tag) {
        station.CreateScratchTable(table, QStringLiteral("Fth %1").arg(station.Dialect().text(20)));
        station.Run(QStringLiteral("INSERT INTO %1 (Fth) VALUES (?)").arg(table), {tag});
    };
    auto tags = [](TFdm& station, const QString& table) {
        QStringList list;
        QSqlQuery q = station.Run(QStringLiteral("SELECT Fth FROM %1 ORDER BY Fth").arg(table));
        while (q.next()) list << q.value(0).toString();
        return list;
    };
    // A table of the database under that name (another program's) is no scratch table.
    auto third = openSecond();
    // An ordinary table is visible to every connection, so the stations' scratch tables have to
    // stand in front of it under the same name. That SHARED is still its only row at the end shows
    // that no station emptied or filled it.
    third->Run(QStringLiteral("CREATE TABLE %1 (Fth %2)").arg(admin, third->Dialect().text(20)));
    third->Run(QStringLiteral("INSERT INTO %1 (Fth) VALUES ('SHARED')").arg(admin));
    fill(*fdm, admin, "A01");
    fill(*fdm, lowerAdmin, "B01");
    fill(*second, lowerAdmin, "C01");
    fill(*second, admin, "D01");  // the same operator at another station
    fill(*second, admin, "E01");  // and his next action there
    EXPECT_EQ(tags(*fdm, admin), QStringList{"A01"});
    EXPECT_EQ(tags(*fdm, lowerAdmin), QStringList{"B01"});
    EXPECT_EQ(tags(*second, lowerAdmin), QStringList{"C01"});
    EXPECT_EQ(tags(*second, admin), QStringList{"E01"});
    EXPECT_EQ(tags(*third, admin), QStringList{"SHARED"});
    EXPECT_THROW(fdm->CreateScratchTable(QStringLiteral("Ls; DROP TABLE Sph"), QStringLiteral("Fth TEXT")), DbError);
}

// A kept table that a change rolled back made went with it: the next ask makes it again. Another
// connection keeps its own.
TEST_P(FdmTest, AKeptTemporaryTableIsMadeAgainAfterTheChangeThatMadeItWasUndone)
{
    const QString kept = QStringLiteral("Kept"), columns = QStringLiteral("n INTEGER");
    const TxResult undone = fdm->Transaction([&] {
        fdm->KeepTemporaryTable(kept, columns);
        fdm->Run(QStringLiteral("INSERT INTO Kept (n) VALUES (1)"));
        // The rollback takes the table along with its row, so the module must not go on believing
        // that the table exists.
        throw DbError(QStringLiteral("undone"));
    });
    ASSERT_FALSE(undone.ok);
    const TxResult tx = fdm->Transaction([&] {
        fdm->KeepTemporaryTable(kept, columns);
        fdm->Run(QStringLiteral("INSERT INTO Kept (n) VALUES (2)"));
    });
    ASSERT_TRUE(tx.ok) << tx.error.toStdString();
    // Asking again for a table that is there keeps its rows, unlike creating a scratch table. The
    // sum stays 2: an emptied table would give 0, and 3 would mean that the undone row had
    // survived.
    fdm->KeepTemporaryTable(kept, columns);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT SUM(n) FROM Kept")).toInt(), 2);
    auto second = openSecond();
    ASSERT_TRUE(second);
    second->KeepTemporaryTable(kept, columns);
    EXPECT_EQ(second->Scalar(QStringLiteral("SELECT COUNT(*) FROM Kept")).toInt(), 0);
}

// The format decides how much of the server's time is kept: one without hours gives midnight of
// that day.
TEST_P(FdmTest, ServerNowIsCutToTheFormat)
{
    const QDateTime day = fdm->ServerNow(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(day.time(), QTime(0, 0));
    // The server's clock read between two readings of it, to the second: PostgreSQL rounds a
    // time to its second, SQLite cuts it, so the reading lies within the seconds around the two.
    const QDateTime before = serverClock();
    const QDateTime full = fdm->ServerNow();
    const QDateTime after = serverClock();
    EXPECT_EQ(full.date(), day.date());
    // For example, readings at 10:00:05.700 and 10:00:05.900 allow 10:00:05 to 10:00:06. A later
    // reading that falls on a whole second is its own upper bound.
    EXPECT_GE(full, before.addMSecs(-before.time().msec()));
    EXPECT_LE(full, after.addMSecs(after.time().msec() == 0 ? 0 : 1000 - after.time().msec()));
    EXPECT_EQ(full.time().msec(), 0);
    // The clock is read by way of this table, so without a row there is no time to return, and the
    // call throws instead of handing back an invalid one.
    fdm->Run(QStringLiteral("DELETE FROM ver"));
    EXPECT_THROW(fdm->ServerNow(), DbError);
}

TEST_P(FdmTest, QueryHelpers)
{
    fdm->Run(QStringLiteral("CREATE TABLE Kv (k TEXT, v INTEGER)"));
    EXPECT_FALSE(fdm->QueryHasRows(QStringLiteral("SELECT * FROM Kv")));
    for (int i = 1; i <= 3; ++i) fdm->Run(QStringLiteral("INSERT INTO Kv VALUES (?, ?)"), {QStringLiteral("k%1").arg(i), i});
    EXPECT_TRUE(fdm->QueryHasRows(QStringLiteral("SELECT v FROM Kv WHERE k = ?"), {QStringLiteral("k2")}));
    // The public query is left standing on the first row found, so its values can be read without
    // another step.
    EXPECT_EQ(fdm->ADOQpub.value(0).toInt(), 2);
    // A value with quotes is data, never SQL.
    EXPECT_FALSE(fdm->QueryHasRows(QStringLiteral("SELECT v FROM Kv WHERE k = ?"), {QStringLiteral("x' OR '1'='1")}));

    QSqlQuery q(fdm->ADOCon());
    // The result says whether the query returned any row, not whether the key was found. A blank
    // or unknown key also gives true and leaves the query on the first row, so a caller that needs
    // the match has to compare the key itself.
    EXPECT_TRUE(fdm->OpenAndLocate(q, QStringLiteral("SELECT k, v FROM Kv ORDER BY v"), "k", "k3"));
    EXPECT_EQ(q.value("v").toInt(), 3);
    EXPECT_TRUE(fdm->OpenAndLocate(q, QStringLiteral("SELECT k, v FROM Kv ORDER BY v"), "k", "   "));
    EXPECT_EQ(q.value("v").toInt(), 1);
    EXPECT_TRUE(fdm->OpenAndLocate(q, QStringLiteral("SELECT k, v FROM Kv ORDER BY v"), "k", "nope"));
    EXPECT_EQ(q.value("v").toInt(), 1);
    EXPECT_FALSE(fdm->OpenAndLocate(q, QStringLiteral("SELECT k, v FROM Kv WHERE v > 9"), "k", "k1"));

    EXPECT_TRUE(fdm->ExecQuery(q, QStringLiteral("UPDATE Kv SET v = ? WHERE k = ?"), {10, QStringLiteral("k1")}));
    // A failed statement is reported here by the return value, while the row check below throws;
    // callers have to handle the two differently.
    EXPECT_FALSE(fdm->ExecQuery(q, QStringLiteral("UPDATE NoSuchTable SET v = 1")));
    EXPECT_THROW(fdm->QueryHasRows(QStringLiteral("SELECT * FROM NoSuchTable")), DbError);
}

TEST_P(FdmTest, TransactionIsAllOrNothing)
{
    fdm->Run(QStringLiteral("CREATE TABLE Kv (k TEXT PRIMARY KEY, v INTEGER)"));
    const TxResult failed = fdm->Transaction([&] {
        fdm->Run(QStringLiteral("INSERT INTO Kv VALUES ('a', 1)"));
        // The inner transaction joins the outer one and commits nothing of its own. The duplicate
        // key that follows takes row b away too, hence the count of 0.
        fdm->Transaction([&] { fdm->Run(QStringLiteral("INSERT INTO Kv VALUES ('b', 2)")); });
        fdm->Run(QStringLiteral("INSERT INTO Kv VALUES ('a', 3)"));  // duplicate key
    });
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Kv")).toInt(), 0);

    // The same keys go in again without a clash, which also shows that nothing of the failed
    // change remained.
    const TxResult done = fdm->Transaction([&] {
        fdm->Run(QStringLiteral("INSERT INTO Kv VALUES ('a', 1)"));
        fdm->Run(QStringLiteral("INSERT INTO Kv VALUES ('b', ?)"), {2});
    });
    EXPECT_TRUE(done.ok) << done.error.toStdString();
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Kv")).toInt(), 2);
    EXPECT_FALSE(fdm->InTransaction());
}

TEST_P(FdmTest, MoneyAndDatesRoundTrip)
{
    // The column types come from the dialect, so the same test holds for whichever database it
    // runs on.
    fdm->Run(QStringLiteral("CREATE TABLE Amounts (je %1, sl %2, sj %3)")
                 .arg(fdm->Dialect().money(), fdm->Dialect().quantity(), fdm->Dialect().dateTime()));
    const QDateTime when(QDate(2026, 12, 13), QTime(9, 30, 5));
    fdm->Run(QStringLiteral("INSERT INTO Amounts VALUES (?, ?, ?)"),
             {Money::fromString("19.99").toVariant(), Quantity::fromString("1.5").toVariant(), when});
    // The database does the adding: 19.99 + 0.01 must come back as exactly 20.00.
    fdm->Run(QStringLiteral("UPDATE Amounts SET je = je + ?"), {Money::fromString("0.01").toVariant()});
    // The range includes its first day and excludes the next, so a time on the 13th such as
    // 09:30:05 is found with plain dates as bounds.
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT je, sl, sj FROM Amounts WHERE sj >= ? AND sj < ?"),
                           {QDate(2026, 12, 13), QDate(2026, 12, 14)});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromVariant(q.value(0)).toString(), "20.00");
    EXPECT_EQ(Quantity::fromVariant(q.value(1)).toString(), "1.500");
    EXPECT_EQ(dateTimeFromSql(q.value(2)), when);
    // Counts from the first argument to the second: from 09:30:05 to 09:31:20 is plus 75.
    const QString diff = fdm->Dialect().secondsBetween(QStringLiteral("sj"), QStringLiteral("?"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT %1 FROM Amounts").arg(diff), {when.addSecs(75)}).toInt(), 75);
}

// The machine's own name is passed in, so the result does not depend on where the test runs.
// Letter case is ignored, and an empty server name does not count as local.
TEST(FdmStatic, ServerIsLocalRule)
{
    struct Case { QString server; bool local; };
    const QString me = QStringLiteral("CashierPC");
    const QList<Case> cases{{".", true},          {"127.0.0.1", true}, {"LOCAL", true}, {"local", true},
                            {"cashierpc", true},  {"CASHIERPC", true}, {"OtherPC", false},
                            {"10.99.99.99", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(TFdm::IsLocalServer(c.server, me), c.local) << c.server.toStdString();
    const QString ownAddress = TFdm::HostToIp(QStringLiteral("localhost"));
    EXPECT_EQ(ownAddress, "127.0.0.1");
    // The ending .invalid is reserved and belongs to no real host. A name that cannot be resolved
    // gives an empty address and no error.
    EXPECT_TRUE(TFdm::HostToIp(QStringLiteral("no-such-host.invalid")).isEmpty());
}

// Nine Chinese characters or 31 capitals spell out longer than the database takes.
TEST_P(FdmTest, EveryOperatorCodeGetsAScratchTable)
{
    for (const QString& code : {QStringLiteral("前台收银员一号早班"), QString(31, u'A'), QString(200, u'z')}) {
        const QString name = TFdm::ScratchTableName(code);
        // PostgreSQL cuts identifiers to 63 bytes, so longer names that begin alike could end up
        // as one and the same table.
        EXPECT_LE(name.size(), 63) << name.toStdString();
        ASSERT_NO_THROW(CreateScratchLineTable(*fdm, name)) << name.toStdString();
        fdm->Run(QStringLiteral("INSERT INTO %1 (Pkid, fth) VALUES ('1', 'A001')").arg(name));
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM %1").arg(name)).toInt(), 1);
    }
}

// A table name is made from whatever the operator code holds, so it must pass as a plain
// identifier and must not meet the name of another code. Blanks around a code are dropped: 007
// gives the same name with or without them.
TEST(FdmStatic, ScratchTableNamesAreSafeAndOneToOne)
{
    EXPECT_EQ(TFdm::ScratchTableName("Admin"), "Ls_Admin");
    EXPECT_EQ(TFdm::ScratchTableName(" 007 "), "Ls007");
    const QString hostile = TFdm::ScratchTableName("x; DROP TABLE Users--");
    EXPECT_TRUE(TFdm::IsSafeIdentifier(hostile)) << hostile.toStdString();
    // The database ignores letter case in table names: the names must differ even so.
    const QStringList codes{"Admin", "admin", "ADMIN", "a b", "a_20b", "a_32_b", QStringLiteral("张"), "_5f20",
                            "_24352_", QStringLiteral("收银员"), QStringLiteral("收银"), "_", "__", "_A", "a",
                            // too long to be spelt out within a table name
                            QStringLiteral("前台收银员一号早班"), QStringLiteral("前台收银员一号晚班"), QString(31, u'A'),
                            QString(30, u'A') + u'B', QString(200, u'z'), QString(200, u'z') + u'y'};
    QSet<QString> seen;
    for (const QString& code : codes) {
        const QString name = TFdm::ScratchTableName(code);
        EXPECT_TRUE(TFdm::IsSafeIdentifier(name)) << name.toStdString();
        // Compared in lower case, because Ls_Admin and ls_admin would be one table to the
        // database.
        EXPECT_FALSE(seen.contains(name.toLower())) << code.toStdString() << " -> " << name.toStdString();
        seen.insert(name.toLower());
    }
}

// Kind 0 tells and returns false even after OK, kind 1 asks and returns true only for Yes, and
// kind 2 returns false without opening a box.
TEST(FdmStatic, AskOrTellKinds)
{
    QString seen;
    AnswerModals({ClickButton("OK", &seen)});
    EXPECT_FALSE(AskOrTell(QStringLiteral("保存成功"), 0));
    EXPECT_EQ(seen, QStringLiteral("保存成功"));
    AnswerModals({ClickButton("Yes")});
    EXPECT_TRUE(AskOrTell(QStringLiteral("确定?"), 1));
    AnswerModals({ClickButton("No")});
    EXPECT_FALSE(AskOrTell(QStringLiteral("确定?"), 1));
    EXPECT_EQ(PendingModalActions(), 0);
    AnswerModals({ClickButton("OK")}, 200);
    EXPECT_FALSE(AskOrTell(QStringLiteral("无"), 2));
    EXPECT_EQ(PendingModalActions(), 1);  // kind 2 showed nothing
    // The OK queued for kind 2 was not used; left waiting, it could answer a box of a later test.
    AnswerModals({});
}

// The save dialog's modification time shows whole, whatever the locale writes it as and in
// whichever font: here a font wider than the one the dialog sized its columns for.
TEST(FdmStatic, TheSaveDialogShowsTheWholeModificationTime)
{
    QTemporaryDir dir;
    TFdm fdm(dir.path());
    QFile file(dir.path() + "/导出.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QTableView grid;
    QStandardItemModel model(0, 1);
    model.appendRow(new QStandardItem("A01"));
    grid.setModel(&model);
    // The column widths a file dialog saved last time are left out: the dialog starts from its own.
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog/treeViewHeader"));
    QString shown;
    int room = 0, needed = 0;
    // Runs while the dialog is open inside the export call, so the locals it captures by reference
    // are still alive.
    AnswerModals({[&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* details = dialog->findChild<QTreeView*>("treeView");
        ASSERT_NE(details, nullptr);
        QFont wide(QStringLiteral("Monospace"));
        wide.setPointSize(details->font().pointSize() + 3);
        details->setFont(wide);
        dialog->setDirectory(dir.path());
        // The dialog's file model reads the directory in the background, so its rows appear only
        // while events are processed. The wait gives up after 200 rounds of 20 ms, about four
        // seconds.
        for (int i = 0; i < 200 && details->model()->rowCount(details->rootIndex()) == 0; ++i) QTest::qWait(20);
        QTest::qWait(50);
        ASSERT_GT(details->model()->rowCount(details->rootIndex()), 0);
        // Column 3 of Qt's file system model is the modification time.
        shown = details->model()->index(0, 3, details->rootIndex()).data().toString();
        // The text and the delegate's margins on both sides.
        needed = details->fontMetrics().horizontalAdvance(shown) +
                 2 * (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1);
        room = details->header()->sectionSize(3);
        // Rejecting the dialog ends the export without choosing a file, so no success message
        // follows that would need an answer.
        dialog->reject();
    }});
    ExportGrid(&grid, 1);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_GE(room, needed) << shown.toStdString();
}

TEST(FdmStatic, ExportGridWritesRowsOrShowsNothing)
{
    QTemporaryDir dir;
    TFdm fdm(dir.path());
    QTableView grid;
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称")});
    grid.setModel(&model);
    AnswerModals({ClickButton("OK")}, 200);
    ExportGrid(&grid, 1);  // empty: no dialog
    // The OK is still waiting, so the grid without rows opened neither the save dialog nor a
    // message.
    EXPECT_EQ(PendingModalActions(), 1);

    model.appendRow({new QStandardItem("A01"), new QStandardItem(QStringLiteral("男宾"))});
    const QString target = dir.path() + "/out";
    QString result;
    QString dialogName;
    // The answers are used in the order the boxes open: first the save dialog, then the message
    // that the export succeeded.
    AnswerModals({SaveFileAs(target, &dialogName), ClickButton("OK", &result)});
    ExportGrid(&grid, 1);
    EXPECT_EQ(dialogName, "dlgSave1");
    EXPECT_EQ(result, QStringLiteral("导出成功！"));
    // The name was given without an ending, and the file is expected under that name with .txt
    // added.
    QFile f(target + ".txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The header labels form the first line. Cells are parted by a tab and each line ends in a
    // newline, the last one too.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("编号\t名称\nA01\t男宾\n"));
}
