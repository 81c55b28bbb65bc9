/*
 * Fills a test site with a chosen number of open lines in one statement and takes real backups of
 * it through SiteBackup. BackupOfLines chains the steps: it adds lines, backs up, then changes the
 * site, so a later restore has a visible difference to undo.
 */
#include "LongWorkBackups.h"
#include "data/Fdm.h"
#include "maintenance/SiteBackup.h"
#include <gtest/gtest.h>

void LongWorkBackups::UseAsBackupFolder(TFdm& fdm, const QString& under) const
{
    fdm.Ini().writeString("Dbpth", under.isEmpty() ? path() : filePath(under), "Dbpath1");
}

void LongWorkBackups::AddLines(TFdm& fdm, int lines)
{
    fdm.Run(QStringLiteral("INSERT INTO TLbxf (Pkid, fth, xmbm, xssl, xfje) "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "SELECT 'L' || i, 'T' || (i % 500), 'X' || (i % 97), 1, i % 300 FROM n")
                .arg(lines));
}

QString LongWorkBackups::BackupNow(TFdm& fdm) const
{
    SiteBackup backup(fdm);
    if (backup.BackupInto(filePath(QStringLiteral("taken")), QDateTime::currentDateTime()) != BackupResult::Written) {
        ADD_FAILURE() << backup.LastError.toStdString();
        return {};
    }
    return backup.LastFile;
}

QString LongWorkBackups::BackupOfLines(TFdm& fdm, int lines) const
{
    AddLines(fdm, lines);
    const QString file = BackupNow(fdm);
    // Takes the lines whose number starts with 1, such as L1, L10 and L137, so the site no longer
    // matches the file.
    fdm.Run("DELETE FROM TLbxf WHERE Pkid LIKE 'L1%'");
    fdm.Run("INSERT INTO Sph (Deskcode, Deskstatus, Deskzsp) VALUES ('101', 1, '101')");
    return file;
}
