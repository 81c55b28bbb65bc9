/*
 * Turns a free tag into one in use and books the admission lines of its kind with it, as a single
 * change. IssueTag locks the rows, checks their state, settles which main tag heads the group and
 * updates the tag, then passes that main tag and the same issue time on to BookAdmissionItems. A
 * refusal sets the captured text before throwing, so the throw undoes the work and the text later
 * tells a refusal from a database error. DirectIssueTag takes the same path with the tag as its
 * own main tag.
 */
#include "TagIssue.h"
#include "booking/ConsumptionLine.h"
#include "booking/LineId.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "tags/TagRows.h"
#include <QList>

namespace {
// Stored as text, never as NULL.
QString storedText(const QString& s) { return s.isNull() ? QStringLiteral("") : s.trimmed(); }

// Filled by position in admissionItems, so the order of the fields must match the values appended
// there.
struct AdmissionItem {
    Quantity quantity;
    QString code, name, pinyin, unit, category, categoryName;
    Money price;
};

// The inner joins drop a configured row whose item or whose category is missing. The rows are
// copied into a list, so the kept query is finished before the caller starts booking lines.
QList<AdmissionItem> admissionItems(TFdm& fdm, const QString& kind)
{
    // Kept prepared: a till issues tags all day.
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT j.xmsl, x.Xmbm, x.xmmc, x.Xmjp, x.xmxsj, x.Xmdw, x.xmlb, c.kindname "
                                              "FROM Jbxmsz j JOIN Xfxm x ON x.Xmbm = j.jbxmbm "
                                              "JOIN xmlb c ON c.kinid = x.xmlb "
                                              "WHERE j.xmmp = 1 AND j.splx = ? ORDER BY j.xmid"),
                               {kind});
    QList<AdmissionItem> items;
    while (q.next()) {
        // The price is column 4 of the query but the last field of the struct, so the column
        // numbers do not run in order here.
        items.append({Quantity::fromVariant(q.value(0)), q.value(1).toString().trimmed(),
                      q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                      q.value(5).toString().trimmed(), q.value(6).toString().trimmed(),
                      q.value(7).toString().trimmed(), Money::fromVariant(q.value(4))});
    }
    // The query is a reference to the kept statement, so its cursor is released once the rows are
    // copied.
    q.finish();
    return items;
}
}  // namespace

QStringList BookAdmissionItems(TFdm& fdm, const BookingContext& context, const QString& tag, const QString& kind,
                               const QString& mainTag, const QDateTime& bookingTime, const QString& room)
{
    const QString trimmedKind = kind.trimmed();
    // IssueTag reads a NULL kind for a tag of another area, which arrives here as an empty text
    // and books nothing.
    if (trimmedKind.isEmpty()) return {};
    QStringList lineIds;
    for (const AdmissionItem& item : admissionItems(fdm, trimmedKind)) {
        ConsumptionLine line = ConsumptionLine::Booked();
        line.Pkid = DrawLineId(fdm);
        line.fth = tag;
        line.sjdh = QStringLiteral("");
        line.lbbm = item.category;
        line.lbmc = item.categoryName;
        line.xmbm = item.code;
        line.xmmc = item.name;
        line.jp = item.pinyin;
        // List price and charged price start equal. An item at 38.00 with quantity 2 gets both at
        // 38.00 and an amount of 76.00.
        line.xsdj = item.price;
        line.dqdj = item.price;
        line.xsdw = item.unit;
        line.xssl = item.quantity;
        line.xfje = item.price * item.quantity;
        line.Users = context.OperatorCode;
        line.xfsj = bookingTime;
        line.xfbz = QStringLiteral("");
        line.fwygh = QStringLiteral("");
        line.xfhb = mainTag;
        line.Bfbh = room;
        InsertConsumptionLine(fdm, line);
        lineIds << line.Pkid;
    }
    return lineIds;
}

