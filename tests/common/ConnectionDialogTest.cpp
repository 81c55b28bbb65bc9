/*
 * Drives the connection dialog and the start-up connection through scripted modal windows, then
 * checks System.ini, the database files and the state of the data module. The tests work in
 * temporary folders that hold both System.ini and the SQLite files, so no settings carry over from
 * one to the next. Because exec() and ConnectDataModule block until their windows close,
 * AnswerModals has to queue the answers first, in the order the windows will appear.
 * fillAndConnect builds the answer for the dialog itself, iniValue reads a stored setting back,
 * and ProgramEndRecorder counts the requests to end the program.
 */
#include "support/ProgramEndRecorder.h"
#include "app/ProgramEnd.h"
#include "app/Startup.h"
#include "data/Schema.h"
#include "dialogs/TFSqlServer.h"
#include "support/DbFixture.h"
#include "support/ModalHelper.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
struct Entry {
    QString kind, server, database, password, port;
};

// Returns an action to be run later, once the dialog is up, so the entry is captured by value:
// callers pass temporaries that are gone by then.
ModalAction fillAndConnect(const Entry& e)
{
    return [e](QWidget* modal) {
        // Stops the action here if another window came up first; the findChild calls below would
        // return null in it.
        ASSERT_EQ(modal->objectName(), "TFSqlServer");
        modal->findChild<QComboBox*>("cbDbKind")->setCurrentText(e.kind);
        modal->findChild<QComboBox*>("RzComboBox1")->setEditText(e.server);
        modal->findChild<QComboBox*>("RzComboBox2")->setEditText(e.database);
        modal->findChild<QLineEdit*>("RzEdit1")->setText(e.password);
        modal->findChild<QLineEdit*>("RzEdit2")->setText(e.port);
        // A question or message raised by this click opens while click() is still running, so it
        // needs its own action later in the queue.
        modal->findChild<QPushButton*>("RzBitBtn1")->click();
    };
}

// Opens System.ini afresh on each call, so a test sees what was stored and not what the dialog or
// data module holds in memory. A setting that was not written reads as an empty string.
QString iniValue(const QString& dir, const QString& section)
{
    return SystemIni(dir + "/System.ini").readString(section);
}
}  // namespace

