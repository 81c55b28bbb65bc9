/*
 * Drives the database connection dialog and the start-up connection through real windows, each
 * test in its own temporary folder for the settings file and any SQLite database. AnswerModals
 * queues what to do with the windows that will open; exec or ConnectDataModule then blocks while
 * those answers are used up in order, so the queue must be filled first. Where a recorder is in
 * place, requests to end the program are counted and the test goes on. The last test puts a
 * listener in the database server's place and records raw bytes, to see which password is sent.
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
#include <QtEndian>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// What gets typed into the dialog, one text per box. The port is text as well, so that a word like
// "eighty" can be entered.
struct Entry {
    QString kind, server, database, password, port;
};

ModalAction fillAndConnect(const Entry& e)
{
    // Captures the entry by value: the action runs later, when the dialog is up, and by then the
    // argument may be gone.
    return [e](QWidget* modal) {
        ASSERT_EQ(modal->objectName(), "TFSqlServer");
        modal->findChild<QComboBox*>("cbDbKind")->setCurrentText(e.kind);
        modal->findChild<QComboBox*>("RzComboBox1")->setEditText(e.server);
        modal->findChild<QComboBox*>("RzComboBox2")->setEditText(e.database);
        modal->findChild<QLineEdit*>("RzEdit1")->setText(e.password);
        modal->findChild<QLineEdit*>("RzEdit2")->setText(e.port);
        modal->findChild<QPushButton*>("RzBitBtn1")->click();
    };
}

QString iniValue(const QString& dir, const QString& section)
{
    // Opens the file anew, so the tests see what reached the disk and not what the dialog holds.
    // An entry that was never written reads as an empty text.
    return SystemIni(dir + "/System.ini").readString(section);
}
}  // namespace

// Server and database name are stored as typed, the password without its blanks, and the
// connection uses trimmed values. " shop " keeps both blanks in the ini, yet the file made is
// shop.db, and "  .  " still counts as the local server.
TEST(ConnectionDialog, StoresWhatWasTypedAndConnectsTrimmed)
{
    QTemporaryDir dir;
    ProgramEndRecorder end;
    TFdm fdm(dir.path());
    TFSqlServer dialog(fdm, true);
    QString question;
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
    EXPECT_EQ(dialog.findChild<QLineEdit*>("RzEdit1")->echoMode(), QLineEdit::Password);
}

TEST(ConnectionDialog, CancelEndsTheProgramOnlyAtStartUp)
{
    QTemporaryDir dir;
    ProgramEndRecorder end;
    TFdm fdm(dir.path());
    ASSERT_TRUE(fdm.Connect());
    {
        TFSqlServer fromMenu(fdm, true);
        AnswerModals({ClickButton("RzBitBtn2")});
        fromMenu.exec();
        EXPECT_EQ(fromMenu.outcome(), TFSqlServer::Outcome::Cancelled);
        EXPECT_EQ(end.requests, 0);
        EXPECT_TRUE(fdm.IsConnected());
    }
    {
        // The second argument decides what cancelling means: with true it just closes the dialog,
        // with false it asks for the program to end. The count below is 1 because the first dialog
        // added nothing.
        TFSqlServer atStart(fdm, false);
        AnswerModals({[](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); }});
        atStart.exec();
        EXPECT_EQ(atStart.outcome(), TFSqlServer::Outcome::ProgramEnded);
        EXPECT_EQ(end.requests, 1);
    }
}

TEST(ConnectionDialog, FailuresTellTheUserAndEndTheProgram)
{
    struct Case { Entry entry; bool threeWritten; };
    // The rows differ in how far the storing gets. A PostgreSQL failure leaves the ini without a
    // database name; on a new SQLite site the name is already stored when the port turns out not
    // to be a number. ServerPort stays empty in each row.
    const QList<Case> cases{
        {{"PostgreSQL", "127.0.0.1", "Qol", "", "1"}, false},    // nothing listens there
        {{"PostgreSQL", "127.0.0.1", "Qol", "", "eighty"}, false},
        {{"SQLite", ".", "Qol", "", "eighty"}, true},              // a new site, then the port is not a number
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ProgramEndRecorder end;
        TFdm fdm(dir.path());
        TFSqlServer dialog(fdm, true);
        QString message;
        QList<ModalAction> answers{fillAndConnect(c.entry)};
        // SQLite first asks whether to make the missing file; without this answer the queue would
        // meet the wrong window.
        if (c.entry.kind == "SQLite") answers << ClickButton("Yes");
        answers << ClickOnNextMessageBox("OK", &message);
        AnswerModals(answers, 15000);
        dialog.exec();
        EXPECT_EQ(message, QStringLiteral("服务器连接出错，请重新启动软件重试！")) << c.entry.port.toStdString();
        EXPECT_EQ(dialog.outcome(), TFSqlServer::Outcome::ProgramEnded);
        EXPECT_EQ(end.requests, 1);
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
    // Shown without exec, so the test keeps control and can send the keys itself. Focus checks
    // need an active window, hence the wait before the first one.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* server = dialog.findChild<QComboBox*>("RzComboBox1");
    server->lineEdit()->setFocus();
    QTest::keyClick(server->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.findChild<QComboBox*>("RzComboBox2")->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("RzEdit1")->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("RzEdit2")->hasFocus());
    // Queued before the key, because F2 connects inside keyClick and the question about the new
    // file appears before that call returns.
    AnswerModals({ClickButton("Yes")});
    QTest::keyClick(&dialog, Qt::Key_F2);
    EXPECT_EQ(dialog.outcome(), TFSqlServer::Outcome::Connected);
}

TEST(Startup, MissingOrBrokenSettingsGiveTheDefaults)
{
    QTemporaryDir dir;
    QFile broken(dir.path() + "/System.ini");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Garbage before the first section and a port that is not a number must not stop the reading:
    // the port falls back to 80 and the absent entries take their defaults, so the database is
    // Qol.db in the program's folder.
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
    // The file exists but lacks the SQLite header, so the first window is not the question about
    // making a database but a message that names the fault.
    notDb.write(QByteArray(4096, 'x'));
    notDb.close();
    ProgramEndRecorder end;
    TFdm fdm(dir.path());
    QString message;
    bool dialogShown = false;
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
    // No answer left over proves that the question was asked; the schema checks alone would pass
    // if the file were made silently.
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
    // Marks the site's own database, so that a switch to a new, empty one would show below.
    fdm.Run("CREATE TABLE SiteMarker (x INTEGER)");

    TFSqlServer dialog(fdm, true);
    QString question;
    // Refusing the question returns to the dialog instead of closing it, so a third action is
    // needed to leave.
    AnswerModals({fillAndConnect({"SQLite", ".", "Qlo", "", "80"}), ClickButton("No", &question),
                  ClickButton("RzBitBtn2")});
    dialog.exec();
    EXPECT_TRUE(question.contains("Qlo.db")) << question.toStdString();
    EXPECT_EQ(PendingModalActions(), 0);  // the dialog stayed open for a correction, then 放弃
    EXPECT_EQ(dialog.outcome(), TFSqlServer::Outcome::Cancelled);
    EXPECT_FALSE(QFile::exists(dir.path() + "/Qlo.db"));
    EXPECT_EQ(iniValue(dir.path(), "Dbname"), "");
    EXPECT_TRUE(fdm.IsConnected());
    EXPECT_TRUE(fdm.TableExists("SiteMarker"));  // still the site's own database
    EXPECT_EQ(end.requests, 0);
}

TEST(ConnectionDialog, ASaveThatFailsIsToldButTheConnectionStays)
{
    QTemporaryDir dir;
    // A folder by that name makes saving fail while the database file beside it can still be made.
    ASSERT_TRUE(QDir(dir.path()).mkdir("System.ini"));  // nothing can be written in its place
    ProgramEndRecorder end;
    TFdm fdm(dir.path());
    TFSqlServer dialog(fdm, true);
    QString told;
    AnswerModals({fillAndConnect({"SQLite", ".", "Qol", "", "80"}), ClickButton("Yes"),
                  ClickOnNextMessageBox("OK", &told)});
    dialog.exec();
    EXPECT_EQ(told, QStringLiteral("保存失败！"));
    // Unlike a failed connection, a failed save does not end the program: the message is shown and
    // the working connection is kept.
    EXPECT_EQ(dialog.outcome(), TFSqlServer::Outcome::Connected);
    EXPECT_TRUE(fdm.IsConnected());
    EXPECT_EQ(end.requests, 0);
}

namespace {
// Stands in for a database server on a free loopback port: it asks every client for its
// password in clear and keeps every byte it is sent. It serves until it goes, 30 s at most.
class RecordingListener {
public:
    // The port in the address is left at 0, so the system picks a free one and getsockname tells
    // which. m_port is set only once listening works; 0 therefore means the listener could not
    // start, and then no thread runs.
    RecordingListener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_socket, 4) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    // The thread is joined before the socket is closed, so it never polls a descriptor that is
    // gone. An idle loop notices m_stop within about 100 ms; one busy with a client may take
    // longer, as a read waits up to 5 s for data.
    ~RecordingListener()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_socket >= 0) ::close(m_socket);
    }
    int port() const { return m_port; }
    QByteArray received() const
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    // Takes one client at a time. The short poll is what lets the loop look at m_stop and the
    // deadline; a plain accept would block until somebody connected.
    void serve()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!m_stop && std::chrono::steady_clock::now() < end) {
            pollfd waiting{m_socket, POLLIN, 0};
            if (::poll(&waiting, 1, 100) <= 0) continue;
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0) continue;
            talk(client);
            ::close(client);
        }
    }
    // Collects exactly size bytes and asks recv for no more than are missing, so the start of the
    // next message stays in the socket. It gives up on a closed connection or after 5 s without
    // data. Bytes are recorded as they arrive, so even a message cut short shows up in received().
    bool read(int client, QByteArray& into, qsizetype size)
    {
        into.clear();
        while (into.size() < size) {
            pollfd waiting{client, POLLIN, 0};
            if (::poll(&waiting, 1, 5000) <= 0) return false;
            char buffer[4096];
            const ssize_t got = ::recv(client, buffer, std::min<size_t>(sizeof buffer, size_t(size - into.size())), 0);
            if (got <= 0) return false;
            into.append(buffer, got);
            std::lock_guard lock(m_mutex);
            m_received.append(buffer, got);
        }
        return true;
    }
    // Refuses encryption, takes the start-up message, asks for the password in clear, takes it.
    void talk(int client)
    {
        QByteArray bytes;
        // The client may ask for SSL and for GSS encryption before its start-up message, which
        // makes up to three messages. A request is answered with N, after which the client may go
        // on in clear.
        for (int message = 0; message < 3; ++message) {
            if (!read(client, bytes, 4)) return;
            // The length counts its own four bytes, so length - 4 are still to come. The minimum
            // of 8 guarantees that the code after the length is there to read: 8 - 4 leaves
            // exactly its four bytes.
            const quint32 length = qFromBigEndian<quint32>(bytes.constData());
            if (length < 8 || length > 10000 || !read(client, bytes, length - 4)) return;
            const quint32 code = qFromBigEndian<quint32>(bytes.constData());
            if (code != 80877103 && code != 80877104) break;  // SSL or GSS encryption asked for
            ::send(client, "N", 1, MSG_NOSIGNAL);
        }
        // Type R, a length of 8 that counts itself and the following number but not the type, then
        // 3, which asks for the password in clear.
        const char cleartextPassword[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
        ::send(client, cleartextPassword, sizeof cleartextPassword, MSG_NOSIGNAL);
        // This message has a type byte before its length, so five bytes are read and the length
        // starts at the second. The body is only recorded; returning closes the connection, so no
        // login succeeds.
        if (!read(client, bytes, 5)) return;
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + 1);
        if (length >= 4 && length < 10000) read(client, bytes, length - 4);
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    // Guarded by m_mutex, since the serving thread appends while the test may be reading.
    QByteArray m_received;
};

const QByteArray StoredSecret = QByteArrayLiteral("Site-PG-Secret-42");
}  // namespace

// Whoever opens the dialog may type another server: the stored password goes to the stored
// server only, the box never shows it, and another server gets only what is typed.
TEST(ConnectionDialog, TheStoredPasswordGoesToTheStoredServerOnly)
{
    struct Case {
        const char* what;
        QString storedServer;
        bool storedOnListener;  // else stored on another port
        QString typedServer, typedPassword;
        QByteArray sent;        // what the listener must see; empty: neither password
    };
    const QList<Case> cases{
        {"the stored server, box left empty", "127.0.0.1", true, "127.0.0.1", "", StoredSecret},
        {"the stored server typed with blanks and capitals", "localhost", true, " LOCALHOST ", "", StoredSecret},
        {"another port, box left empty", "127.0.0.1", false, "127.0.0.1", "", {}},
        {"another server name, box left empty", "localhost", true, "127.0.0.1", "", {}},
        {"another port, a password typed", "127.0.0.1", false, "127.0.0.1", "typed-pw", "typed-pw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingListener listener;
        ASSERT_NE(listener.port(), 0);
        QTemporaryDir dir;
        {
            SystemIni ini(dir.path() + "/System.ini");
            DbSettings stored;
            stored.kind = DbKind::Postgres;
            stored.server = c.storedServer;
            // Any other valid port will do: 40000 becomes 40001, and 65535 becomes 1 because 65536
            // is no port.
            stored.port = c.storedOnListener ? listener.port() : (listener.port() == 65535 ? 1 : listener.port() + 1);
            stored.database = "Qol";
            stored.password = QString::fromLatin1(StoredSecret);
            ASSERT_TRUE(stored.write(ini));
        }
        ProgramEndRecorder end;
        TFdm fdm(dir.path());
        TFSqlServer dialog(fdm, true);
        EXPECT_TRUE(dialog.findChild<QLineEdit*>("RzEdit1")->text().isEmpty());
        AnswerModals({[&](QWidget* modal) {
                          modal->findChild<QComboBox*>("RzComboBox1")->setEditText(c.typedServer);
                          modal->findChild<QLineEdit*>("RzEdit2")->setText(QString::number(listener.port()));
                          if (!c.typedPassword.isEmpty()) modal->findChild<QLineEdit*>("RzEdit1")->setText(c.typedPassword);
                          modal->findChild<QPushButton*>("RzBitBtn1")->click();
                      },
                      ClickOnNextMessageBox("OK")},
                     15000);
        dialog.exec();
        EXPECT_EQ(dialog.outcome(), TFSqlServer::Outcome::ProgramEnded);
        const QByteArray received = listener.received();
        // The user name in the start-up message proves that the client got through. Without this
        // check, a password that is absent because nobody connected would count as success.
        ASSERT_TRUE(received.contains(QByteArrayLiteral("user\0sa\0"))) << "the client never reached the listener";
        if (c.sent != StoredSecret) { EXPECT_FALSE(received.contains(StoredSecret)) << received.toStdString(); }
        // The password message ends in a zero byte; including it pins the password's end, so a
        // longer text that merely begins with it does not pass.
        if (!c.sent.isEmpty()) { EXPECT_TRUE(received.contains(c.sent + '\0')) << received.toStdString(); }
    }
}

