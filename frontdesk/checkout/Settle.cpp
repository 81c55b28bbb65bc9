#include "Settle.h"
#include "data/StoredText.h"
#include "SettleTransaction.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "schema/Tables.h"
#include "tags/TagRows.h"
#include "text/ChineseToPinyin.h"
#include <QSqlRecord>
#include <algorithm>
#include <stdexcept>

namespace {
using Refused = SettleRefusal;

const QString OpenShift = QStringLiteral("*");
const QString MemberCardCode = MemberCardPaymentCode.toString();
const QString CountCardCode = CountCardPaymentCode.toString();

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// The settle's statements of fixed text are kept prepared: on PostgreSQL a statement prepared
// anew costs two more round trips.
void runKept(TFdm& fdm, const QString& sql, const SqlParams& params) { fdm.RunKept(sql, params).finish(); }

// Rooms held by the group: only those in use by one of its tags.
QStringList occupiedRooms(TFdm& fdm, const QString& group)
{
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_Status = 1 AND bf_mc IN "
                                              "(SELECT Deskcode FROM Sph WHERE Deskzsp = ?)"),
                               {group});
    QStringList rooms;
    while (q.next()) rooms << q.value(0).toString().trimmed();
    q.finish();
    return rooms;
}

// time: the settle's own, read once.
void freeRooms(TFdm& fdm, const QString& group, const QDateTime& time, bool dirty, bool clearRemark)
{
    const QString remark = clearRemark ? QStringLiteral(", Bf_Remark = ''") : QString();
    runKept(fdm,
            QStringLiteral("UPDATE BFH SET BF_Start = ?, BF_Status = ?%1 WHERE BF_Status = 1 AND bf_mc IN "
                           "(SELECT Deskcode FROM Sph WHERE Deskzsp = ?)")
                .arg(remark),
            {time, dirty ? 5 : 0, group});
}

// The bill's slip shows a held tag's lines as held.
ScratchStatement heldInScratch(const QString& scratch, const QString& tag)
{
    return {QStringLiteral("UPDATE %1 SET dqzt = ? WHERE fth = ?").arg(scratch), {text("[留]"), tag}};
}

void markHeldInScratch(TFdm& fdm, const QString& scratch, const QString& tag)
{
    const ScratchStatement held = heldInScratch(scratch, tag);
    fdm.RunKept(held.sql, held.params);
}

// Should the settle's link be lost at its commit and the bill be found saved, the data module
// writes the slips' scratch table again on the new link from the settled lines.
void refillScratchFromBillOnNewLink(TFdm& fdm, const QString& scratch, const QString& billNumber, const QStringList& heldTags)
{
    QList<ScratchStatement> fill{
        {copyRowsSql(ConsumptionLineTable(), scratch, QStringLiteral("lbxf"), QStringLiteral("JZdh = ?")), {billNumber}}};
    for (const QString& tag : heldTags) fill << heldInScratch(scratch, tag);
    fdm.RefillScratchTableOnNewLink(scratch, ScratchLineColumns(fdm.Dialect()), fill);
}

// The freed tags, for their shoe slips; on a new link after a lost commit written again alike.
void writeFreedTagsScratch(TFdm& fdm, const QString& scratch, const QStringList& freed)
{
    const QString columns = QStringLiteral("Fth %1").arg(fdm.Dialect().text(20));
    fdm.CreateScratchTable(scratch, columns);
    const QString insert = QStringLiteral("INSERT INTO %1 (Fth) VALUES (?)").arg(scratch);
    QList<ScratchStatement> fill;
    for (const QString& tag : freed) {
        fdm.Run(insert, {tag});
        fill.append({insert, {tag}});
    }
    fdm.RefillScratchTableOnNewLink(scratch, columns, fill);
}

