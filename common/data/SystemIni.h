#pragma once
#include "SqlDialect.h"
#include <QList>
#include <QString>

// The station's System.ini beside the program: one value per section, the key equal to
// the section name followed by "1" (section ServerIP, key ServerIP1).
//
// Values are kept literally, as the site's existing files write them: "ServerPass1=ab,cd"
// reads "ab,cd". Section and key names are matched without regard to case; blanks around a
// value are dropped unless the value stands in quotes (a value with blanks of its own is
// written quoted). A file in GBK is read as well as one in UTF-8; this program writes UTF-8.
// The file holds the database password, so it is written readable by its owner only, from
// the first write on, and an existing file others may read is made owner-only when it is opened.
class SystemIni {
public:
    explicit SystemIni(const QString& filePath);
    // Writes what is still pending.
    ~SystemIni();
    SystemIni(const SystemIni&) = delete;
    SystemIni& operator=(const SystemIni&) = delete;

    QString filePath() const { return m_path; }

    QString readString(const QString& section, const QString& def = QString(), const QString& key = QString()) const;
    int readInt(const QString& section, int def, const QString& key = QString()) const;
    bool readBool(const QString& section, bool def, const QString& key = QString()) const;
    void writeString(const QString& section, const QString& value, const QString& key = QString());
    void writeInt(const QString& section, int value, const QString& key = QString());
    void writeBool(const QString& section, bool value, const QString& key = QString());
    // Re-reads the file (another program may have written it) and writes this object's
    // changes over it. False when the file could not be written; the changes then stay
    // pending for the next flush.
    bool flush();
    // False while the last write failed.
    bool ok() const { return m_ok; }

private:
    struct Line {
        QString text;     // as read, for lines this class does not change
        QString section;  // the section a key line belongs to; for a header its own name
        QString key;      // empty: not a key line
        QString value;
        bool header = false;
    };
    struct Change {
        QString section, key, value;
    };
    const Line* find(const QString& section, const QString& key) const;
    void set(const QString& section, const QString& key, const QString& value);
    void load();
    bool save() const;

    QString m_path;
    QList<Line> m_lines;
    QList<Change> m_pending;
    bool m_gbk = true;  // how the file is written: as it was read; a new file as the site's tools write it
    bool m_crlf = false;
    bool m_ok = true;
};

// Where the database is and how to log in. SQLite is the embedded default: Dbname1 then
// names the database file (relative to the program folder, ".db" added when it has no suffix).
struct DbSettings {
    DbKind kind = DbKind::Sqlite;
    QString server = QStringLiteral(".");
    QString password;
    int port = 80;
    QString database = QStringLiteral("Qol");
    QString user = QStringLiteral("sa");

    static DbSettings read(const SystemIni& ini);
    // Writes every connection setting; false when the file could not be written.
    bool write(SystemIni& ini) const;
    static QString kindName(DbKind kind);
    static DbKind kindFromName(const QString& name);
};

// Whether both log in as the same user to the same server: kind, server (blanks around and
// letter case aside), port and user. Only there may a stored password go.
bool SameLogin(const DbSettings& a, const DbSettings& b);
