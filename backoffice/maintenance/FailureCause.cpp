/*
 * Explains error texts by looking for known fragments in them. A backup cut short is tested first,
 * then a table of signs is searched in order; a text that matches nothing is shown by its own
 * first line. CauseBesideTheBackup searches the same table but answers only for causes that don't
 * lie in the file.
 */
#include "FailureCause.h"
#include "data/DbError.h"
#include <QStringList>

namespace {
struct Known {
    QStringList signs;  // any of these in the text (case ignored)
    const char* cause;
    // Set where the backup itself is at fault; CauseBesideTheBackup then answers empty.
    bool blamesTheFile = false;
};

const QList<Known>& knownCauses()
{
    // The first entry with a matching sign wins, so the order matters: "permission denied for
    // table hy" also contains the last entry's "Permission denied", and gets the cause about login
    // rights only because that entry stands earlier. A new sign that is part of another belongs
    // further down.
    static const QList<Known> known{
        {{"No space left on device", "disk is full", "disk full", "SQLITE_FULL", "SQLSTATE 53100"}, "磁盘空间不足"},
        // The link went down after it was made: the server stopped, was killed, or ended the session.
        {{"server closed the connection", "terminating connection", "no connection to the server",
          "could not receive data from server", "could not send data to server",
          "SSL SYSCALL error", "no link to the database server", "connection to the server broken"},
         "数据库连接中断"},
        {{"authentication failed", "no pg_hba.conf entry", "FATAL:  role", "FATAL:  database", "password is required"},
         "数据库服务器拒绝了登录（用户名、密码或登录权限不对）"},
        {{"could not connect", "Connection refused", "could not translate host name", "timeout expired"},
         "无法连接数据库服务器"},
        {{"must be owner of", "must be member of role", "permission denied for", "must be superuser"},
         "当前数据库登录没有足够的权限"},
        {{"does not appear to be a valid archive", "not a database", "is damaged", "input file is too short",
          "could not read input file", "not a database of this system", "disk image is malformed", "不是有效的数据库文件"},
         "该文件不是本系统可用的数据库备份，或已经损坏", true},
        {{"newer than this program"}, "该备份由更新版本的程序生成，请先升级程序", true},
        {{"Permission denied", "Read-only file system", "unable to open database file"}, "没有读写该文件或文件夹的权限"},
    };
    return known;
}

// A line of 200 characters stays whole; one of 250 keeps its first 200 and gains an ellipsis.
QString firstLineOf(const QString& text)
{
    QString line = text.section(u'\n', 0, 0).trimmed();
    return line.size() > 200 ? line.left(200) + QStringLiteral("…") : line;
}

// Searches the whole text, so a sign on a later line counts though only the first line is shown.
// The pointer leads into the static list and stays valid after the call; null when nothing
// matches.
const Known* knownCauseOf(const QString& text)
{
    for (const Known& k : knownCauses())
        for (const QString& sign : k.signs)
            if (text.contains(sign, Qt::CaseInsensitive)) return &k;
    return nullptr;
}

QString withFirstLine(const char* cause, const QString& firstLine)
{
    return QString::fromUtf8(cause) + (firstLine.isEmpty() ? QString() : QStringLiteral("（%1）").arg(firstLine));
}
}  // namespace

QString CutBackupCause(const QString& detail)
{
    for (const char* sign : {"end of file", "unexpected EOF", "file is truncated"})
        if (detail.contains(QLatin1String(sign), Qt::CaseInsensitive)) return QStringLiteral("备份文件不完整（可能在复制或传送时被截断），请换一份完整的备份");
    return {};
}

QString FailureCause(const QString& detail)
{
    // Comes before the table, since a text such as "could not read input file: end of file" also
    // has a sign there and would be called damaged instead of cut short.
    if (const QString cut = CutBackupCause(detail); !cut.isEmpty()) return cut;
    const QString text = detail.trimmed();
    const Known* known = knownCauseOf(text);
    return known ? withFirstLine(known->cause, firstLineOf(text)) : firstLineOf(text);
}

QString CauseBesideTheBackup(const QString& detail)
{
    const QString text = detail.trimmed();
    const Known* known = knownCauseOf(text);
    // An unknown text gives nothing here, whereas FailureCause would return its first line: the
    // caller may blame the file only because every unrecognised cause comes back empty.
    if (!known || known->blamesTheFile) return {};
    return withFirstLine(known->cause, firstLineOf(text));
}

QString OwnWordsOf(const DbError& e) { return e.message() == e.detail() ? e.message() : QString(); }
