#pragma once
#include "SqlDialect.h"
#include <QSettings>
#include <QString>
#include <memory>

// The station's System.ini beside the program: one value per section, the key equal to
// the section name followed by "1" (section ServerIP, key ServerIP1).
class SystemIni {
public:
    explicit SystemIni(const QString& filePath);
    QString filePath() const { return m_path; }

    QString readString(const QString& section, const QString& def = QString(), const QString& key = QString()) const;
    int readInt(const QString& section, int def, const QString& key = QString()) const;
    bool readBool(const QString& section, bool def, const QString& key = QString()) const;
    void writeString(const QString& section, const QString& value, const QString& key = QString());
    void writeInt(const QString& section, int value, const QString& key = QString());
    void writeBool(const QString& section, bool value, const QString& key = QString());
    // Writes to disk; the file holds the database password, so only its owner may read it.
    void flush();

private:
    QString fullKey(const QString& section, const QString& key) const;
    QString m_path;
    std::unique_ptr<QSettings> m_settings;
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
    // Writes every connection setting.
    void write(SystemIni& ini) const;
    static QString kindName(DbKind kind);
    static DbKind kindFromName(const QString& name);
};
