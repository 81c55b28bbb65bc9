/*
 * Ties each report test to one business day, read once from the server's clock during set-up, so
 * that the rows a test inserts and the reports that read them agree on the date.
 */
#pragma once
#include "../BackOfficeFixture.h"
#include "dialogs/TFWxts.h"
#include "support/ProgramFolder.h"
#include "support/SiteBuilder.h"
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QFile>
#include <utility>

// The back office on a business day D (the server's today), with helpers to put rows in.
class ReportTest : public BackOfficeTest {
protected:
    using Row = SiteBuilder::ColumnList;

    void SetUp() override
    {
        BackOfficeTest::SetUp();
        // GoogleTest comes back here even after a skip or fatal failure in the base set-up, so fdm
        // is used only past this check.
        if (IsSkipped() || HasFatalFailure()) return;
        D = fdm->ServerNow().date();
    }

    void Insert(const char* table, const Row& row) { SiteBuilder(*fdm).Row(table, row); }

    QDateTime At(const char* time, int plusDays = 0) const
    {
        // At("08:30:00", 1) is half past eight on the day after D.
        return QDateTime(D.addDays(plusDays), QTime::fromString(QString::fromLatin1(time), QStringLiteral("hh:mm:ss")));
    }

    void CopyTemplates()
    {
        const QDir from(BuiltProgramFolder() + QStringLiteral("Report"));
        QDir().mkpath(exeDir() + QStringLiteral("Report"));
        // QFile::copy does not overwrite, so a template already in the target folder stays as it
        // is.
        for (const QString& file : from.entryList({QStringLiteral("*.qtpl")}))
            QFile::copy(from.filePath(file), exeDir() + QStringLiteral("Report/") + file);
    }

    QDate D;
};
