/*
 * Finds out which tables and columns a database of a given version must have, which ones a backup
 * has, and what the backup lacks. The expected side comes from running the migrations on a scratch
 * SQLite database; the found side is read from an open SQLite database or parsed from pg_dump's
 * text. Both sides fold names to lower case, or the comparison would report false gaps. An empty
 * expected layout also stands for a failed build, and the comparison refuses it.
 */
#include "BackupLayout.h"
#include "app/StatementProgress.h"
#include "data/Fdm.h"
#include "data/Schema.h"
#include "data/SiteFiles.h"
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <unistd.h>

namespace {
// Asks the work's progress only so that its events run: the site built here is gone at once.
class EventsOnly final : public WorkProgress {
public:
    explicit EventsOnly(WorkProgress& progress) : m_progress(progress) {}
    void Show(const QString&, qint64, qint64) override {}
    bool StopAsked() override
    {
        // Called for its side effect alone. The answer is dropped so that the scratch build runs
        // to its end; a stop is left for the caller to act on.
        m_progress.StopAsked();
        return false;
    }
    void NoLongerStoppable() override {}

private:
    WorkProgress& m_progress;
};
}  // namespace

TableLayout LayoutOfVersion(int version, WorkProgress& progress)
{
    std::vector<Migration> upTo;
    for (const Migration& m : Migrations())
        if (m.version <= version) upTo.push_back(m);
    // Declared before the connection, so the folder is removed only after the database in it is
    // closed.
    QTemporaryDir work;
    if (!work.isValid()) return {};
    TableLayout layout;
    {
        TFdm scratch(work.path() + u'/');
        DbSettings settings;
        settings.kind = DbKind::Sqlite;
        settings.database = work.filePath(QStringLiteral("layout.db"));
        QString error;
        if (!scratch.ConnectWith(settings)) return {};
        EventsOnly events(progress);
        // Declared last and so destroyed first, while the events and the connection it was given
        // still exist.
        StatementProgress asking(scratch.ADOCon(), events);
        if (!PrepareSchemaWith(scratch, upTo, &error)) return {};
        layout = SqliteLayout(scratch);
        scratch.Disconnect();
    }
    return layout;
}

bool RowsStayWithTheServer(const QString& table) { return table == u"commitmarks"; }

TableLayout SqliteLayout(TFdm& fdm)
{
    TableLayout layout;
    QStringList tables;
    // An unescaped _ matches any character in LIKE, so a table named "sqlitex1" would be left out
    // as well.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    while (q.next()) tables << q.value(0).toString();
    for (const QString& table : tables) {
        QSet<QString>& columns = layout[table.toLower()];
        // The table-valued form takes the name as a bound value, so no quoting is needed.
        QSqlQuery c = fdm.Run(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
        while (c.next()) columns.insert(c.value(0).toString().toLower());
    }
    return layout;
}

namespace {
// A name as pg_dump writes it: bare, or in double quotes with "" for a quote.
QString unquoted(QString name)
{
    // "Unit""Price" in quotes becomes unit"price. Quoted names are folded too, so names differing
    // only in case become one.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name.toLower();
}

// The first name of a column line: up to the first blank outside quotes.
QString firstName(const QString& line)
{
    // A doubled quote flips this twice and leaves it unchanged. For "unit price" numeric(10,2) the
    // blank inside the quotes is passed over and the quoted name is returned whole.
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'"') inQuotes = !inQuotes;
        else if (line[i] == u' ' && !inQuotes) return line.left(i);
    }
    return line;
}
}  // namespace