// Every tag of the group, whatever its area: the held ones join the first held tag, the
// others are free again; a tag the back office stopped keeps its stop and is left alone, and
// a group of held tags is never headed by one. Returns the tags freed.
QStringList freeOrHoldTags(TFdm& fdm, const QStringList& groupTags, const QStringList& heldTags, const QString& heldRemark,
                           const QString& scratch)
{
    const QStringList stopped = StoppedTagsAmong(fdm, groupTags);
    QStringList held;
    for (const QString& tag : heldTags)
        if (!stopped.contains(tag)) held << tag;
    QStringList freed;
    for (const QString& tag : groupTags)
        if (!stopped.contains(tag) && !held.contains(tag)) freed << tag;
    // One statement for each kind of tag, however large the group, kept prepared for each size of list.
    const auto tagsIn = [](const QStringList& tags) {
        return QStringLiteral(" WHERE Deskcode IN (%1)").arg(KeyMarks(tags.size()));
    };
    if (!stopped.isEmpty())
        runKept(fdm, QStringLiteral("UPDATE Sph SET Deskzsp = Deskcode") + tagsIn(stopped), KeyParams(stopped));
    if (!held.isEmpty()) {
        const QString remarkSet = heldRemark.isNull() ? QString() : QStringLiteral(", Remark = ?");
        SqlParams params{held.first()};
        if (!heldRemark.isNull()) params << heldRemark;
        runKept(fdm, QStringLiteral("UPDATE Sph SET Deskzsp = ?, Deskstatus = 4, sptip = ''%1").arg(remarkSet) + tagsIn(held),
                params + KeyParams(held));
        if (!scratch.isEmpty())
            for (const QString& tag : held) markHeldInScratch(fdm, scratch, tag);
    }
    if (!freed.isEmpty())
        runKept(fdm,
                QStringLiteral("UPDATE Sph SET Deskzsp = Deskcode, Deskstatus = 0, Deskusing = ?, Deskstart = NULL, "
                               "ktr = '', Remark = '', sptip = ''") +
                    tagsIn(freed),
                SqlParams{text("空闲")} + KeyParams(freed));
    return freed;
}

// The tags that name the group's main tag are exactly the tags locked as its group: the main tag
// still heads its group. One that joined another group meanwhile has that group locked with it,
// and freeing what was locked would free that other group with its lines still open.
bool sameTags(const QList<BilledTag>& naming, QStringList locked)
{
    QStringList codes;
    for (const BilledTag& t : naming) codes << t.code;
    codes.sort();
    locked.sort();
    return !codes.isEmpty() && codes == locked;
}

// Every amount the settle writes must fit its column, and no sum of them may overflow.
bool amountsFit(const SettleRequest& r, Money& paid)
{
    const CheckoutBill& b = r.bill;
    for (const Money& m : {b.total, b.discount, b.gifts, b.countCardAmount, b.receivable, b.deposit, b.balance})
        if (!m.inRange()) return false;
    std::optional<Money> sum = r.cash.inRange() ? std::optional<Money>(r.cash) : std::nullopt;
    for (const Money& m : r.amounts)
        if (sum) sum = sum->plusChecked(m);
    if (!sum) return false;
    paid = *sum;
    return true;
}

}  // namespace

QString SettlePaymentRefusal(const SettleRequest& r)
{
    for (const Money& m : r.amounts)
        if (m < Money()) return text("付款金额不能为负数！");
    if (r.countCardUses < 0) return text("付款金额不能为负数！");
    for (const Money& m : r.amounts)
        if (!m.withinEntryCap()) return BadAmountText.toString();
    if (!r.cash.withinEntryCap()) return BadAmountText.toString();
    Money paid;
    if (!amountsFit(r, paid)) return BadAmountText.toString();
    // Cash goes out only to hand back what the bill owes the guest (a deposit above it), never
    // for a non-cash amount above the balance.
    const Money cashFloor = r.bill.balance < Money() ? r.bill.balance : Money();
    if (r.cash < cashFloor) return BadAmountText.toString();
    if (paid < r.bill.balance) return text("付款金额不足！");
    if (!r.amounts[Tender::MemberCard].isZero() && r.memberId.trimmed().isEmpty()) return text("请先刷会员卡！");
    if (!r.amounts[Tender::OnAccount].isZero() && r.accountCustomerCode.trimmed() == OpenShift)
        return text("请选择挂账客户！");
    return {};
}

