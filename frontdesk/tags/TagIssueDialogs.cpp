/*
 * Resolves typed tags and issues a list of them as one group. The lookup takes no lock, so its
 * answer is only a first check; the issue locks the groups of the listed tags and has IssueTag
 * judge each tag again. The list runs in one transaction, so one refused tag also takes back those
 * issued before it.
 */
#include "TagIssueDialogs.h"
#include "booking/TagIssue.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "messages/StationMessage.h"

QStringList IssueRemarks(TFdm& fdm)
{
    QStringList remarks{QStringLiteral("    ")};
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT mc FROM bzsm WHERE lb = ? ORDER BY id"), {QStringLiteral("0")});
    while (q.next()) remarks << q.value(0).toString().trimmed();
    return remarks;
}

JointIssuePick FindTagToIssue(TFdm& fdm, const QString& typed)
{
    const QString text = typed.trimmed();
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskcode, Deskstatus FROM Sph WHERE Deskcode = ? OR DeskCard = ? "
                                         "ORDER BY Deskid"),
                          {text, text});
    if (!q.next()) return {QString(), TagMissingText.toString()};
    // Any status but 0 refuses with the same text, so a held or locked tag is reported as in use
    // too.
    if (q.value(1).toInt() != 0) return {QString(), TagInUseText.toString()};
    return {q.value(0).toString().trimmed(), QString()};
}

JointIssueResult IssueJointTags(TFdm& fdm, const BookingContext& context, const QStringList& tags)
{
    JointIssueResult result;
    if (tags.isEmpty()) {
        result.message = NoTagsToIssueText.toString();
        return result;
    }
    QStringList codes;
    for (const QString& t : tags) codes << t.trimmed();
    const QString mainTag = codes.first();
    QString lastLine;
    QString refusal;
    const TxResult tx = fdm.Transaction([&] {
        // The groups of all the tags before the first line number is drawn: a tag listed free
        // may have joined a group since, and the number series come after every tag.
        LockTagGroups(fdm, codes);
        const QDateTime issuedAt = fdm.ServerNow();
        for (const QString& code : codes) {
            // Inside this transaction a refused or failed issue throws, so all or none go out.
            try {
                const BookingResult r = IssueTag(fdm, context, code, QString(), mainTag, issuedAt);
                // An issue that books no line keeps the previous id, so the result names the last
                // line booked for the whole list.
                if (!r.lineIds.isEmpty()) lastLine = r.lastLineId();
            } catch (const DbError& e) {
                // Only these two refusals name the tag and later mark the result stale; other
                // errors pass through as database errors. The rethrow is needed either way, since
                // swallowing it would let the remaining tags go out.
                if (e.message() == TagInUseText || e.message() == TagMissingText)
                    refusal = code + u' ' + e.message();
                throw;
            }
        }
    });
    result.ok = tx.ok;
    if (tx.ok) {
        result.codes = BarList(codes);
        result.lastLineId = lastLine;
    } else {
        result.message = tx.failureText(IssueFailedText);
        if (refusal.isEmpty()) {
            result.error = tx.error;
        } else {
            result.message = refusal;
            result.stale = true;
        }
    }
    return result;
}
