#include "data/EventsWithinWork.h"
#include "support/DbFixture.h"
#include <QStringList>

// A change begun from the events long work lets run, while a transaction begun outside them is
// open, is refused and writes nothing; the work's own nested changes join its transaction.
namespace {
class EventsWithinWorkTest : public DbTest {
protected:
    bool withSchema() const override { return false; }
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fdm->Run(QStringLiteral("CREATE TABLE Noted (what TEXT)"));
    }
    void note(TFdm& on, const QString& what) { on.Run(QStringLiteral("INSERT INTO Noted (what) VALUES (?)"), {what}); }
    QStringList noted()
    {
        QStringList rows;
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT what FROM Noted ORDER BY what"));
        while (q.next()) rows << q.value(0).toString();
        return rows;
    }
};
DB_TEST_SUITE(EventsWithinWorkTest);

// A change from the work's events, on the work's own connection or on another of the program's.
TEST_P(EventsWithinWorkTest, AChangeFromTheWorksEventsIsRefusedAndTheWorkGoesOnWhole)
{
    std::unique_ptr<TFdm> other = openSecond();
    for (TFdm* from : {fdm.get(), other.get()}) {
        SCOPED_TRACE(from == fdm.get() ? "the work's connection" : "another connection");
        fdm->Run(QStringLiteral("DELETE FROM Noted"));
        TxResult slipped;
        bool readRefused = false;
        const TxResult work = fdm->Transaction([&] {
            note(*fdm, QStringLiteral("a work"));
            {
                EventsWithinWork stretch;
                slipped = from->Transaction([&] { note(*from, QStringLiteral("b slipped in")); });
                try {
                    from->ReadTogether([&] { from->Scalar(QStringLiteral("SELECT count(*) FROM Noted")); });
                } catch (const DbError& e) {
                    readRefused = e.message() == OtherChangeOpenText;
                }
            }
            note(*fdm, QStringLiteral("c work after the events"));
        });
        ASSERT_TRUE(work.ok) << qPrintable(work.error);
        EXPECT_FALSE(slipped.ok);
        EXPECT_EQ(slipped.message, OtherChangeOpenText);
        EXPECT_TRUE(readRefused);
        EXPECT_EQ(noted(), (QStringList{"a work", "c work after the events"}));
    }
}

// Nested changes of the work itself join it, as do those of a change the events began with no
// transaction open (a button's handler whose service calls another).
TEST_P(EventsWithinWorkTest, TheWorksOwnNestedChangesJoinIt)
{
    const TxResult outer = fdm->Transaction([&] {
        note(*fdm, QStringLiteral("a outer"));
        ASSERT_TRUE(fdm->Transaction([&] { note(*fdm, QStringLiteral("b nested")); }).ok);
        fdm->ReadTogether([&] { EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM Noted")).toInt(), 2); });
    });
    ASSERT_TRUE(outer.ok) << qPrintable(outer.error);
    {
        EventsWithinWork stretch;
        const TxResult fromEvents = fdm->Transaction([&] {
            note(*fdm, QStringLiteral("c from events"));
            ASSERT_TRUE(fdm->Transaction([&] { note(*fdm, QStringLiteral("d its nested")); }).ok);
        });
        ASSERT_TRUE(fromEvents.ok) << qPrintable(fromEvents.error);
    }
    EXPECT_EQ(noted(), (QStringList{"a outer", "b nested", "c from events", "d its nested"}));
}
}  // namespace