QString BillPaymentsRefusal(const PaymentMethodBook& book, const BillPayments& p, QStringView place, bool carriesOnAccount)
{
    struct Paid { QString method; PaymentMove carried; bool any; };
    QList<Paid> paid{{CashMethodName, PaymentMove::Nothing, !p.cash.isZero()},
                     {p.countCardMethod, PaymentMove::Use, p.countCardUses != 0}};
    for (int slot = 0; slot < Tender::SlotCount; ++slot) {
        const bool onAccount = slot == Tender::OnAccount;
        // The on-account slot is written as on account, whatever its caption.
        const QString method = onAccount ? OnAccountMethodName : p.slotNames[slot];
        const PaymentMove carried = slot == Tender::MemberCard             ? PaymentMove::StoredValue
                                    : onAccount && carriesOnAccount ? PaymentMove::CustomerAccount
                                                                    : PaymentMove::Nothing;
        paid << Paid{method, carried, !p.amounts[slot].isZero()};
    }
    for (const Paid& each : paid)
        if (each.any)
            if (const QString refusal = book.Refusal(each.method, each.carried, place); !refusal.isEmpty()) return refusal;
    return {};
}

QString DrawBillNumber(TFdm& fdm, const QDateTime& settleTime)
{
    return fdm.NextDocNumber(QStringLiteral("Zdh"), QStringLiteral("Jzzd"), settleTime.toString(QStringLiteral("yyMMdd")),
                             QStringLiteral("0000"));
}

namespace {
class SettleWork {
public:
    SettleWork(TFdm& fdm, const SettleRequest& r, SettleResult& out) : m_fdm(fdm), r(r), out(out) {}

    void run()
    {
        if (const QString refusal = BillPaymentsRefusal(PaymentMethodBook::Read(m_fdm), r, SettlePlace, true);
            !refusal.isEmpty())
            refuse(refusal);
        const QString group = r.groupMainTag;
        LockRooms(m_fdm, occupiedRooms(m_fdm, group));
        const QStringList tags = LockTagGroup(m_fdm, group);
        // The rooms freed below are the group's as they stand under its lock.
        LockRooms(m_fdm, occupiedRooms(m_fdm, group));
        if (!r.memberId.isEmpty()) LockMembers(m_fdm, {r.memberId});
        if (!r.accountCustomerCode.trimmed().isEmpty()) LockAgreementCustomers(m_fdm, {r.accountCustomerCode});
        checkState(tags);
        if (!r.memberId.isEmpty()) checkMember();
        WriteBillScratch(m_fdm, r.scratchTableName, group, r.bill);

        out.settleTime = m_fdm.ServerNow();
        out.billNumber = DrawBillNumber(m_fdm, out.settleTime);
        m_bill = out.billNumber;
        m_time = out.settleTime;
        m_pinyin = ChineseToPinyin(r.memberName.trimmed(), 2, 255);

        archiveStaysAndDeposits();
        freeRooms(m_fdm, group, m_time, r.dirtyRooms, true);
        if (!r.memberId.isEmpty()) chargeMember();
        writeHeader();
        writePayments();
        writeCommissions();
        runKept(m_fdm, QStringLiteral("INSERT INTO JzSph (spzdh, Deskcode, DeskCard, Deskkind, Deskstart, DeskJP, DeskDepart, "
                                      "DeskPrint, Deskzsp, ktr, Remark, blzt, spjzsj) SELECT ?, Deskcode, DeskCard, Deskkind, "
                                      "Deskstart, DeskJP, DeskDepart, DeskPrint, Deskzsp, ktr, Remark, blzt, ? FROM Sph "
                                      "WHERE Deskzsp = ?"),
                       {m_bill, m_time, group});
        freeOrHoldTags(m_fdm, tags, r.heldTags, m_bill + text("留"), r.scratchTableName);
        runKept(m_fdm, QStringLiteral("DELETE FROM TLbxf WHERE Pkid IN (SELECT Pkid FROM %1)").arg(r.scratchTableName), {});
        runKept(m_fdm, QStringLiteral("DELETE FROM TBFXf WHERE BFzdh = ?"), {m_bill});
        runKept(m_fdm, QStringLiteral("DELETE FROM BFYfk WHERE Yfk_Zdh = ?"), {m_bill});
        // Last: SQLite keeps what undoes one statement of a transaction in memory up to 64 KB and
        // past that in a temporary file, which every later statement of the transaction then
        // writes to. On a site with a year of settled lines this copy passes that size.
        moveLines();
    }

private:
    [[noreturn]] static void refuse(const QString& message) { throw Refused(message); }