TEST(ConnectionDialog, StoresWhatWasTypedAndConnectsTrimmed)
{
    QTemporaryDir dir;
    ProgramEndRecorder end;
    TFdm fdm(dir.path());
    TFSqlServer dialog(fdm, true);
    QString question;
    // The blanks around the entries are deliberate. Server and database name are stored as typed,
    // yet " shop " must lead to the file shop.db and "  .  " must still count as the local server;
    // the password reads back as "secret".
    AnswerModals({fillAndConnect({"SQLite", "  .  ", " shop ", "  secret ", "80"}), ClickButton("Yes", &question)});
    dialog.exec();
    EXPECT_TRUE(question.contains(dir.path() + "/shop.db")) << question.toStdString();
    EXPECT_EQ(dialog.outcome(), TFSqlServer::Outcome::Connected);
    EXPECT_TRUE(fdm.IsConnected());
    EXPECT_TRUE(QFile::exists(dir.path() + "/shop.db"));
    EXPECT_EQ(iniValue(dir.path(), "ServerIP"), "  .  ");
    EXPECT_EQ(iniValue(dir.path(), "Dbname"), " shop ");
    EXPECT_EQ(iniValue(dir.path(), "ServerPass"), "secret");
    EXPECT_EQ(iniValue(dir.path(), "ServerPort"), "80");
    EXPECT_TRUE(fdm.ServerIsLocal);
    EXPECT_EQ(end.requests, 0);
    // The password file is for this account's eyes only.
    EXPECT_EQ(QFile::permissions(dir.path() + "/System.ini") & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST(ConnectionDialog, ShowsTheStoredSettings)
{
    QTemporaryDir dir;
    {
        // The inner scope ends this SystemIni before the data module is made, so the values the
        // dialog shows have come through the stored file.
        SystemIni ini(dir.path() + "/System.ini");
        DbSettings s;
        s.kind = DbKind::Postgres;
        s.server = "db-host";
        s.database = "Bath";
        s.port = 5433;
        s.password = "pw";
        s.write(ini);
    }
    TFdm fdm(dir.path());
    TFSqlServer dialog(fdm, true);
    EXPECT_EQ(dialog.findChild<QComboBox*>("cbDbKind")->currentText(), "PostgreSQL");
    EXPECT_EQ(dialog.findChild<QComboBox*>("RzComboBox1")->currentText(), "db-host");
    EXPECT_EQ(dialog.findChild<QComboBox*>("RzComboBox2")->currentText(), "Bath");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("RzEdit2")->text(), "5433");
    // The password box is checked for masking only; its text is not compared.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("RzEdit1")->echoMode(), QLineEdit::Password);
}

TEST(ConnectionDialog, CancelEndsTheProgramOnlyAtStartUp)
{
    QTemporaryDir dir;
    ProgramEndRecorder end;
    TFdm fdm(dir.path());
    // Connects directly with no answers queued, so that the first half can show that cancelling
    // leaves an open connection alone.
    ASSERT_TRUE(fdm.Connect());
    {
        // The second argument tells the two situations apart: with true, giving up just closes the
        // dialog; with false, as at start-up, it ends the program.
        TFSqlServer fromMenu(fdm, true);
        AnswerModals({ClickButton("RzBitBtn2")});
        fromMenu.exec();
        EXPECT_EQ(fromMenu.outcome(), TFSqlServer::Outcome::Cancelled);
        EXPECT_EQ(end.requests, 0);
        EXPECT_TRUE(fdm.IsConnected());
    }
    {
        TFSqlServer atStart(fdm, false);
        AnswerModals({[](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); }});
        atStart.exec();
        EXPECT_EQ(atStart.outcome(), TFSqlServer::Outcome::ProgramEnded);
        // The recorder spans both halves, so a count of 1 also confirms that the cancel from the
        // menu added nothing.
        EXPECT_EQ(end.requests, 1);
    }
}

TEST(ConnectionDialog, FailuresTellTheUserAndEndTheProgram)
{
    // threeWritten tells whether Dbname is expected in System.ini after the failure. ServerPort
    // must stay empty in every case.
    struct Case { Entry entry; bool threeWritten; };
    const QList<Case> cases{
        {{"PostgreSQL", "127.0.0.1", "Qol", "", "1"}, false},    // nothing listens there
        {{"PostgreSQL", "127.0.0.1", "Qol", "", "eighty"}, false},
        {{"SQLite", ".", "Qol", "", "eighty"}, true},              // a new site, then the port is not a number
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ProgramEndRecorder end;
        TFdm fdm(dir.path());
        // Opened as from the menu, and still a failed connection ends the program, unlike a
        // cancel.
        TFSqlServer dialog(fdm, true);
        QString message;
        QList<ModalAction> answers{fillAndConnect(c.entry)};
        // Each folder starts empty, so the SQLite case is first asked whether to create Qol.db.
        // PostgreSQL raises no such question, and an extra answer would put the queue out of step
        // with the windows.
        if (c.entry.kind == "SQLite") answers << ClickButton("Yes");
        answers << ClickOnNextMessageBox("OK", &message);
        AnswerModals(answers, 15000);
        dialog.exec();
        EXPECT_EQ(message, QStringLiteral("服务器连接出错，请重新启动软件重试！")) << c.entry.port.toStdString();
        EXPECT_EQ(dialog.outcome(), TFSqlServer::Outcome::ProgramEnded);
        EXPECT_EQ(end.requests, 1);
        // For the SQLite case the new file is accepted before the port "eighty" is refused, so
        // Dbname is already stored: isEmpty() is false and so is !threeWritten. Both PostgreSQL
        // cases store no name.
        EXPECT_EQ(iniValue(dir.path(), "Dbname").isEmpty(), !c.threeWritten);
        EXPECT_TRUE(iniValue(dir.path(), "ServerPort").isEmpty());
    }
}

