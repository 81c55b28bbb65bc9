/*
 * Drives the server settings dialog of a running station and checks what happens to the
 * connection, the schema and System.ini when another database is chosen. The fixture creates the
 * other database, a queued action fills in the dialog and connects, and N6Click runs the whole
 * exchange before it returns. A database without schema is brought up to date and stored, and one
 * with a higher schema version ends the program and leaves the stored name as it was.
 */
#include "../LoginTestSupport.h"
#include "data/Schema.h"
#include "main/TFmain.h"
#include "support/DbFixture.h"
#include "support/ModalHelper.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The menu 服务器配置参数 of a running station, pointed at another database.
class ReconnectTest : public DbTest {
protected:
    void TearDown() override
    {
        // The connection is closed first, because PostgreSQL refuses to drop a database that still
        // has sessions. fdm can be null here when the set-up did not get far enough to create it.
        if (fdm) fdm->Disconnect();
        for (const QString& name : m_madeDatabases) TestPostgres::dropDatabase(name);
        DbTest::TearDown();
    }

    // Another database of this backend: empty, or stamped by a program newer than this one.
    DbSettings OtherDatabase(bool newer)
    {
        DbSettings s = settings();
        if (kind() == DbKind::Postgres) {
            QString error;
            s.database = TestPostgres::createDatabase(QStringLiteral("t_"), &error);
            EXPECT_FALSE(s.database.isEmpty()) << error.toStdString();
            m_madeDatabases << s.database;
        } else {
            s.database = newer ? QStringLiteral("newer.db") : QStringLiteral("empty.db");
        }
        TFdm maker(exeDir());
        EXPECT_TRUE(maker.ConnectWith(s)) << maker.LastError().toStdString();
        if (newer) {
            // Only the version table is created, with one row above the latest known version. That
            // is enough for the refusal, since the version is what the check looks at.
            maker.Run(QStringLiteral("CREATE TABLE SchemaVersion (version INTEGER NOT NULL PRIMARY KEY, "
                                     "description TEXT, applied TEXT)"));
            maker.Run(QStringLiteral("INSERT INTO SchemaVersion (version) VALUES (?)"), {LatestSchemaVersion() + 1});
        }
        return s;
    }

    // The settings are captured by value, because the action runs later, once the dialog is open.
    // The final click starts the connection from inside the modal, so all fields have to be filled
    // before it.
    static ModalAction TypeAndConnect(const DbSettings& s)
    {
        return [s](QWidget* modal) {
            ASSERT_EQ(modal->objectName(), "TFSqlServer");
            modal->findChild<QComboBox*>("cbDbKind")->setCurrentText(DbSettings::kindName(s.kind));
            modal->findChild<QComboBox*>("RzComboBox1")->setEditText(s.server);
            modal->findChild<QComboBox*>("RzComboBox2")->setEditText(s.database);
            modal->findChild<QLineEdit*>("RzEdit1")->setText(s.password);
            modal->findChild<QLineEdit*>("RzEdit2")->setText(QString::number(s.port));
            modal->findChild<QPushButton*>("RzBitBtn1")->click();
        };
    }

    QString StoredDatabase() { return SystemIni(exeDir() + "System.ini").readString(QStringLiteral("Dbname")); }

    // Counts the requests to end the program, so a test can check them while the test process goes
    // on running.
    ProgramEndRecorder ends;
    QStringList m_madeDatabases;
};
DB_TEST_SUITE(ReconnectTest);

TEST_P(ReconnectTest, ADatabaseWithoutSchemaIsPreparedLikeAtStartUp)
{
    const DbSettings other = OtherDatabase(false);
    TFmain main(*fdm, LoneStation());
    AnswerModals({TypeAndConnect(other)}, 15000);
    main.N6Click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(ends.requests, 0);
    ASSERT_TRUE(fdm->IsConnected());
    EXPECT_EQ(CurrentSchemaVersion(*fdm), LatestSchemaVersion());
    // The station can work on it: the built-in operator is there.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM Users WHERE user_bh = ?"), {QStringLiteral("Admin")}).toInt(), 1);
    EXPECT_EQ(StoredDatabase(), other.database);
    EXPECT_TRUE(main.RzStatusPane1->text().endsWith(other.database)) << main.RzStatusPane1->text().toStdString();
}

TEST_P(ReconnectTest, ADatabaseOfANewerProgramIsRefusedAndNotStored)
{
    const DbSettings other = OtherDatabase(true);
    // Read before the dialog opens, to compare with what System.ini holds after the refusal.
    const QString before = StoredDatabase();
    TFmain main(*fdm, LoneStation());
    QString message;
    // The two actions are used up in order: first the settings dialog, then the message that
    // refuses the database.
    AnswerModals({TypeAndConnect(other), ClickOnNextMessageBox(QStringLiteral("OK"), &message)}, 15000);
    main.N6Click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(message, QStringLiteral("数据库版本(%1)比本程序(%2)新，请升级程序后再使用！")
                           .arg(LatestSchemaVersion() + 1)
                           .arg(LatestSchemaVersion()));
    EXPECT_EQ(ends.requests, 1);
    EXPECT_FALSE(fdm->IsConnected());  // nothing runs on it
    EXPECT_EQ(StoredDatabase(), before);
}

}  // namespace