    // The group must still be the one billed (the same tags, issued at the same times), in use,
    // and its open lines and deposits exactly the billed ones.
    void checkState(const QStringList& tags)
    {
        QSqlQuery& mainTag = m_fdm.RunKept(QStringLiteral("SELECT Deskstatus FROM Sph WHERE Deskcode = ?"), {r.groupMainTag});
        const QVariant status = mainTag.next() ? mainTag.value(0) : QVariant();
        mainTag.finish();
        if (tags.isEmpty() || status.toInt() == 0) {
            const bool billedNothing = r.bill.billed.isEmpty() && r.bill.billedDeposits.isEmpty();
            refuse((billedNothing ? NotIssuedText : LinesChangedText).toString());
        }
        const QList<BilledTag> naming = ReadBilledTags(m_fdm, r.groupMainTag);
        if (naming != r.bill.billedTags || !sameTags(naming, tags)) refuse(LinesChangedText.toString());
        if (ReadBilledLines(m_fdm, r.groupMainTag) != r.bill.billed) refuse(LinesChangedText.toString());
        if (ReadBilledDeposits(m_fdm, r.groupMainTag) != r.bill.billedDeposits) refuse(LinesChangedText.toString());
        for (const QString& held : r.heldTags)
            if (!tags.contains(held)) refuse(LinesChangedText.toString());
    }

    void checkMember()
    {
        QSqlQuery& q = m_fdm.RunKept(QStringLiteral("SELECT Status, czje, Ktz, kjf FROM hy WHERE Id = ?"), {r.memberId});
        const bool found = q.next();
        const QString status = found ? q.value(0).toString().trimmed() : QString();
        const bool overdraft = found && q.value(2).toInt() == 1;
        const Money balance = found ? Money::fromVariant(q.value(1)) : Money();
        m_memberEarnsPoints = found && q.value(3).toInt() == 1;
        q.finish();
        if (!found) refuse(text("会员不存在！"));
        if (status != u"KY") refuse(text("该卡已停用！"));
        const Money card = r.amounts[Tender::MemberCard];
        if (!overdraft && card > Money() && card > balance) refuse(text("会员卡金额不足！"));
    }

    // The points the bill earns the member, 0 when none.
    qint64 pointsEarned() const
    {
        if (!r.pointsEnabled || r.moneyPerPoint <= 0 || !m_memberEarnsPoints) return 0;
        return r.bill.balance.cents() / (r.moneyPerPoint * 100);  // toward zero
    }

    void archiveStaysAndDeposits()
    {
        runKept(m_fdm, QStringLiteral("UPDATE TBFXf SET BFzdh = ?, Bfjb = ?, BFrj = ?, BFJz = ?, BFjbbc = ? WHERE Bfsph IN "
                                      "(SELECT Deskcode FROM Sph WHERE Deskzsp = ?)"),
                       {m_bill, m_time, m_time, m_time, OpenShift, r.groupMainTag});
        runKept(m_fdm, copyRowsSql(RoomStayTable(), QStringLiteral("BFXf"), QStringLiteral("TBFXf"),
                                   QStringLiteral("BFzdh = ?")),
                       {m_bill});
        runKept(m_fdm, QStringLiteral("UPDATE BFYfk SET Yfk_Zdh = ? WHERE Yfk_Zdh = ? AND Yfk_Sph IN "
                                      "(SELECT Deskcode FROM Sph WHERE Deskzsp = ?)"),
                       {m_bill, OpenShift, r.groupMainTag});
        runKept(m_fdm, copyRowsSql(RoomDepositTable(), QStringLiteral("Jz_BFyfk"), QStringLiteral("BFYfk"),
                                   QStringLiteral("Yfk_Zdh = ?")),
                       {m_bill});
    }