TEST(ConnectionDialog, EnterWalksTheBoxesAndF2Connects)
{
    QTemporaryDir dir;
    ProgramEndRecorder end;
    TFdm fdm(dir.path());
    TFSqlServer dialog(fdm, true);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // hasFocus() is true only in the active window, so the focus checks below mean nothing until
    // the dialog is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* server = dialog.findChild<QComboBox*>("RzComboBox1");
    server->lineEdit()->setFocus();
    QTest::keyClick(server->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.findChild<QComboBox*>("RzComboBox2")->hasFocus());
    // This and the next press go to whichever widget has the focus, so each step relies on the one
    // before having moved it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("RzEdit1")->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("RzEdit2")->hasFocus());
    // Must be queued before F2 is pressed, because keyClick handles the key before it returns. The
    // default database file does not exist yet, hence the question.
    AnswerModals({ClickButton("Yes")});
    QTest::keyClick(&dialog, Qt::Key_F2);
    EXPECT_EQ(dialog.outcome(), TFSqlServer::Outcome::Connected);
}

TEST(Startup, MissingOrBrokenSettingsGiveTheDefaults)
{
    QTemporaryDir dir;
    QFile broken(dir.path() + "/System.ini");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Stray bytes come before the first section, and the one readable section holds a port that is
    // no number; the port must then fall back to 80 just as the absent settings take their
    // defaults.
    broken.write("\x01\x02garbage without sections\n[ServerPort]\nServerPort1=not-a-number\n");
    broken.close();
    TFdm fdm(dir.path());
    const DbSettings s = fdm.Settings();
    EXPECT_EQ(s.kind, DbKind::Sqlite);
    EXPECT_EQ(s.server, ".");
    EXPECT_EQ(s.password, "");
    EXPECT_EQ(s.port, 80);
    EXPECT_EQ(s.database, "Qol");
    EXPECT_EQ(s.user, "sa");
    EXPECT_EQ(fdm.SqliteFilePath(s), dir.path() + "/Qol.db");
}

TEST(Startup, AFileThatIsNoDatabaseIsNamedThenTheDialogOpens)
{
    QTemporaryDir dir;
    QFile notDb(dir.path() + "/Qol.db");
    ASSERT_TRUE(notDb.open(QIODevice::WriteOnly));
    // The content matters: SQLite takes an empty file for a new database, but rejects one whose
    // header is not its own.
    notDb.write(QByteArray(4096, 'x'));
    notDb.close();
    ProgramEndRecorder end;
    TFdm fdm(dir.path());
    QString message;
    bool dialogShown = false;
    // The message about the file comes first, the dialog second. Capturing locals by reference
    // works because both actions run inside ConnectDataModule below.
    AnswerModals({ClickButton("OK", &message), [&](QWidget* modal) {
                      dialogShown = modal->objectName() == "TFSqlServer";
                      modal->findChild<QPushButton*>("RzBitBtn2")->click();
                  }});
    EXPECT_FALSE(ConnectDataModule(fdm));
    EXPECT_TRUE(message.contains(QStringLiteral("不是有效的数据库文件"))) << message.toStdString();
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(end.requests, 1);
}

TEST(Startup, AnEmptyEmbeddedDatabaseGetsTheSchema)
{
    QTemporaryDir dir;
    TFdm fdm(dir.path());
    AnswerModals({ClickButton("Yes")});
    ASSERT_TRUE(ConnectDataModule(fdm));
    // Nothing left in the queue means the question about a new file was really asked.
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(CurrentSchemaVersion(fdm), LatestSchemaVersion());
    EXPECT_EQ(fdm.Scalar("SELECT COUNT(*) FROM ver").toInt(), 1);
}