BookingResult IssueTag(TFdm& fdm, const BookingContext& context, const QString& tag, const QString& remark,
                       const QString& mainTag, const QDateTime& issueTime)
{
    const QString code = tag.trimmed();
    // Without a main tag the tag heads itself. The group checks below are then skipped, since main
    // equals code.
    const QString asked = mainTag.trimmed().isEmpty() ? code : mainTag.trimmed();
    BookingResult result;
    QString refusal;
    const TxResult tx = fdm.Transaction([&] {
        // From the asked tag on each try: a try the server undid may have read another group.
        QString main = asked;
        // One time serves the tag's start, both fee clocks and the admission lines, so they agree
        // exactly.
        const QDateTime now = issueTime.isValid() ? issueTime : fdm.ServerNow();
        // The tag and the group it joins are locked first, then their state is read.
        LockTagGroups(fdm, {code, main});
        // The tag's kind is read with its state: the issue changes neither its kind nor its area,
        // and a tag of another area books no admission items.
        QSqlQuery& tagRow = fdm.RunKept(QStringLiteral("SELECT COALESCE(Deskstatus, 0), CASE WHEN DeskDepart = ? THEN Deskkind END "
                                                       "FROM Sph WHERE Deskcode = ?"),
                                        {context.AreaCode.trimmed(), code});
        // State and kind are copied out before finish() ends the kept query. A state of NULL
        // counts as free through the COALESCE.
        const bool found = tagRow.next();
        const bool isFree = found && tagRow.value(0).toInt() == 0;
        const QString kind = found ? tagRow.value(1).toString() : QString();
        tagRow.finish();
        if (!isFree) {
            refusal = (found ? TagInUseText : TagMissingText).toString();
            throw DbError(refusal);
        }
        if (main != code) {
            QSqlQuery head = fdm.Run(QStringLiteral("SELECT COALESCE(Deskstatus, 0), Deskzsp FROM Sph WHERE Deskcode = ?"), {main});
            if (!head.next() || head.value(0).toInt() == 0) {
                refusal = MainTagFreeText.toString();
                throw DbError(refusal);
            }
            // Joining a member of a group joins that group: a group has one level.
            const QString itsMain = head.value(1).toString().trimmed();
            // If A12 is asked for and its Deskzsp is A10, the new tag is stored under A10, not
            // under A12.
            if (!itsMain.isEmpty()) main = itsMain;
            // A tag the back office stopped (locked or not) heads no guest's group.
            if (!TagMayJoinGroups(fdm, asked) || !TagMayJoinGroups(fdm, main)) {
                refusal = MainTagFreeText.toString();
                throw DbError(refusal);
            }
        }
        // The WHERE names only the tag and repeats no state check. It relies on the lock and the
        // check for a free tag above, so it must stay after them in the same transaction.
        fdm.RunKept(QStringLiteral("UPDATE Sph SET Deskstatus = 1, Deskusing = ?, Deskstart = ?, Deskzsp = ?, ktr = ?, "
                                   "Remark = ?, yzsj = ?, gyfsj = ? WHERE Deskcode = ?"),
                    {QStringLiteral("占用"), now, main, storedText(context.OperatorCode), storedText(remark), now, now, code})
            .finish();
        // Booked inside the transaction, so an error in any line also undoes the tag's change of
        // state.
        result.lineIds = BookAdmissionItems(fdm, context, code, kind, main, now);
    });
    result.ok = tx.ok;
    if (!tx.ok) {
        // The ids may already be filled when the transaction fails at its end, and they would then
        // name lines that were not kept.
        result.lineIds.clear();
        result.message = refusal.isEmpty() ? tx.failureText(IssueFailedText) : refusal;
        if (refusal.isEmpty()) result.error = tx.error;
    }
    return result;
}

BookingResult DirectIssueTag(TFdm& fdm, const BookingContext& context, const QString& tag)
{
    return IssueTag(fdm, context, tag, DirectIssueRemark.toString(), tag);
}
