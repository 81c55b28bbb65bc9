#include "ArchiveRows.h"
#include "PostgresTools.h"
#include "data/Fdm.h"
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <QSqlDriver>
#include <libpq-fe.h>

namespace {
// The rows sent at a time: the server takes them in a few hundredths of a second, so the
// window's events wait no longer than that.
constexpr qsizetype BatchBytes = 128 << 10;
constexpr qsizetype BytesPerCopy = 512 << 10;

PGconn* handleOf(QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    // The driver names the type by libpq's struct.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        throw DbError(QStringLiteral("the database connection gives no PostgreSQL handle"));
    return *static_cast<PGconn* const*>(handle.constData());
}

// The names of a "COPY schema.table (a, b) FROM stdin;" line as pg_dump writes them: bare
// (lower case) or in double quotes with "" for a quote. Empty when the line is not one.
QStringList copyNames(const QByteArray& line)
{
    static const QByteArray head("COPY "), tail(" FROM stdin;");
    if (!line.startsWith(head) || !line.endsWith(tail)) return {};
    const QString text = QString::fromUtf8(line.mid(head.size(), line.size() - head.size() - tail.size()));
    QStringList names;  // schema, table, then the columns
    QString name;
    bool inQuotes = false, inColumns = false, afterColumns = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') name += c, ++i;
            else if (c == u'"') inQuotes = false;
            else name += c;
        } else if (c == u'"') {
            inQuotes = true;
        } else if (c == u'.' && !inColumns && names.isEmpty()) {
            names << name, name.clear();
        } else if (c == u'(' && !inColumns && names.size() == 1) {
            names << name.trimmed(), name.clear(), inColumns = true;
        } else if ((c == u',' || c == u')') && inColumns) {
            names << name.trimmed(), name.clear();
            if (c == u')') inColumns = false, afterColumns = true;
        } else if (afterColumns) {
            return {};
        } else {
            name += c;
        }
    }
    if (inQuotes || inColumns || !afterColumns || names.size() < 3) return {};
    return names;
}

class CopyStream {
public:
    CopyStream(PGconn* conn, const TableLayout& layout) : m_conn(conn), m_layout(layout) {}

    // Called once each COPY has ended.
    std::function<void()> AfterEach;

    qsizetype TablesDone() const { return m_tablesDone; }

    void line(const QByteArray& text)
    {
        if (m_state == State::Outside) {
            start(text);
        } else if (text == "\\.") {
            if (m_state == State::Copying) {
                end();
                ++m_tablesDone;
            }
            m_state = State::Outside;
        } else if (m_state == State::Copying) {
            row(text);
        }
    }
    // Leaves the connection out of a COPY begun, so that its transaction can be rolled back.
    void abort()
    {
        if (m_state != State::Copying) return;
        m_state = State::Outside;
        PQputCopyEnd(m_conn, "restore stopped");
        while (PGresult* result = PQgetResult(m_conn)) PQclear(result);
    }
    void finish()
    {
        if (m_state == State::Copying) throw DbError(QStringLiteral("the archive's data ends inside a table"));
    }

private:
    enum class State { Outside, Skipping, Copying };

    void start(const QByteArray& text)
    {
        const QStringList names = copyNames(text);
        if (names.isEmpty()) return;  // the script's own settings: never run
        m_state = State::Skipping;
        const QString table = names[1].toLower();
        if (names[0].toLower() != u"public" || !m_layout.contains(table)) return;
        if (m_seen.contains(table)) throw DbError(QStringLiteral("the archive holds the rows of %1 twice").arg(table));
        m_seen.insert(table);
        const QSet<QString>& own = m_layout[table];
        m_keep.clear();
        QStringList columns;
        for (qsizetype i = 2; i < names.size(); ++i) {
            const QString column = names[i].toLower();
            if (!own.contains(column)) continue;
            if (columns.contains(u'"' + column + u'"'))
                throw DbError(QStringLiteral("the archive names %1.%2 twice").arg(table, column));
            m_keep << int(i - 2);
            columns << u'"' + column + u'"';
        }
        m_all = m_keep.size() == names.size() - 2;
        m_copy = QStringLiteral("COPY \"%1\" (%2) FROM STDIN").arg(table, columns.join(u',')).toUtf8();
        open();
        m_table = table;
    }

    void open()
    {
        PGresult* result = PQexec(m_conn, m_copy.constData());
        const bool ok = PQresultStatus(result) == PGRES_COPY_IN;
        PQclear(result);
        if (!ok) throw DbError(QString::fromUtf8(PQerrorMessage(m_conn)));
        m_state = State::Copying;
        m_sentInCopy = 0;
    }

    // Tabs inside a value are written as \t: a raw tab always separates two.
    void row(const QByteArray& text)
    {
        if (m_all) {
            m_buffer += text;
        } else {
            const QList<QByteArray> fields = text.split('\t');
            for (qsizetype k = 0; k < m_keep.size(); ++k) {
                if (k) m_buffer += '\t';
                m_buffer += fields.value(m_keep[k], QByteArrayLiteral("\\N"));
            }
        }
        m_buffer += '\n';
        if (m_buffer.size() < BatchBytes) return;
        flush();
        // The server may still be taking in what the connection buffered: a COPY ends only once
        // it has, so a table's rows go in several, each ended before it holds much.
        if (m_sentInCopy >= BytesPerCopy) {
            end();
            open();
        }
    }

