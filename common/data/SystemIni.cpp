#include "SystemIni.h"
#include <QFile>

SystemIni::SystemIni(const QString& filePath)
    : m_path(filePath), m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

QString SystemIni::fullKey(const QString& section, const QString& key) const
{
    return section + u'/' + (key.isEmpty() ? section + u'1' : key);
}

QString SystemIni::readString(const QString& section, const QString& def, const QString& key) const
{
    return m_settings->value(fullKey(section, key), def).toString();
}

int SystemIni::readInt(const QString& section, int def, const QString& key) const
{
    bool ok = false;
    const int v = m_settings->value(fullKey(section, key)).toString().trimmed().toInt(&ok);
    return ok ? v : def;
}

bool SystemIni::readBool(const QString& section, bool def, const QString& key) const
{
    const QString v = m_settings->value(fullKey(section, key)).toString().trimmed().toLower();
    if (v == u"1" || v == u"true") return true;
    if (v == u"0" || v == u"false") return false;
    return def;
}

void SystemIni::writeString(const QString& section, const QString& value, const QString& key)
{
    m_settings->setValue(fullKey(section, key), value);
}

void SystemIni::writeInt(const QString& section, int value, const QString& key)
{
    m_settings->setValue(fullKey(section, key), QString::number(value));
}

void SystemIni::writeBool(const QString& section, bool value, const QString& key)
{
    m_settings->setValue(fullKey(section, key), value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SystemIni::flush()
{
    m_settings->sync();
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString DbSettings::kindName(DbKind kind)
{
    return kind == DbKind::Postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

DbKind DbSettings::kindFromName(const QString& name)
{
    const QString n = name.trimmed().toLower();
    return (n == u"postgresql" || n == u"postgres" || n == u"psql") ? DbKind::Postgres : DbKind::Sqlite;
}

DbSettings DbSettings::read(const SystemIni& ini)
{
    DbSettings s;
    s.kind = kindFromName(ini.readString(QStringLiteral("DbKind"), QStringLiteral("SQLite")));
    s.server = ini.readString(QStringLiteral("ServerIP"), QStringLiteral("."));
    s.password = ini.readString(QStringLiteral("ServerPass"));
    s.port = ini.readInt(QStringLiteral("ServerPort"), 80);
    s.database = ini.readString(QStringLiteral("Dbname"), QStringLiteral("Qol"));
    s.user = ini.readString(QStringLiteral("DbUser"), QStringLiteral("sa"));
    return s;
}

void DbSettings::write(SystemIni& ini) const
{
    ini.writeString(QStringLiteral("DbKind"), kindName(kind));
    ini.writeString(QStringLiteral("ServerIP"), server);
    ini.writeString(QStringLiteral("ServerPass"), password);
    ini.writeInt(QStringLiteral("ServerPort"), port);
    ini.writeString(QStringLiteral("Dbname"), database);
    ini.writeString(QStringLiteral("DbUser"), user);
    ini.flush();
}
