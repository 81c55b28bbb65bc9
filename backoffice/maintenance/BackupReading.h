#pragma once
#include <QString>
#include <functional>

inline const QString SiteFileChosenText = QStringLiteral("所选文件是正在使用的数据库文件，不能用来恢复，请选择备份文件");
inline const QString BackupChangedWhileReadText = QStringLiteral("备份文件在读取时被改动或替换，请重新选择备份文件");

// Anyone who can write the folder a backup is restored from can rename another file over it or
// turn a link elsewhere at any moment: the restore therefore reads the file exactly once,
// through one open handle, into a file of its private folder, and checks and copies only that.
// It succeeds when the copy is what the chosen name held from the first byte read to the last
// (the same file by identity, size and times, before and after). One of the files of the SQLite
// database siteDatabase (empty: none) is refused unread, and so is what is no plain file
// (SiteFiles); so is a file with a log beside it (LogBesideTheBackup), looked for beside the file
// opened, which SQLite too would read it beside, whatever link the chosen name is.
// A SQLite database whose header gives its size (as SQLite then reads it) is read only that far:
// what follows it in the file is nothing of the database.
// Each piece read (1 MiB, the last one shorter) is handed to eachPiece before it is written,
// with the bytes read so far; when it answers false the reading stops (the read then fails);
// afterReading (for tests) is called with every byte read and before the comparison.
struct BackupRead {
    QString cause;   // in the system's words; empty with a detail: the system's own error
    QString detail;  // for the log; empty: read whole
    bool ok() const { return detail.isEmpty(); }
};
inline const QString ReadingStoppedDetail = QStringLiteral("the reading was stopped");
BackupRead ReadBackupOnce(const QString& file, const QString& into, const QString& siteDatabase,
                          const std::function<bool(unsigned char*, size_t, qint64 read)>& eachPiece,
                          const std::function<void()>& afterReading = {});

// Why a SQLite backup cannot be read by itself, in the system's words; empty when it can: a
// write-ahead log or a journal to be rolled back beside it (the file was copied from a database in
// use) holds what the file alone does not say, committed changes the file lacks or the undoing of
// changes the file holds. file is the backup's own name, no link. Only a plain file is a log; the
// journal's first byte is read only through the open that refuses the files of the SQLite
// database siteDatabase (one of them there is refused as a log unread).
QString LogBesideTheBackup(const QString& file, const QString& siteDatabase);
// Empty when the SQLite file's texts are UTF-8, as this system writes them; else why it is refused.
QString ForeignTextEncoding(const QString& file);