    void chargeMember()
    {
        const Money card = r.amounts[Tender::MemberCard];
        // The member's row as read under its lock: the points go on in the same statement.
        const qint64 points = pointsEarned();
        const QVariant pointsValue = Quantity::fromInt(points).toVariant();
        runKept(m_fdm, QStringLiteral("UPDATE hy SET xfze = xfze + ?, xfsj = ?, czje = czje - ?, xfcs = xfcs - ?, "
                                      "DayUse = DayUse + ?, dqjf = dqjf + ? WHERE Id = ?"),
                       {card.toVariant(), QDateTime(m_time.date(), QTime(0, 0)), card.toVariant(), r.countCardUses,
                        r.countCardUses != 0 ? 1 : 0, pointsValue, r.memberId});
        if (r.countCardUses != 0)
            payment(CountCardCode, r.countCardMethod, Money::fromYuan(r.countCardUses));
        if (points == 0) return;
        runKept(m_fdm, QStringLiteral("INSERT INTO jfmx (jfzdh, Hyid, zdjf, Users, jfsj, jfsyd, jfbm, jfrj, jfjb, Jfjbbc) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {m_bill, r.memberId, pointsValue, r.operatorCode, m_time, r.stationCode, text("结账积分"), m_time,
                        m_time, OpenShift});
        out.points = points;
    }

    // The settled lines take the bill's number, times and customer as they are copied; the slips
    // read none of these from the scratch table, so it keeps the lines as billed.
    void moveLines()
    {
        const QHash<QString, ColumnSetting> settled{
            {QStringLiteral("JZdh"), SetTo(m_bill)},          {QStringLiteral("rjxf"), SetTo(m_time)},
            {QStringLiteral("jzsj"), SetTo(m_time)},          {QStringLiteral("jbsj"), SetTo(m_time)},
            {QStringLiteral("jbbc"), SetTo(QStringLiteral(""))}, {QStringLiteral("xmjp"), SetTo(m_pinyin)},
            {QStringLiteral("khbh"), SetTo(StoredText(r.memberId))}, {QStringLiteral("khxm"), SetTo(r.memberName.trimmed())}};
        const RowsCopy copy = copyRowsSettingSql(ConsumptionLineTable(), QStringLiteral("lbxf"), {r.scratchTableName}, settled);
        runKept(m_fdm, copy.sql, copy.params);
    }

    void writeHeader()
    {
        const CheckoutBill& b = r.bill;
        runKept(m_fdm, QStringLiteral("INSERT INTO Jzzd (Zdh, zdkhbh, zdkhxm, zdxmjp, zdfth, xfje, yhje, zsje, mlje, ysje, "
                                      "ssje, syje, mdje, lqje, yjje, djq, jzbz, jzsj, jzd, Users, ZKms, Sybm, jbsj, jbbc, zsp, "
                                      "lhsp, rjsj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                      "?, ?, ?, ?, ?)"),
                       {m_bill, StoredText(r.memberId), r.memberName.trimmed(), m_pinyin, r.checkoutTag, b.total.toVariant(),
                        b.discount.toVariant(), b.gifts.toVariant(), b.countCardAmount.toVariant(),
                        b.receivable.toVariant(), Money().toVariant(), b.balance.toVariant(), b.waived.toVariant(),
                        Money().toVariant(), b.deposit.toVariant(), Money().toVariant(), QStringLiteral(""), m_time,
                        r.stationCode, r.operatorCode, r.schemeName, QStringLiteral(""), m_time, OpenShift, r.groupMainTag,
                        b.tagCodes.trimmed(), m_time});
    }

    void payment(const QString& code, const QString& name, Money amount)
    {
        runKept(m_fdm, QStringLiteral("INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje, Fkkhbh, Fkkhxm, Fkxmjp, Created, Users, "
                                      "syd, symxbm, jbsj, jbbc, gzCode, gzxm, fkrj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                      "?, ?, ?, ?, ?)"),
                       {m_bill, code, name, amount.toVariant(), StoredText(r.memberId), r.memberName.trimmed(), m_pinyin, m_time,
                        r.operatorCode, r.stationCode, QStringLiteral(""), m_time, OpenShift, r.accountCustomerCode,
                        r.accountCustomerName, m_time});
    }

