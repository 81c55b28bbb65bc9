#pragma once
#include "../BackOfficeFixture.h"
#include "dialogs/TFWxts.h"
#include "support/ProgramFolder.h"
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QFile>
#include <utility>

// The back office with an operator logged in, a business day D (the server's today) and
// helpers to put rows in.
class ReportTest : public BackOfficeTest {
protected:
    using Row = QList<std::pair<const char*, QVariant>>;

    void SetUp() override
    {
        BackOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        D = fdm->ServerNow().date();
    }

    void LogIn(const QStringList& rights, const QString& code = QStringLiteral("001"))
    {
        BackOfficeTest::LogIn(code, rights);
    }

    void Insert(const char* table, const Row& row)
    {
        QStringList columns, marks;
        SqlParams values;
        for (const auto& [column, value] : row) {
            columns << QString::fromLatin1(column);
            marks << QStringLiteral("?");
            values << value;
        }
        fdm->Run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(QString::fromLatin1(table), columns.join(u','), marks.join(u',')),
                 values);
    }

    QDateTime At(const char* time, int plusDays = 0) const
    {
        return QDateTime(D.addDays(plusDays), QTime::fromString(QString::fromLatin1(time), QStringLiteral("hh:mm:ss")));
    }

    void CopyTemplates()
    {
        const QDir from(BuiltProgramFolder() + QStringLiteral("Report"));
        QDir().mkpath(exeDir() + QStringLiteral("Report"));
        for (const QString& file : from.entryList({QStringLiteral("*.qtpl")}))
            QFile::copy(from.filePath(file), exeDir() + QStringLiteral("Report/") + file);
    }

    QDate D;
};
