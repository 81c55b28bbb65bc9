#include "FailureCause.h"
#include "data/DbError.h"
#include <QStringList>

namespace {
struct Known {
    QStringList signs;  // any of these in the text (case ignored)
    const char* cause;
};

const QList<Known>& knownCauses()
{
    static const QList<Known> known{
        {{"No space left on device", "disk is full", "disk full", "SQLITE_FULL"}, "磁盘空间不足"},
        {{"authentication failed", "no pg_hba.conf entry", "FATAL:  role", "FATAL:  database", "password is required"},
         "数据库服务器拒绝了登录（用户名、密码或登录权限不对）"},
        {{"could not connect", "Connection refused", "could not translate host name", "timeout expired",
          "server closed the connection"},
         "无法连接数据库服务器"},
        {{"must be owner of", "must be member of role", "permission denied for", "must be superuser"},
         "当前数据库登录没有足够的权限"},
        {{"does not appear to be a valid archive", "not a database", "is damaged", "input file is too short",
          "could not read input file", "not a database of this system", "disk image is malformed", "不是有效的数据库文件"},
         "该文件不是本系统可用的数据库备份，或已经损坏"},
        {{"newer than this program"}, "该备份由更新版本的程序生成，请先升级程序"},
        {{"Permission denied", "Read-only file system", "unable to open database file"}, "没有读写该文件或文件夹的权限"},
    };
    return known;
}
}  // namespace

QString FailureCause(const QString& detail)
{
    const QString text = detail.trimmed();
    QString firstLine = text.section(u'\n', 0, 0).trimmed();
    if (firstLine.size() > 200) firstLine = firstLine.left(200) + QStringLiteral("…");
    for (const Known& k : knownCauses())
        for (const QString& sign : k.signs)
            if (text.contains(sign, Qt::CaseInsensitive))
                return QString::fromUtf8(k.cause) + (firstLine.isEmpty() ? QString() : QStringLiteral("（%1）").arg(firstLine));
    return firstLine;
}

QString OwnWordsOf(const DbError& e) { return e.message() == e.detail() ? e.message() : QString(); }