    void writePayments()
    {
        if (!r.cash.isZero()) payment(QStringLiteral(""), text("现金"), r.cash);
        for (int slot = 0; slot < Tender::SlotCount; ++slot) {
            const Money amount = r.amounts[slot];
            if (amount.isZero()) continue;
            if (slot == Tender::MemberCard) payment(MemberCardCode, r.slotNames[slot], amount);
            else if (slot == Tender::OnAccount) chargeCustomer(amount);
            else payment(QStringLiteral(""), r.slotNames[slot], amount);
        }
    }

    void chargeCustomer(Money amount)
    {
        payment(QStringLiteral(""), text("挂账"), amount);
        m_fdm.Run(QStringLiteral("INSERT INTO Cus_FKls (FKlsCode, FKlsxm, FKlsfzr, FKlsgdje, FKlsfs, FKlslx, FKlssj, "
                                 "FKlsjbbc, FKlsjbsj, FKlsrj, FKlsczy, FKlsbz, FKlszdh) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                 "?, ?, ?, ?, ?)"),
                  {r.accountCustomerCode, r.accountCustomerName, OpenShift, amount.toVariant(), text("挂单"),
                   text("挂单"), m_time, OpenShift, m_time, m_time, r.operatorCode, OpenShift, m_bill});
        const QSqlQuery charged = m_fdm.Run(QStringLiteral("UPDATE Cus_Gz SET cusje = cusje + ? WHERE CusCode = ?"),
                                            {amount.toVariant(), r.accountCustomerCode});
        // The customer was deleted at another station meanwhile: no ledger row for nobody.
        if (charged.numRowsAffected() != 1) throw Refused(text("该协议客户不存在！"));
    }

    void writeCommissions() { WriteCommissions(m_fdm, r.scratchTableName, m_bill, m_time, r.stationCode); }

    TFdm& m_fdm;
    const SettleRequest& r;
    SettleResult& out;
    QString m_bill;
    QDateTime m_time;
    QString m_pinyin;
    bool m_memberEarnsPoints = false;
};
}  // namespace

// One row per line and staff number of more than one character, with the item's current
// rule: a percentage of quantity x charged price, or a fixed amount per line carrying the
// sign of the quantity (a refund line takes it back). Worked out by the database in one
// statement per role: reading the lines back and inserting them row by row cost more than the
// rest of the settle.
void WriteCommissions(TFdm& fdm, const QString& scratchTableName, const QString& billNumber, const QDateTime& time,
                      const QString& stationCode)
{
    const SqlDialect& d = fdm.Dialect();
    struct Role { const char* staff; const char* mode; const char* rate; const char* kind; };
    for (const Role& role : {Role{"jsgh", "jstcfs", "jstc", "技师"}, Role{"fwygh", "fwtcfs", "fwtc", "服务"}}) {
        const QString staff = QStringLiteral("s.") + QString::fromLatin1(role.staff);
        const QString mode = QStringLiteral("TRIM(x.%1)").arg(QString::fromLatin1(role.mode));
        const QString rate = QStringLiteral("x.") + QString::fromLatin1(role.rate);
        const QString commission =
            QStringLiteral("CASE WHEN %1 = '%' THEN %2 WHEN %1 = ? THEN %3 * CASE WHEN COALESCE(s.xssl, 0) < 0 THEN -1 "
                           "ELSE 1 END ELSE 0 END")
                .arg(mode, d.percentOfAmount(QStringLiteral("s.xssl"), QStringLiteral("s.dqdj"), rate),
                     d.roundedToCents(rate));
        fdm.RunKept(QStringLiteral("INSERT INTO Ygtcmx (tczdh, tcxmmc, tcxmbm, tcxmjp, tcxmsl, tcxmdj, tcje, tcgh, tcxm, "
                                   "tcygjp, tczl, tcrjsj, tcjzsj, tcjbsj, syd, tcczy) "
                                   "SELECT ?, s.xmmc, s.xmbm, s.jp, s.xssl, s.dqdj, %1, %2, y.ygxm, y.ygjp, ?, ?, ?, ?, ?, "
                                   "s.Users FROM %3 s JOIN ygzl y ON y.yggh = %2 LEFT JOIN Xfxm x ON x.Xmbm = s.xmbm "
                                   "WHERE %4 > 1 ORDER BY s.Pkid")
                        .arg(commission, staff, scratchTableName, d.length(staff)),
                    {billNumber, text("元"), text(role.kind), time, time, time, stationCode})
            .finish();
    }
}

