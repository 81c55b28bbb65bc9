#include "SystemIni.h"
#include "text/Gbk.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

namespace {
QString keyOf(const QString& section, const QString& key)
{
    return key.isEmpty() ? section + u'1' : key;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One encoding for the whole file. A byte order mark says UTF-8. Otherwise GBK wherever the
// bytes read as GBK, also when they happen to read as UTF-8 too (the site's tools write GBK);
// else UTF-8 when they read as UTF-8. A damaged file is UTF-8 when read as UTF-8 it holds more
// good characters beyond ASCII than bad bytes (GBK text read as UTF-8 is mostly bad bytes), else
// GBK, each line decoded on its own: a bad byte spoils one character, never the line break or a
// line after it.
QString decode(QByteArray bytes, bool* gbk)
{
    *gbk = false;
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.remove(0, 3));
    if (const std::optional<QString> text = FromGbkStrict(bytes)) {
        *gbk = true;
        return *text;
    }
    qsizetype good = 0, bad = 0;
    for (const QChar c : QString::fromUtf8(bytes)) {
        if (c == QChar::ReplacementCharacter) ++bad;
        else if (c.unicode() >= 0x80 && !c.isLowSurrogate()) ++good;
    }
    const bool utf8 = bad == 0 || good > bad;
    *gbk = !utf8;
    QStringList lines;
    for (const QByteArray& line : bytes.split('\n')) lines << (utf8 ? QString::fromUtf8(line) : FromGbk(line));
    return lines.join(u'\n');
}

bool quoted(const QString& v)
{
    return v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front();
}

QString valueFromFile(const QString& raw)
{
    const QString v = raw.trimmed();
    return quoted(v) ? v.mid(1, v.size() - 2) : v;
}

QString valueForFile(QString v)
{
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    return (v != v.trimmed() || quoted(v)) ? u'"' + v + u'"' : v;
}
}  // namespace

SystemIni::SystemIni(const QString& filePath) : m_path(filePath)
{
    // A file made by hand or by an older program may be readable by all: it holds the database
    // password, so it is made private before anything else.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (const QFileDevice::Permissions now = QFile::permissions(m_path); QFileInfo(m_path).isFile() && (now & others))
        QFile::setPermissions(m_path, now & ~others);
    load();
}

SystemIni::~SystemIni()
{
    if (!m_pending.isEmpty()) flush();
}

void SystemIni::load()
{
    m_lines.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QString text = decode(file.readAll(), &m_gbk);
    m_crlf = text.contains(QStringLiteral("\r\n"));
    QString section;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        Line entry{line, section, {}, {}, false};
        const QString t = line.trimmed();
        if (t.startsWith(u'[') && t.contains(u']')) {
            section = t.mid(1, t.indexOf(u']') - 1).trimmed();
            entry.section = section;
            entry.header = true;
        } else if (!t.startsWith(u';') && t.contains(u'=') && !section.isEmpty()) {
            const qsizetype eq = line.indexOf(u'=');
            entry.key = line.left(eq).trimmed();
            entry.value = valueFromFile(line.mid(eq + 1));
        }
        m_lines.append(entry);
    }
    while (!m_lines.isEmpty() && m_lines.back().text.isEmpty() && !m_lines.back().header) m_lines.removeLast();
}

const SystemIni::Line* SystemIni::find(const QString& section, const QString& key) const
{
    for (const Line& line : m_lines)
        if (!line.key.isEmpty() && sameName(line.section, section) && sameName(line.key, key)) return &line;
    return nullptr;
}

void SystemIni::set(const QString& section, const QString& key, const QString& value)
{
    qsizetype lastOfSection = -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        if (!sameName(line.section, section)) continue;
        if (!line.key.isEmpty() && sameName(line.key, key)) {
            line.value = value;
            line.text = line.key + u'=' + valueForFile(value);
            return;
        }
        if (line.header || !line.text.trimmed().isEmpty()) lastOfSection = i;
    }
    const Line entry{key + u'=' + valueForFile(value), section, key, value, false};
    if (lastOfSection >= 0) {
        m_lines.insert(lastOfSection + 1, entry);
        return;
    }
    m_lines.append(Line{u'[' + section + u']', section, {}, {}, true});
    m_lines.append(entry);
}

QString SystemIni::readString(const QString& section, const QString& def, const QString& key) const
{
    const Line* line = find(section, keyOf(section, key));
    return line ? line->value : def;
}

int SystemIni::readInt(const QString& section, int def, const QString& key) const
{
    bool ok = false;
    const int v = readString(section, QString(), key).trimmed().toInt(&ok);
    return ok ? v : def;
}

bool SystemIni::readBool(const QString& section, bool def, const QString& key) const
{
    const QString v = readString(section, QString(), key).trimmed().toLower();
    if (v == u"1" || v == u"true") return true;
    if (v == u"0" || v == u"false") return false;
    return def;
}

void SystemIni::writeString(const QString& section, const QString& value, const QString& key)
{
    const QString k = keyOf(section, key);
    set(section, k, value);
    m_pending.append({section, k, value});
}

void SystemIni::writeInt(const QString& section, int value, const QString& key)
{
    writeString(section, QString::number(value), key);
}

void SystemIni::writeBool(const QString& section, bool value, const QString& key)
{
    writeString(section, value ? QStringLiteral("1") : QStringLiteral("0"), key);
}

bool SystemIni::flush()
{
    load();
    for (const Change& c : m_pending) set(c.section, c.key, c.value);
    if (m_pending.isEmpty()) return m_ok;
    m_ok = save();
    if (m_ok) m_pending.clear();
    return m_ok;
}

bool SystemIni::save() const
{
    // A new file in the same folder, made readable by its owner only, then put in place at
    // once: the password is never readable by others and a failed write leaves the old file.
    const QFileInfo target(m_path);
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!file.open()) return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString newline = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const Line& line : m_lines) text += line.text + newline;
    // Written as it was read; UTF-8, marked as such, where GBK cannot hold the text.
    const QByteArray gbk = m_gbk ? ToGbk(text) : QByteArray();
    const bool asGbk = m_gbk && FromGbk(gbk) == text;
    const QByteArray bytes = asGbk ? gbk : QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    if (file.write(bytes) < 0 || !file.flush()) return false;
    file.close();
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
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

bool DbSettings::write(SystemIni& ini) const
{
    ini.writeString(QStringLiteral("DbKind"), kindName(kind));
    ini.writeString(QStringLiteral("ServerIP"), server);
    ini.writeString(QStringLiteral("ServerPass"), password);
    ini.writeInt(QStringLiteral("ServerPort"), port);
    ini.writeString(QStringLiteral("Dbname"), database);
    ini.writeString(QStringLiteral("DbUser"), user);
    return ini.flush();
}

bool SameLogin(const DbSettings& a, const DbSettings& b)
{
    return a.kind == b.kind && a.server.trimmed().compare(b.server.trimmed(), Qt::CaseInsensitive) == 0 && a.port == b.port &&
           a.user.trimmed() == b.user.trimmed();
}
