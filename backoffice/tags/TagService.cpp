/*
 * Lists, adds, edits, deletes and mass-creates the hand tags stored in Sph. The writing methods
 * test the spsz right, then inside RunChange lock the rows they need, check, write, and log last.
 * Add and Change go through lockTagAndKind, checkTag, their own statement filled by tagValues, and
 * applyPrinterToKind, which needs the list the locking step returned. Deskstatus and Deskusing
 * together decide what may be touched: ChangeableState guards Change and the batch delete, while
 * Delete takes only state 0.
 */
#include "TagService.h"
#include "login/OperatorRights.h"
#include "data/Fdm.h"
#include "data/LikePattern.h"
#include "data/SqlDialect.h"
#include "data/RowLocks.h"
#include "login/SystemLog.h"
#include "settings/RunChange.h"
#include "text/ChineseToPinyin.h"

namespace {
const QString InUseText = QStringLiteral("该手牌正在被使用，不能进行修改！");
const QString NoTagText = QStringLiteral("没有可修改的手牌信息");
const QString SaveFailedText = QStringLiteral("保存失败！");
// Written to Deskusing with state 4 and compared in ChangeableState and List, because held tags
// share that state. With another text here, tags already stopped under this one would no longer
// count as changeable.
const QString StoppedText = QStringLiteral("停用");
const QString FreeText = QStringLiteral("空闲");
const QString LogCategory = QStringLiteral("SCXG");
// The states the back office may change: free, or stopped by the back office.
const QString ChangeableState = QStringLiteral("(Deskstatus = 0 OR (Deskstatus = 4 AND Deskusing = ?))");

// Whether other tags name the tag as their main tag. Read under the tag's lock: every till that
// puts a tag under another locks that other tag first (RowLocks.h), so none joins meanwhile.
bool headsOtherTags(TFdm& fdm, const QString& code)
{
    return fdm.Scalar(QStringLiteral("SELECT 1 FROM Sph WHERE Deskzsp = ? AND Deskcode <> ? LIMIT 1"), {code, code}).isValid();
}

QString headOfOthersText(const QString& code) { return QStringLiteral("手牌%1还是其他手牌的主牌，不能更改其状态！").arg(code); }

// What the tag still carries for a guest, as the reason its state may not change; empty when
// nothing. Stopping or restarting such a tag would hand it, with what it carries, to the next
// guest; restarting one that heads other tags would bill their guests to the next one.
QString carriedBy(TFdm& fdm, const QString& code)
{
    // The first hit gives the reason: open lines, then deposits, then room stays, then tags under
    // this one.
    if (fdm.Scalar(QStringLiteral("SELECT 1 FROM TLbxf WHERE fth = ? LIMIT 1"), {code}).isValid())
        return QStringLiteral("手牌%1还有未结账的消费，不能更改其状态！").arg(code);
    if (fdm.Scalar(QStringLiteral("SELECT 1 FROM BFYfk WHERE Yfk_Sph = ? LIMIT 1"), {code}).isValid())
        return QStringLiteral("手牌%1还有未结账的押金，不能更改其状态！").arg(code);
    if (fdm.Scalar(QStringLiteral("SELECT 1 FROM TBFXf WHERE Bfsph = ? LIMIT 1"), {code}).isValid())
        return QStringLiteral("手牌%1还有未结账的开房，不能更改其状态！").arg(code);
    if (headsOtherTags(fdm, code)) return headOfOthersText(code);
    return {};
}

QString tagPinyin(const QString& code) { return ChineseToPinyin(code, 2, 255); }

// Thirteen values, in the column order shared by the INSERTs of Add and AddBatch and the SET list
// of Change. The code comes last, so it fills the INSERT's Deskcode and equally the first mark of
// the UPDATE's WHERE. A new column has to go into all three statements and this list at the same
// position.
SqlParams tagValues(const TagRecord& tag)
{
    const QString printer = tag.Printer.trimmed();
    return {tag.Stopped ? 4 : 0, tag.Stopped ? StoppedText : FreeText, tag.Card.trimmed(), tag.Kind.trimmed(),
            tagPinyin(tag.Code.trimmed()), tag.Area.trimmed(), printer, tag.MinimumCharge, tag.DepositWarning,
            tag.TeamMain, tag.CountsHead, tag.RoomWaivesOvernight, tag.Code.trimmed()};
}
}  // namespace