SettleResult Settle::Run(const SettleRequest& request)
{
    SettleRequest r = request;
    r.groupMainTag = r.groupMainTag.trimmed();
    r.memberId = r.memberId.trimmed();
    SettleResult out;
    if (const QString refusal = SettlePaymentRefusal(r); !refusal.isEmpty()) {
        out.message = refusal;
        return out;
    }
    const auto settle = [&] {
        SettleWork(m_fdm, r, out).run();
        if (!r.scratchTableName.isEmpty())
            refillScratchFromBillOnNewLink(m_fdm, r.scratchTableName, out.billNumber, r.heldTags);
    };
    const SettleTxOutcome tx = RunSettleTransaction(m_fdm, settle, SettleFailedText, "settle");
    out.ok = tx.ok;
    out.message = tx.message;
    if (!tx.ok) {
        out.billNumber.clear();
        out.points = 0;
    }
    return out;
}

SettleResult Settle::ReleaseTagsOnly(const QString& groupMainTag, const QStringList& heldTags, bool dirtyRooms,
                                     const QString& scratchTableName, QStringList* freedTags,
                                     const std::optional<QList<BilledTag>>& billedTags)
{
    const QString group = groupMainTag.trimmed();
    SettleResult out;
    QStringList freed;
    const auto release = [&] {
        LockRooms(m_fdm, occupiedRooms(m_fdm, group));
        const QStringList tags = LockTagGroup(m_fdm, group);
        // The rooms freed below are the group's as they stand under its lock.
        LockRooms(m_fdm, occupiedRooms(m_fdm, group));
        const QList<BilledTag> naming = ReadBilledTags(m_fdm, group);
        if ((billedTags && naming != *billedTags) || !sameTags(naming, tags)) throw Refused(LinesChangedText.toString());
        for (const QString& held : heldTags)
            if (!tags.contains(held)) throw Refused(LinesChangedText.toString());
        const int lines = m_fdm.Scalar(QStringLiteral("SELECT COUNT(*) FROM TLbxf WHERE xfhb = ?"), {group}).toInt();
        const int deposits = m_fdm.Scalar(QStringLiteral("SELECT COUNT(*) FROM BFYfk WHERE Yfk_Zdh = ? AND Yfk_Sph IN "
                                                         "(SELECT Deskcode FROM Sph WHERE Deskzsp = ?)"),
                                          {OpenShift, group})
                                 .toInt();
        if (tags.isEmpty() || lines > 0 || deposits > 0) throw Refused(LinesChangedText.toString());
        out.settleTime = m_fdm.ServerNow();
        // The stays are kept in the settled table, under no bill.
        m_fdm.Run(copyRowsSql(RoomStayTable(), QStringLiteral("BFXf"), QStringLiteral("TBFXf"),
                              QStringLiteral("Bfsph IN (SELECT Deskcode FROM Sph WHERE Deskzsp = ?)")),
                  {group});
        m_fdm.Run(QStringLiteral("DELETE FROM TBFXf WHERE Bfsph IN (SELECT Deskcode FROM Sph WHERE Deskzsp = ?)"),
                  {group});
        freeRooms(m_fdm, group, out.settleTime, dirtyRooms, false);
        freed = freeOrHoldTags(m_fdm, tags, heldTags, QString(), QString());
        // The shoe slips printed after the commit list the freed tags from here.
        if (!scratchTableName.isEmpty()) writeFreedTagsScratch(m_fdm, scratchTableName, freed);
    };
    const SettleTxOutcome tx = RunSettleTransaction(m_fdm, release, u"销牌失败！", "release");
    out.ok = tx.ok;
    out.message = tx.message;
    if (!tx.ok) return out;
    if (freedTags) *freedTags = freed;
    return out;
}
