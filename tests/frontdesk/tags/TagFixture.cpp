/*
 * Adds six free tags to the booking fixture's data and gives the tag tests short ways to build
 * groups and lines and to read them back. The readers query the database at each call, so they
 * show what a service has just written.
 */
#include "TagFixture.h"
#include "support/SiteBuilder.h"
#include "tags/TagIssueDialogs.h"

void TagTest::SetUp()
{
    BookingTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SiteBuilder site(*fdm);
    for (const char* code : {"H1", "H2", "H3", "H4", "H5", "H6"}) site.FreeTag(QLatin1String(code), QStringLiteral("免费手牌"));
}

void TagTest::issueGroup(const QStringList& tags)
{
    const JointIssueResult r = IssueJointTags(*fdm, desk, tags);
    // A failed assertion leaves this helper only; the calling test runs on.
    ASSERT_TRUE(r.ok) << r.message.toStdString() << " " << r.error.toStdString();
}

void TagTest::addLine(const QString& lineId, const QString& tag, const QString& mainTag)
{
    fdm->Run(QStringLiteral("INSERT INTO TLbxf (Pkid, fth, xfhb, Xmbm) VALUES (?, ?, ?, 'YL01')"), {lineId, tag, mainTag});
}

QString TagTest::mainOf(const QString& tag) const { return tagRow(tag).value("Deskzsp").toString().trimmed(); }

int TagTest::statusOf(const QString& tag) const { return tagRow(tag).value("Deskstatus").toInt(); }

QStringList TagTest::lineGroups() const
{
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT fth, xfhb FROM TLbxf ORDER BY Pkid"));
    // Blanks are cut from both codes so that padding cannot upset a comparison.
    QStringList out;
    while (q.next()) out << q.value(0).toString().trimmed() + u'>' + q.value(1).toString().trimmed();
    return out;
}

int TagTest::logCount() const { return fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM xtrz")).toInt(); }