const QStringList& TagKinds()
{
    static const QStringList kinds{QStringLiteral("男宾手牌"), QStringLiteral("女宾手牌"), QStringLiteral("贵宾男牌"),
                                   QStringLiteral("贵宾女牌"), QStringLiteral("免费手牌"), QStringLiteral("特殊手牌")};
    return kinds;
}

// A blank card ends the search at once, so several tags may go without a wristband. Leaving out
// exceptCode lets an edit keep its own card.
QString TagService::TagHoldingCard(const QString& card, const QString& exceptCode)
{
    const QString c = card.trimmed();
    if (c.isEmpty()) return {};
    return m_fdm.Scalar(QStringLiteral("SELECT Deskcode FROM Sph WHERE DeskCard = ? AND Deskcode <> ? ORDER BY Deskid"),
                        {c, exceptCode.trimmed()})
        .toString()
        .trimmed();
}

QSqlQuery TagService::List(const TagListFilter& filter)
{
    // The marks are positional, so each condition adds its values in the same step. With kind,
    // HideStopped and text set, the order is kind, 停用, pattern, pattern.
    QStringList conditions;
    SqlParams params;
    if (!filter.Kind.isEmpty()) {
        conditions << QStringLiteral("Deskkind = ?");
        params << filter.Kind;
    }
    if (filter.HideStopped) {
        conditions << QStringLiteral("NOT (Deskstatus = 4 AND Deskusing = ?)");
        params << StoppedText;
    }
    const QString t = filter.Text.trimmed();
    if (!t.isEmpty()) {
        conditions << QStringLiteral("(Deskcode %1 ? ESCAPE '\\' OR DeskJP %1 ? ESCAPE '\\')").arg(m_fdm.Dialect().likeInsensitive());
        params << ContainsPattern(t) << ContainsPattern(t);
    }
    QString sql = QStringLiteral("SELECT * FROM Sph");
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return m_fdm.Run(sql + QStringLiteral(" ORDER BY Deskid"), params);
}

QSqlQuery TagService::One(const QString& code)
{
    return m_fdm.Run(QStringLiteral("SELECT * FROM Sph WHERE Deskcode = ?"), {code});
}