TEST(Startup, AMissingDatabaseFileIsMadeOnlyForANewSite)
{
    // Declined at start-up: nothing is made and the connection dialog asks for other settings.
    {
        QTemporaryDir dir;
        ProgramEndRecorder end;
        TFdm fdm(dir.path());
        QString question;
        bool dialogShown = false;
        AnswerModals({ClickButton("No", &question), [&](QWidget* modal) {
                          dialogShown = modal->objectName() == "TFSqlServer";
                          modal->findChild<QPushButton*>("RzBitBtn2")->click();
                      }});
        EXPECT_FALSE(ConnectDataModule(fdm));
        EXPECT_EQ(question, QStringLiteral("数据库文件“%1”不存在。\n要新建一个空的营业数据库吗？").arg(dir.path() + "/Qol.db"));
        EXPECT_TRUE(dialogShown);
        EXPECT_FALSE(QFile::exists(dir.path() + "/Qol.db"));
        EXPECT_EQ(end.requests, 1);
    }
    // Agreed: a new database, for this account's eyes only, with the whole schema.
    {
        QTemporaryDir dir;
        TFdm fdm(dir.path());
        AnswerModals({ClickButton("Yes")});
        ASSERT_TRUE(ConnectDataModule(fdm));
        const QString file = dir.path() + "/Qol.db";
        EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                              QFileDevice::WriteGroup | QFileDevice::WriteOther), 0);
        EXPECT_EQ(CurrentSchemaVersion(fdm), LatestSchemaVersion());
    }
}

TEST(ConnectionDialog, AMistypedDatabaseNameChangesNothing)
{
    QTemporaryDir dir;
    ProgramEndRecorder end;
    TFdm fdm(dir.path());
    AnswerModals({ClickButton("Yes")});
    ASSERT_TRUE(ConnectDataModule(fdm));
    // A table outside the schema marks this database, so that the check at the end can tell it
    // from a newly made one.
    fdm.Run("CREATE TABLE SiteMarker (x INTEGER)");

    TFSqlServer dialog(fdm, true);
    QString question;
    // "Qlo" stands for a slip in typing "Qol". Declining the new file returns to the open dialog,
    // which the third action then cancels.
    AnswerModals({fillAndConnect({"SQLite", ".", "Qlo", "", "80"}), ClickButton("No", &question),
                  ClickButton("RzBitBtn2")});
    dialog.exec();
    EXPECT_TRUE(question.contains("Qlo.db")) << question.toStdString();
    EXPECT_EQ(PendingModalActions(), 0);  // the dialog stayed open for a correction, then 放弃
    EXPECT_EQ(dialog.outcome(), TFSqlServer::Outcome::Cancelled);
    EXPECT_FALSE(QFile::exists(dir.path() + "/Qlo.db"));
    // Neither the first connection, made with default settings, nor the declined name may have
    // stored anything.
    EXPECT_EQ(iniValue(dir.path(), "Dbname"), "");
    EXPECT_TRUE(fdm.IsConnected());
    EXPECT_TRUE(fdm.TableExists("SiteMarker"));  // still the site's own database
    EXPECT_EQ(end.requests, 0);
}

TEST(ConnectionDialog, ASaveThatFailsIsToldButTheConnectionStays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("System.ini"));  // nothing can be written in its place
    ProgramEndRecorder end;
    TFdm fdm(dir.path());
    TFSqlServer dialog(fdm, true);
    QString told;
    AnswerModals({fillAndConnect({"SQLite", ".", "Qol", "", "80"}), ClickButton("Yes"),
                  ClickOnNextMessageBox("OK", &told)});
    dialog.exec();
    EXPECT_EQ(told, QStringLiteral("保存失败！"));
    // Contrast with a failed connection: here the database is already open, so the user is told
    // and the program goes on.
    EXPECT_EQ(dialog.outcome(), TFSqlServer::Outcome::Connected);
    EXPECT_TRUE(fdm.IsConnected());
    EXPECT_EQ(end.requests, 0);
}
