/*
 * Collects the connection settings, opens the database with them and stores them once it is open.
 * The constructor builds the form and fills it from the ini; Enter walks the boxes through
 * eventFilter down to RzBitBtn1Click, which turns them into a DbSettings, hands it to
 * OpenSiteDatabase and acts on the outcome. m_outcome stays Open while the dialog can still be
 * used, and each way out sets it before the dialog closes, which is how reject knows whether the
 * choice is already made.
 */
#include "dialogs/TFSqlServer.h"
#include "dialogs/AskOrTell.h"
#include "app/ProgramEnd.h"
#include "app/WaitCursor.h"
#include "app/SiteDatabase.h"
#include "data/Fdm.h"
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TFSqlServer::TFSqlServer(TFdm& fdm, bool fromMenu, QWidget* parent)
    : QDialog(parent), m_fdm(fdm), m_fromMenu(fromMenu)
{
    setObjectName(QStringLiteral("TFSqlServer"));
    setWindowTitle(QStringLiteral("服务器连接参数配置"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbDbKind"));
    // The order counts: fillFromIni and RzBitBtn1Click both take index 1 for PostgreSQL.
    m_kind->addItems({DbSettings::kindName(DbKind::Sqlite), DbSettings::kindName(DbKind::Postgres)});
    m_server = new QComboBox(this);
    m_server->setObjectName(QStringLiteral("RzComboBox1"));
    m_server->setEditable(true);
    m_server->setInsertPolicy(QComboBox::NoInsert);
    m_database = new QComboBox(this);
    m_database->setObjectName(QStringLiteral("RzComboBox2"));
    m_database->setEditable(true);
    m_database->setInsertPolicy(QComboBox::NoInsert);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("RzEdit1"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("不修改请留空"));
    m_port = new QLineEdit(QStringLiteral("80"), this);
    m_port->setObjectName(QStringLiteral("RzEdit2"));
    m_connect = new QPushButton(QStringLiteral("连接[F2]"), this);
    m_connect->setObjectName(QStringLiteral("RzBitBtn1"));
    m_cancel = new QPushButton(QStringLiteral("放弃[Esc]"), this);
    m_cancel->setObjectName(QStringLiteral("RzBitBtn2"));
    for (QPushButton* b : {m_connect, m_cancel}) { b->setAutoDefault(false); b->setDefault(false); }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("数据库类型："), m_kind);
    form->addRow(QStringLiteral("服务器名称 / IP："), m_server);
    form->addRow(QStringLiteral("服务器数据库名称："), m_database);
    form->addRow(QStringLiteral("服务器数据库密码："), m_password);
    form->addRow(QStringLiteral("服务器数据库端口："), m_port);
    auto* hint = new QLabel(QStringLiteral("提示[数据库密码一般为空，数据库端口一般80]"), this);
    hint->setStyleSheet(QStringLiteral("color: red"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_connect);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addLayout(buttons);

    // The servers that can be known without scanning the network: this machine and the configured one.
    m_server->clear();
    // Blank names and repeats are left out: with ComputerName "PC1" and a ServerIP of ".", the
    // list is "." and "PC1".
    for (const QString& s : {QStringLiteral("."), m_fdm.ComputerName, m_fdm.Ini().readString(QStringLiteral("ServerIP"))})
        if (!s.trimmed().isEmpty() && m_server->findText(s) < 0) m_server->addItem(s);

    for (QObject* o : std::initializer_list<QObject*>{m_server, m_server->lineEdit(), m_database, m_database->lineEdit(),
                                                      m_password, m_port})
        o->installEventFilter(this);
    connect(m_connect, &QPushButton::clicked, this, &TFSqlServer::RzBitBtn1Click);
    connect(m_cancel, &QPushButton::clicked, this, &TFSqlServer::RzBitBtn2Click);
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this, &TFSqlServer::RzBitBtn1Click);
    // Comes after the list is filled: the first item added to an empty combo box becomes current
    // and would replace the stored server's name in the edit box.
    fillFromIni();
}

void TFSqlServer::fillFromIni()
{
    const SystemIni& ini = m_fdm.Ini();
    m_kind->setCurrentIndex(DbSettings::kindFromName(ini.readString(QStringLiteral("DbKind"))) == DbKind::Postgres ? 1 : 0);
    m_server->setEditText(ini.readString(QStringLiteral("ServerIP"), QStringLiteral(".")));
    // The stored password is never shown nor offered: left empty, it is used for the stored server only.
    m_password->clear();
    m_database->setEditText(ini.readString(QStringLiteral("Dbname"), QStringLiteral("Qol")));
    m_port->setText(QString::number(ini.readInt(QStringLiteral("ServerPort"), 80)));
}

bool TFSqlServer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_server || watched == m_server->lineEdit()) m_database->setFocus();
            else if (watched == m_database || watched == m_database->lineEdit()) m_password->setFocus();
            else if (watched == m_password) m_port->setFocus();
            else if (watched == m_port) RzBitBtn1Click();
            // Taken for each watched box, so the press goes no further than the step above.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFSqlServer::RzBitBtn1Click()
{
    // Set before the connection is tried; ServerIsLocal is worked out from it at the end.
    m_fdm.ComputerName = QHostInfo::localHostName().left(128);
    DbSettings s = m_fdm.Settings();
    s.kind = m_kind->currentIndex() == 1 ? DbKind::Postgres : DbKind::Sqlite;
    s.server = m_server->currentText().trimmed();
    s.database = m_database->currentText().trimmed();
    s.password = m_password->text().trimmed();
    bool portOk = false;
    const int port = m_port->text().trimmed().toInt(&portOk);
    if (portOk) s.port = port;
    const DbSettings stored = DbSettings::read(m_fdm.Ini());
    // portOk is needed here: without it s.port is still the data module's port, which could match
    // the stored one although the box says something else.
    if (s.password.isEmpty() && portOk && SameLogin(stored, s)) s.password = stored.password;
    // PostgreSQL connects through the port, so a port that is not a number fails before connecting.
    if (s.kind == DbKind::Postgres && !portOk) return fail();

    SiteOpenResult opened;
    {
        // The inner block ends the hourglass before any message below is shown. The question about
        // a new file comes up inside it, so the callback takes one override cursor off, asks, and
        // puts one back, leaving Qt's cursor stack as deep as it was.
        WaitCursor hourglass;
        opened = OpenSiteDatabase(m_fdm, s, [](const QString& path) {
            QApplication::restoreOverrideCursor();
            const bool yes = AskForNewSite(path);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return yes;
        });
    }
    switch (opened.outcome) {
    case SiteOpen::NewFileDeclined:
        // Nothing was touched: the name can be corrected (a menu connection is still the old one).
        m_database->setFocus();
        // m_outcome is still Open, so the dialog stays up and Esc still counts as 放弃.
        return;
    case SiteOpen::NotConnected:
        return fail();
    case SiteOpen::Unusable:
        // The reason is told in its own words, so this goes past fail and its general text.
        AskOrTell(opened.message, 0);
        return endProgram();
    case SiteOpen::Ready:
        for (const QString& notice : opened.notices) AskOrTell(notice, 0);
        break;
    }

    SystemIni& ini = m_fdm.Ini();
    ini.writeString(QStringLiteral("DbKind"), DbSettings::kindName(s.kind));
    ini.writeString(QStringLiteral("Dbname"), m_database->currentText());
    ini.writeString(QStringLiteral("ServerIP"), m_server->currentText());
    // Not the box's text: with the box left empty for the stored login, s.password is the stored
    // one and is kept. For another login an empty box stores an empty password.
    ini.writeString(QStringLiteral("ServerPass"), s.password);
    ini.flush();
    // Only SQLite gets here with a port that is not a number. The other settings are already
    // written, ServerPort keeps its old value, and the program ends.
    if (!portOk) return fail();
    ini.writeInt(QStringLiteral("ServerPort"), port);
    const bool saved = ini.flush();
    m_fdm.ServerIsLocal = TFdm::IsLocalServer(s.server, m_fdm.ComputerName);
    m_outcome = Outcome::Connected;
    // Connected all the same; the next start will not find these settings.
    if (!saved) AskOrTell(QStringLiteral("保存失败！"), 0);
    accept();
}

// Ends the program even when the dialog was opened from the menu, as m_fromMenu is not asked. The
// dialog is closed on return, so callers must leave at once.
void TFSqlServer::fail()
{
    AskOrTell(QStringLiteral("服务器连接出错，请重新启动软件重试！"), 0);
    endProgram();
}

void TFSqlServer::endProgram()
{
    // Set first, so that whoever opened the dialog finds ProgramEnded once it has closed.
    m_outcome = Outcome::ProgramEnded;
    QDialog::reject();
    RequestProgramEnd(0);
}

void TFSqlServer::RzBitBtn2Click()
{
    if (m_fromMenu) {
        m_outcome = Outcome::Cancelled;
        QDialog::reject();
        return;
    }
    endProgram();
}

// Once an outcome is set this only closes, so the cancel path does not run a second time.
void TFSqlServer::reject()
{
    // Esc or the close box: at start-up there is no connection to work with, so this is 放弃.
    if (m_outcome == Outcome::Open) RzBitBtn2Click();
    else QDialog::reject();
}