    void flush()
    {
        if (m_buffer.isEmpty()) return;
        if (PQputCopyData(m_conn, m_buffer.constData(), int(m_buffer.size())) != 1)
            throw DbError(QString::fromUtf8(PQerrorMessage(m_conn)));
        m_sentInCopy += m_buffer.size();
        m_buffer.clear();
    }

    void end()
    {
        flush();
        if (PQputCopyEnd(m_conn, nullptr) != 1) throw DbError(QString::fromUtf8(PQerrorMessage(m_conn)));
        m_state = State::Outside;
        QString error;
        while (PGresult* result = PQgetResult(m_conn)) {
            if (PQresultStatus(result) != PGRES_COMMAND_OK && error.isEmpty()) {
                error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
                // The state tells a full disk or a server going down whatever the server's language.
                if (const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE))
                    error += QStringLiteral(" (SQLSTATE %1)").arg(QString::fromLatin1(state));
            }
            PQclear(result);
        }
        if (!error.isEmpty()) throw DbError(error);
        if (AfterEach) AfterEach();
    }

    PGconn* m_conn;
    const TableLayout& m_layout;
    State m_state = State::Outside;
    QSet<QString> m_seen;
    QString m_table;
    QByteArray m_copy;
    qsizetype m_sentInCopy = 0;
    qsizetype m_tablesDone = 0;
    QList<int> m_keep;
    bool m_all = true;
    QByteArray m_buffer;
};
}  // namespace

void CopyArchiveRows(TFdm& fdm, const QString& restoreTool, const QString& archive, const TableLayout& layout,
                     WorkProgress& progress, const QString& stage)
{
    PGconn* conn = handleOf(fdm.ADOCon());

    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The script is written without a server: nothing of the archive runs anywhere.
    env.remove(QStringLiteral("PGPASSWORD"));
    tool.setProcessEnvironment(env);
    tool.setReadChannel(QProcess::StandardOutput);
    tool.start(restoreTool, {QStringLiteral("--data-only"), QStringLiteral("--file=-"), QStringLiteral("--"), archive});
    if (!tool.waitForStarted()) throw DbError(QStringLiteral("%1 could not be started").arg(restoreTool));
    tool.closeWriteChannel();
    QByteArray pending;
    qsizetype shownDone = -1;
    CopyStream stream(conn, layout);
    const auto askProgress = [&] {
        if (stream.TablesDone() != shownDone) {
            shownDone = stream.TablesDone();
            progress.Show(stage, shownDone, layout.size());
        }
        if (progress.StopAsked()) throw DbError(QStringLiteral("the restore was stopped by the operator"));
    };
    stream.AfterEach = askProgress;
    // Read a batch at a time: what the tool wrote in one go may be many batches.
    const auto take = [&] {
        while (true) {
            pending += tool.read(BatchBytes);
            qsizetype from = 0;
            for (qsizetype end; (end = pending.indexOf('\n', from)) >= 0; from = end + 1)
                stream.line(QByteArray::fromRawData(pending.constData() + from, end - from));
            pending.remove(0, from);
            askProgress();
            if (tool.bytesAvailable() == 0) return;
        }
    };
    try {
        askProgress();
        while (tool.state() != QProcess::NotRunning) {
            tool.waitForReadyRead(ToolWaitMs);
            take();
        }
        take();
        if (!pending.isEmpty()) stream.line(pending);
        stream.finish();
    } catch (...) {
        stream.abort();
        tool.kill();
        tool.waitForFinished();
        throw;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw DbError(QStringLiteral("%1 failed (%2): %3")
                          .arg(restoreTool)
                          .arg(tool.exitCode())
                          .arg(QString::fromUtf8(tool.readAllStandardError()).trimmed()));
}

QString ArchiveRowsMissing(const QByteArray& contents, const TableLayout& layout)
{
    // "12; 1259 16386 TABLE public hy owner" and "3350; 0 16386 TABLE DATA public hy owner".
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ (TABLE DATA|TABLE) (\\S+) (\\S+) "));
    QSet<QString> inPublic, withRows;
    QMap<QString, QString> elsewhere;  // table -> a schema holding it
    for (const QByteArray& raw : contents.split('\n')) {
        const QRegularExpressionMatch m = entry.match(QString::fromUtf8(raw));
        if (!m.hasMatch()) continue;
        const QString schema = m.captured(2), table = m.captured(3).toLower();
        if (!layout.contains(table)) continue;
        const bool rows = m.captured(1) == u"TABLE DATA";
        if (schema != u"public") elsewhere.insert(table, schema);
        else if (rows) withRows.insert(table);
        else inPublic.insert(table);
    }
    QStringList schemas, lacking;
    for (auto t = layout.cbegin(); t != layout.cend(); ++t) {
        if (!inPublic.contains(t.key()) && elsewhere.contains(t.key())) {
            if (!schemas.contains(elsewhere.value(t.key()))) schemas << elsewhere.value(t.key());
        } else if (!withRows.contains(t.key())) {
            lacking << t.key();
        }
    }
    if (!schemas.isEmpty())
        return QStringLiteral("备份中本系统的表在架构“%1”中，不在 public 中：只能恢复 public 架构中的数据").arg(schemas.join(QStringLiteral("”、“")));
    if (lacking.isEmpty()) return {};
    const qsizetype all = lacking.size();
    if (all > 10) lacking = lacking.mid(0, 10) << QStringLiteral("…");
    return QStringLiteral("备份中缺少%1个表的数据（%2），备份时没有包含这些表的数据").arg(all).arg(lacking.join(QStringLiteral("、")));
}
