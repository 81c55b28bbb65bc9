#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TFdm;

// 服务器连接参数配置: asks for the database server, name, password and port, connects the
// data module with them, prepares the database (OpenSiteDatabase) and stores them in
// System.ini. Without a usable database the program cannot work, so a failed connection or
// a database it cannot serve ends it. The password box starts empty: left empty, the stored
// password is used, but only for the stored kind, server, port and user; any other server gets
// the password typed (none when the box is empty), never the stored one.
class TFSqlServer : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Open, Connected, Cancelled, ProgramEnded };

    // fromMenu: opened from the main window (the old connection survives a cancel).
    TFSqlServer(TFdm& fdm, bool fromMenu, QWidget* parent = nullptr);
    Outcome outcome() const { return m_outcome; }

    void RzBitBtn1Click();  // 连接
    void RzBitBtn2Click();  // 放弃

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void fillFromIni();
    void fail();
    void endProgram();
    TFdm& m_fdm;
    bool m_fromMenu;
    Outcome m_outcome = Outcome::Open;
    QComboBox* m_kind;
    QComboBox* m_server;
    QComboBox* m_database;
    QLineEdit* m_password;
    QLineEdit* m_port;
    QPushButton* m_connect;
    QPushButton* m_cancel;
};