// Runs inside the caller's transaction, after the locks. An edit skips the first lookup because
// its own row is expected to exist; a missing one shows later in Change's row count.
SettingsResult TagService::checkTag(const TagRecord& tag, bool adding)
{
    const QString code = tag.Code.trimmed();
    if (code.isEmpty()) return SettingsResult::Refused(QStringLiteral("牌号不能为空！"));
    if (adding && m_fdm.Scalar(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskcode = ?"), {code}).isValid())
        return SettingsResult::Refused(code + QStringLiteral(" 在系统已经存在,请重新设置！"));
    const QString holder = TagHoldingCard(tag.Card, code);
    if (!holder.isEmpty())
        return SettingsResult::Refused(QStringLiteral("内部编号已被手牌 %1 使用,请重新读卡！").arg(holder));
    return SettingsResult::Done();
}

namespace {
bool printsToKind(const TagRecord& tag) { return tag.PrinterToKind && !tag.Printer.trimmed().isEmpty(); }
}  // namespace

// Must run before the tag is written. Changing tag 105 to kind K with a printer for the kind locks
// 105 and K's tags together and returns K's tags without 105, whose printer its own statement
// writes. Tags of its former kind are not included.
QStringList TagService::lockTagAndKind(const TagRecord& tag, bool adding)
{
    const QString code = tag.Code.trimmed();
    if (!printsToKind(tag)) {
        if (!adding) LockTags(m_fdm, {code});
        return {};
    }
    // The tills lock tags in ascending order: the kind's tags are taken in the same pass as the
    // tag itself, never after it (that waited on a till holding a lower tag of the kind while
    // the till waited for this one).
    QStringList kindTags = adding ? LockTagsWhere(m_fdm, QStringLiteral("Deskkind = ?"), {tag.Kind.trimmed()})
                                  : LockTagsWhere(m_fdm, QStringLiteral("Deskcode = ? OR Deskkind = ?"),
                                                  {code, tag.Kind.trimmed()});
    kindTags.removeAll(code);
    return kindTags;
}

void TagService::applyPrinterToKind(const TagRecord& tag, const QStringList& kindTags)
{
    if (!printsToKind(tag) || kindTags.isEmpty()) return;
    // The printer fills the SET mark, ahead of the IN list: three tags make four values. Only
    // codes locked earlier are updated, so a tag that joined the kind since is not written without
    // a lock.
    SqlParams params{tag.Printer.trimmed()};
    for (const QString& other : kindTags) params << other;
    m_fdm.Run(QStringLiteral("UPDATE Sph SET DeskPrint = ? WHERE Deskcode IN (%1)").arg(KeyMarks(kindTags.size())), params);
}

SettingsResult TagService::Add(const TagRecord& tag)
{
    if (!m_who.OperatorRights.spsz) return SettingsResult::Refused(NoRightText);
    return RunChange(m_fdm, [&] {
        const QStringList kindTags = lockTagAndKind(tag, true);
        const SettingsResult checked = checkTag(tag, true);
        if (!checked) return checked;
        m_fdm.Run(QStringLiteral("INSERT INTO Sph (Deskstatus, Deskusing, DeskCard, Deskkind, DeskJP, DeskDepart, "
                                 "DeskPrint, DeskFee, Deskyj, Deskkey, Deskrs, spgyf, Deskcode) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  tagValues(tag));
        applyPrinterToKind(tag, kindTags);
        WriteSystemLog(m_fdm, m_who.OperatorCode, QStringLiteral("单个添加手牌") + tag.Code.trimmed(), LogCategory);
        return SettingsResult::Done(QStringLiteral("保存成功！"));
    }, SaveFailedText);
}

SettingsResult TagService::Change(const TagRecord& tag)
{
    if (!m_who.OperatorRights.spsz) return SettingsResult::Refused(NoRightText);
    const QString code = tag.Code.trimmed();
    return RunChange(m_fdm, [&] {
        const QStringList kindTags = lockTagAndKind(tag, false);
        const SettingsResult checked = checkTag(tag, false);
        if (!checked) return checked;
        // Only a state the back office may change at all (the update below refuses the others).
        const QVariant status = m_fdm.Scalar(QStringLiteral("SELECT Deskstatus FROM Sph WHERE Deskcode = ? AND ") + ChangeableState,
                                             {code, StoppedText});
        // Open business matters only when the state would flip. A free tag saved as stopped
        // compares 0 with 4 and goes through carriedBy; saved as free, it may get a new area or
        // printer despite open lines. An invalid status means no changeable row, which the UPDATE
        // then refuses.
        if (status.isValid() && status.toInt() != (tag.Stopped ? 4 : 0)) {
            const QString carried = carriedBy(m_fdm, code);
            if (!carried.isEmpty()) return SettingsResult::Refused(carried);
        }
        SqlParams values = tagValues(tag);
        // Fills the Deskusing mark of ChangeableState, the last one in the UPDATE, right after the
        // code.
        values << StoppedText;
        const int changed =
            m_fdm.Run(QStringLiteral("UPDATE Sph SET Deskstatus = ?, Deskusing = ?, DeskCard = ?, Deskkind = ?, DeskJP = ?, "
                                     "DeskDepart = ?, DeskPrint = ?, DeskFee = ?, Deskyj = ?, Deskkey = ?, Deskrs = ?, "
                                     "spgyf = ? WHERE Deskcode = ? AND ") + ChangeableState,
                      values)
                .numRowsAffected();
        // The state test is part of the UPDATE, so no row hit has two meanings; the second query
        // tells a tag closed to changes from a code that is not stored.
        if (changed != 1) {
            const bool exists = m_fdm.Scalar(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskcode = ?"), {code}).isValid();
            return SettingsResult::Refused(exists ? InUseText : NoTagText);
        }
        applyPrinterToKind(tag, kindTags);
        WriteSystemLog(m_fdm, m_who.OperatorCode, QStringLiteral("修改手牌%1的属性").arg(code), LogCategory);
        return SettingsResult::Done(QStringLiteral("保存成功！"));
    }, SaveFailedText);
}

SettingsResult TagService::Delete(const QString& input)
{
    if (!m_who.OperatorRights.spsz) return SettingsResult::Refused(NoRightText);
    const QString code = input.trimmed();
    return RunChange(m_fdm, [&] {
        LockTags(m_fdm, {code});
        // Needs the lock taken just before, which keeps other tags from joining. Deleting a main
        // tag would leave them naming a code that is gone.
        if (headsOtherTags(m_fdm, code)) return SettingsResult::Refused(headOfOthersText(code));
        const int deleted =
            m_fdm.Run(QStringLiteral("DELETE FROM Sph WHERE Deskcode = ? AND Deskstatus = 0"), {code}).numRowsAffected();
        if (deleted != 1) {
            const bool exists = m_fdm.Scalar(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskcode = ?"), {code}).isValid();
            return SettingsResult::Refused(exists ? InUseText : NoTagText);
        }
        WriteSystemLog(m_fdm, m_who.OperatorCode, QStringLiteral("删除手牌") + code, LogCategory);
        return SettingsResult::Done();
    }, QStringLiteral("删除失败！"));
}

SettingsResult TagService::AddBatch(const TagBatch& batch, QStringList* made)
{
    if (!m_who.OperatorRights.spsz) return SettingsResult::Refused(NoRightText);
    int from = 0, to = 0;
    // Runs before the transaction, so bad numbers take no locks. Only the verdict is used; the
    // codes come from the batch itself.
    switch (batch.Check(&from, &to)) {
    case BatchNumbering::Fault::BadStart: return SettingsResult::Refused(QStringLiteral("起始牌号不是合法的数字！"));
    case BatchNumbering::Fault::BadEnd: return SettingsResult::Refused(QStringLiteral("终止牌号不是合法的数字！"));
    case BatchNumbering::Fault::StartAboveEnd: return SettingsResult::Refused(QStringLiteral("起始牌号不能大于终止牌号！"));
    case BatchNumbering::Fault::None: break;
    }
    const QStringList codes = batch.MadeCodes();
    // A refusal found after the old tags were deleted undoes the delete too.
    const SettingsResult outcome = RunChange(m_fdm, [&] {
        if (batch.DeleteOld) {
            const QStringList old = LockTagsWhere(m_fdm, QStringLiteral("1 = 1"));
            // One query looks over the changeable tags, and only the lowest code found goes to
            // carriedBy, for the wording. Main-tag links are not searched, since the batch
            // continues only if no old tag remains.
            const QString carrying =
                m_fdm.Scalar(QStringLiteral("SELECT Deskcode FROM Sph WHERE ") + ChangeableState +
                                 QStringLiteral(" AND (EXISTS (SELECT 1 FROM TLbxf WHERE fth = Deskcode) "
                                                "OR EXISTS (SELECT 1 FROM BFYfk WHERE Yfk_Sph = Deskcode) "
                                                "OR EXISTS (SELECT 1 FROM TBFXf WHERE Bfsph = Deskcode)) ORDER BY Deskcode"),
                             {StoppedText})
                    .toString()
                    .trimmed();
            if (!carrying.isEmpty()) return SettingsResult::Refused(carriedBy(m_fdm, carrying));
            SqlParams params;
            for (const QString& code : old) params << code;
            params << StoppedText;
            // With no stored tags the IN list would have no marks, so the delete is skipped.
            if (!old.isEmpty())
                m_fdm.Run(QStringLiteral("DELETE FROM Sph WHERE Deskcode IN (%1) AND ").arg(KeyMarks(old.size())) +
                              ChangeableState,
                          params);
            // Tags closed to changes survive the delete, and one is enough to refuse. With 50
            // tags, 2 of them in use, 48 are deleted, the count gives 2, and the refusal brings
            // the 48 back.
            if (m_fdm.Scalar(QStringLiteral("SELECT count(*) FROM Sph")).toInt() > 0)
                return SettingsResult::Refused(QStringLiteral("有手牌正在使用、锁定或留牌，不能删除以前的牌号！"));
        }
        // Comes after the delete, so old numbers can be used again, and before the first insert,
        // so a clash is with a stored tag and not with one just made.
        for (const QString& code : batch.AllCodes()) {
            if (m_fdm.Scalar(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskcode = ?"), {code}).isValid())
                return SettingsResult::Refused(code + QStringLiteral(" 在系统已经存在,请重新设置起始和终止！"));
        }
        for (const QString& code : codes) {
            // One wristband cannot serve a whole range, so the template's card is dropped; its
            // Stopped is overridden too, and new tags start free.
            TagRecord tag = batch.Template;
            tag.Code = code;
            tag.Card.clear();
            tag.Stopped = false;
            m_fdm.Run(QStringLiteral("INSERT INTO Sph (Deskstatus, Deskusing, DeskCard, Deskkind, DeskJP, DeskDepart, "
                                     "DeskPrint, DeskFee, Deskyj, Deskkey, Deskrs, spgyf, Deskcode) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      tagValues(tag));
        }
        WriteSystemLog(m_fdm, m_who.OperatorCode, QStringLiteral("批量添加手牌"), LogCategory);
        return SettingsResult::Done(QStringLiteral("批量设置完成！"));
    }, SaveFailedText);
    // Filled only on success; after a refusal the caller's list is left as it was.
    if (outcome && made) *made = codes;
    return outcome;
}