// Reads the script line by line in two states: outside a table it looks for an opening CREATE
// TABLE line, inside one it takes each line as a column until the closing bracket. Under CREATE
// TABLE public.orders ( the line "price numeric(10,2) DEFAULT 0 NOT NULL," gives "orders.price"
// the type "numeric(10,2)".
QMap<QString, QString> ArchiveColumnTypes(const QByteArray& schemaScript)
{
    QMap<QString, QString> types;
    QString table;
    bool inTable = false;
    for (const QString& raw : QString::fromUtf8(schemaScript).split(u'\n')) {
        const QString line = raw.trimmed();
        if (!inTable) {
            if (!line.startsWith(QStringLiteral("CREATE TABLE ")) || !line.endsWith(u'(')) continue;
            const QString qualified = line.mid(13).chopped(1).trimmed();
            // schema.table: the table's name is the part after the last dot outside quotes
            qsizetype dot = -1;
            bool inQuotes = false;
            for (qsizetype i = 0; i < qualified.size(); ++i) {
                if (qualified[i] == u'"') inQuotes = !inQuotes;
                else if (qualified[i] == u'.' && !inQuotes) dot = i;
            }
            // Without a schema dot is still -1, and the whole name is taken. The schema itself is
            // dropped, so tables of the same name in two schemas share their keys.
            table = unquoted(qualified.mid(dot + 1));
            inTable = true;
            continue;
        }
        if (line.startsWith(u')')) {
            inTable = false;
            continue;
        }
        const QString name = firstName(line);
        // Compared before unquoting: a column of that name is written in quotes and is still taken
        // as a column.
        if (name.isEmpty() || name == u"CONSTRAINT") continue;
        // The type runs to the first of the words pg_dump writes after it.
        QString type = line.mid(name.size()).trimmed();
        // Only the comma ending the line goes; the one within numeric(10,2) stays.
        if (type.endsWith(u',')) type.chop(1);
        static const QRegularExpression after(QStringLiteral("\\s+(DEFAULT|NOT NULL|NULL|GENERATED|COLLATE|CONSTRAINT)\\b"));
        if (const QRegularExpressionMatch m = after.match(type); m.hasMatch()) type.truncate(m.capturedStart());
        types.insert(table + u'.' + unquoted(name), type.trimmed().toLower());
    }
    return types;
}

TableLayout ArchiveLayout(const QByteArray& schemaScript)
{
    TableLayout layout;
    const QMap<QString, QString> types = ArchiveColumnTypes(schemaScript);
    // The key is cut at its first dot. A table without any column line has no key here, so it gets
    // no entry and counts as lacking.
    for (auto c = types.cbegin(); c != types.cend(); ++c) layout[c.key().section(u'.', 0, 0)].insert(c.key().section(u'.', 1));
    return layout;
}

QString MissingFromLayout(const TableLayout& expected, const TableLayout& found)
{
    // Must come first: with nothing expected the loop below would find nothing missing and accept
    // any file.
    if (expected.isEmpty()) return QStringLiteral("该文件不是本系统可用的数据库备份：其中没有本系统的版本号");
    QStringList missing;
    for (auto table = expected.cbegin(); table != expected.cend(); ++table) {
        const auto there = found.constFind(table.key());
        // A missing table is named once, without its columns. Tables and columns that only the
        // found layout has are ignored.
        if (there == found.cend()) {
            missing << table.key();
            continue;
        }
        for (const QString& column : table.value())
            if (!there->contains(column)) missing << table.key() + u'.' + column;
    }
    if (missing.isEmpty()) return {};
    // A set has no fixed order; sorting gives the same text each time. Of 12 missing names, ten
    // are shown and then the ellipsis.
    missing.sort();
    QStringList shown = missing.mid(0, 10);
    if (missing.size() > 10) shown << QStringLiteral("…");
    return QStringLiteral("the file is not a database of this system: it lacks ") + shown.join(QStringLiteral(", "));
}

namespace {
bool startsWith(const QString& file, const QByteArray& header, const QString& siteDatabase = QString())
{
    const int fd = OpenForReadingBesideSite(file, siteDatabase);
    if (fd < 0) return false;
    QFile f;
    // Once opened, the QFile closes the descriptor itself; if opening fails it is still ours to
    // close.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    // A file shorter than the header yields fewer bytes and so does not match.
    return f.read(header.size()) == header;
}
}  // namespace

bool LooksLikeSqliteDatabase(const QString& file, const QString& siteDatabase)
{
    // The header is 16 bytes: the literal's written zero byte is part of the comparison.
    return startsWith(file, QByteArrayLiteral("SQLite format 3\0"), siteDatabase);
}

bool LooksLikePostgresArchive(const QString& file)
{
    return startsWith(file, QByteArrayLiteral("PGDMP"));
}
