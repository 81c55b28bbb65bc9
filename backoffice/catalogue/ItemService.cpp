/*
 * Reads, checks, saves, deletes and lists the rows of Xfxm, the table that holds both single items
 * and packages; a package also owns component rows in xmtp. A save checks the operator's right,
 * lets Validate turn the typed text into amounts, and only then writes inside RunChange, so
 * refused input never reaches the write. Values are bound by position, so column lists, parameter
 * lists and the flag lists have to stay in the same order. Codes proposed for a new row are
 * suggestions, and the save tests again that the code is free. Deletion repeats its usage check
 * inside the change that removes the rows.
 */
#include "ItemService.h"
#include "CatalogueText.h"
#include "settings/RunChange.h"
#include "data/CodeSeries.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "login/SystemLog.h"
#include <QSqlRecord>

namespace {
// Shortens a decimal for display: "12.50" becomes "12.5" and "3.00" becomes "3". The test for a
// point protects whole numbers, since without it "100" would shrink to "1".
QString stripZeros(QString number)
{
    if (number.contains(u'.')) {
        while (number.endsWith(u'0')) number.chop(1);
        // Zeros go first, so a point left at the end means the fraction was all zeros.
        if (number.endsWith(u'.')) number.chop(1);
    }
    return number;
}
}  // namespace

// The position in this list is the commission mode, so the order has to agree with StoredMode and
// ModeOf: 1 is the fixed amount, 2 the percentage. Validate also takes the start of its message
// from here.
const QStringList& CommissionInput::Captions()
{
    static const QStringList captions{QStringLiteral("无"), QStringLiteral("按固定金额"), QStringLiteral("按比例提成")};
    return captions;
}

// Gives the text kept in jstcfs and fwtcfs. A mode other than 1 or 2 yields an empty string, which
// ModeOf reads back as 0.
QString CommissionInput::StoredMode(int mode)
{
    return mode == 1 ? QStringLiteral("元") : mode == 2 ? QStringLiteral("%") : QString();
}

// Inverse of StoredMode. Padding around the stored text is ignored, and text it does not know
// counts as mode 0 rather than as an error.
int CommissionInput::ModeOf(const QString& stored)
{
    const QString mode = stored.trimmed();
    return mode == u"元" ? 1 : mode == u"%" ? 2 : 0;
}

// These strings are real column names of Xfxm: Load reads them, and SaveItem pastes them into its
// SQL and binds one value for each in this order. A new entry therefore needs a column of the same
// name.
const QStringList& ItemService::ItemFlags()
{
    static const QStringList flags{
        QStringLiteral("xmzdxf"), QStringLiteral("xmStop"), QStringLiteral("xmzs"),   QStringLiteral("xmxs"),
        QStringLiteral("xmsjsp"), QStringLiteral("xmkczt"), QStringLiteral("xmxyfw"), QStringLiteral("xmhead"),
        QStringLiteral("XmAdd"),  QStringLiteral("Xmlz"),   QStringLiteral("xfFree"), QStringLiteral("XfTp"),
        QStringLiteral("Xfsctp"), QStringLiteral("Xftpcj"), QStringLiteral("xfmbmmp"), QStringLiteral("xfPlace"),
        QStringLiteral("xfjfxm"), QStringLiteral("xmLsc"),  QStringLiteral("xmjc"),   QStringLiteral("xmdcj")};
    return flags;
}

// Each name here also occurs in ItemFlags, so Load fills them for packages too. XfTp and xmkczt
// are left out because SavePackage writes them as constants in its INSERT; listing them here would
// name those columns twice.
const QStringList& ItemService::PackageFlags()
{
    static const QStringList flags{QStringLiteral("xmzdxf"), QStringLiteral("xmStop"), QStringLiteral("xmzs"),
                                   QStringLiteral("xmxs"),   QStringLiteral("xmsjsp"), QStringLiteral("xfjfxm"),
                                   QStringLiteral("xmLsc"),  QStringLiteral("xmjc")};
    return flags;
}

// Items and packages draw codes from the same column, and the two proposals differ only in the
// pattern, six zeros here and five for packages. Nothing is reserved, so two dialogs may be
// offered the same code; SaveItem looks for a duplicate before inserting.
QString ItemService::ProposeItemCode()
{
    return ProposeCode(m_fdm, QStringLiteral("Xmbm"), QStringLiteral("Xfxm"), QStringLiteral("000000"));
}

QString ItemService::ProposePackageCode()
{
    return ProposeCode(m_fdm, QStringLiteral("Xmbm"), QStringLiteral("Xfxm"), QStringLiteral("00000"));
}

// Fills the input as editable text, for items and packages alike. When the code has no row it
// returns false and leaves the caller's item untouched.
bool ItemService::Load(const QString& code, ItemInput& item)
{
    QSqlQuery query = m_fdm.Run(QStringLiteral("SELECT * FROM Xfxm WHERE Xmbm = ?"), {code});
    if (!query.next()) return false;
    const QSqlRecord row = query.record();
    const auto text = [&](const char* column) { return row.value(QLatin1String(column)).toString().trimmed(); };
    item.Xmbm = text("Xmbm");
    item.xmmc = text("xmmc");
    item.Xmdw = text("Xmdw");
    item.xmlb = text("xmlb");
    item.Xmjp = text("Xmjp");
    item.SalePrice = Money::fromVariant(row.value(QStringLiteral("xmxsj"))).toString();
    item.PurchasePrice = Money::fromVariant(row.value(QStringLiteral("xmjhj"))).toString();
    item.Cost = Money::fromVariant(row.value(QStringLiteral("xmcbj"))).toString();
    // Stock and commission amounts lose their trailing zeros for the edit fields, while the three
    // prices above keep the form Money gives them.
    item.Stock = stripZeros(Quantity::fromVariant(row.value(QStringLiteral("xmkc"))).toString());
    item.Technician = {CommissionInput::ModeOf(text("jstcfs")),
                       stripZeros(Money::fromVariant(row.value(QStringLiteral("jstc"))).toString())};
    item.Waiter = {CommissionInput::ModeOf(text("fwtcfs")),
                   stripZeros(Money::fromVariant(row.value(QStringLiteral("fwtc"))).toString())};
    // A NULL flag converts to 0 and so reads as unticked.
    for (const QString& flag : ItemFlags()) item.Flags[flag] = row.value(flag).toInt() != 0;
    return true;
}

// SavePackage stamps the components of one save with the same tpsj, so for a list it wrote the
// order comes down to the component code. The name comes from xmtp, as it was when the package was
// saved, not from the item's current row.
QList<PackageComponent> ItemService::LoadPackageComponents(const QString& packageCode)
{
    QSqlQuery query = m_fdm.Run(
        QStringLiteral("SELECT tpxmbm, tpxmmc, tpxmsl FROM xmtp WHERE tpbm = ? ORDER BY tpsj DESC, tpxmbm"), {packageCode});
    QList<PackageComponent> components;
    while (query.next())
        components.append({query.value(0).toString().trimmed(), query.value(1).toString().trimmed(),
                           stripZeros(Quantity::fromVariant(query.value(2)).toString())});
    return components;
}

// The trimmed and parsed form of an ItemInput, filled by Validate. After a refusal it may be only
// partly filled, so the save methods use it only once validation has passed.
struct ItemService::Values {
    QString code, name, unit, category, terminalCategory, mnemonic;
    Money sale, purchase, cost, technician, waiter;
    Quantity stock;
};

// Stops at the first failing field and returns its message with the name of the input concerned.
// With package set, purchase price and stock are neither parsed nor checked and stay at their
// defaults, as the package dialog has no such fields.
SettingsResult ItemService::Validate(const ItemInput& in, bool package, Values& v)
{
    v.code = in.Xmbm.trimmed();
    v.name = in.xmmc.trimmed();
    v.unit = in.Xmdw.trimmed();
    v.category = in.xmlb.trimmed();
    v.mnemonic = in.Xmjp.trimmed();
    if (v.code.isEmpty()) return SettingsResult::Refused(QStringLiteral("编码不能为空！"), QStringLiteral("RzEdit2"));
    if (v.name.isEmpty()) return SettingsResult::Refused(QStringLiteral("项目名称不能为空！"), QStringLiteral("RzEdit1"));
    if (v.unit.isEmpty())
        return SettingsResult::Refused(QStringLiteral("计量单位不能为空！"), QStringLiteral("RzComboBox1"));
    // One lookup serves two purposes: it shows whether the category exists, and it fetches the
    // DCJlb value that SaveItem stores with the item. An unknown category gets the same message as
    // an empty one.
    const QVariant terminal = m_fdm.Scalar(QStringLiteral("SELECT DCJlb FROM xmlb WHERE kinid = ?"), {v.category});
    if (v.category.isEmpty() || !terminal.isValid())
        return SettingsResult::Refused(QStringLiteral("项目类别不能为空！"), QStringLiteral("RzComboBox2"));
    v.terminalCategory = terminal.toString().trimmed();

    bool ok = false;
    v.sale = Money::fromEntry(in.SalePrice.trimmed(), &ok);
    if (!ok) return SettingsResult::Refused(QStringLiteral("销售价格不是一个合法的数字！"), QStringLiteral("RzEdit4"));
    if (!package) {
        v.purchase = Money::fromEntry(in.PurchasePrice.trimmed(), &ok);
        if (!ok)
            return SettingsResult::Refused(QStringLiteral("进货价格不是一个合法的数字！"), QStringLiteral("Rzedit5"));
    }
    v.cost = Money::fromEntry(in.Cost.trimmed(), &ok);
    if (!ok) return SettingsResult::Refused(QStringLiteral("参考成本不是一个合法的数字！"), QStringLiteral("Rzedit12"));
    if (!package) {
        v.stock = Quantity::fromEntry(in.Stock.trimmed(), &ok);
        if (!ok)
            return SettingsResult::Refused(QStringLiteral("当前库存不是一个合法的数字！"), QStringLiteral("Rzedit13"));
    }
    // An unreadable amount is refused only when a commission mode is chosen. With mode 0, stray
    // text in the field does not block the save.
    v.technician = Money::fromEntry(in.Technician.Amount.trimmed(), &ok);
    if (!ok && in.Technician.Mode != 0)
        return SettingsResult::Refused(CommissionInput::Captions().value(in.Technician.Mode)
                                            + QStringLiteral("不是一个合法的数字！"),
                                        QStringLiteral("RzEdit10"));
    v.waiter = Money::fromEntry(in.Waiter.Amount.trimmed());  // not a number: 0, as the desk always took it
    return SettingsResult::Done();
}

// The adding flag, not a lookup, decides between INSERT and UPDATE. On an edit the code is purely
// the key in the WHERE clause, so this method cannot rename an item.
SettingsResult ItemService::SaveItem(const ItemInput& item, bool adding)
{
    if (!m_login.OperatorRights.xmsz) return SettingsResult::Refused(CatalogueText::NoRight);
    Values v;
    SettingsResult valid = Validate(item, false, v);
    if (!valid) return valid;
    return RunChange(m_fdm, [&] {
        const QDateTime now = m_fdm.ServerNow();
        SqlParams flags;
        for (const QString& flag : ItemFlags()) flags << int(item.Flag(flag));
        // Shared by INSERT and UPDATE, which both name these eight columns in this order. Moving a
        // value here means moving its column in both statements.
        const SqlParams common{v.name,   v.unit, v.sale.toVariant(), v.purchase.toVariant(), v.cost.toVariant(),
                               v.category, v.stock.toVariant(), v.mnemonic};
        const SqlParams commissions{v.technician.toVariant(), CommissionInput::StoredMode(item.Technician.Mode),
                                    v.waiter.toVariant(), CommissionInput::StoredMode(item.Waiter.Mode),
                                    v.terminalCategory};
        const QString flagColumns = ItemFlags().join(QStringLiteral(", "));
        if (adding) {
            // Tested inside the change, because the code may have been taken since it was proposed
            // or typed.
            if (HasRow(m_fdm, QStringLiteral("SELECT Xmbm FROM Xfxm WHERE Xmbm = ?"), {v.code}))
                return SettingsResult::Refused(QStringLiteral("该编码已经存在！"), QStringLiteral("RzEdit2"));
            // A second code series in the same table, kept in xmDcjbm. It is assigned only when
            // the item is added; the UPDATE leaves that column out, so an edit keeps the code.
            const QString terminalCode =
                ProposeCode(m_fdm, QStringLiteral("xmDcjbm"), QStringLiteral("Xfxm"), QStringLiteral("000000"));
            // %1 becomes the flag columns and %2 one ", ?" per flag, so the placeholders grow with
            // ItemFlags. The bound values follow the column order: code, the eight common values,
            // time and operator, five commission values, terminal code, then the flags.
            m_fdm.Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmdw, xmxsj, xmjhj, xmcbj, xmlb, xmkc, Xmjp, xmtjsj, "
                                     "xmTJr, NOtVisible, Xmjslb, jstc, jstcfs, fwtc, fwtcfs, xmDcjlb, xmDcjbm, %1) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0', '', ?, ?, ?, ?, ?, ?%2)")
                          .arg(flagColumns, QStringLiteral(", ?").repeated(flags.size())),
                      SqlParams{v.code} + common + SqlParams{now, m_login.OperatorCode} + commissions
                          + SqlParams{terminalCode} + flags);
            WriteSystemLog(m_fdm, m_login.OperatorCode,
                           QStringLiteral("增加项目编码 ") + v.code + QStringLiteral(" ,名称") + v.name,
                           QStringLiteral("SCXG"));
            return SettingsResult::Done(QStringLiteral("操作成功！"));
        }
        QStringList sets;
        for (const QString& flag : ItemFlags()) sets << flag + QStringLiteral(" = ?");
        // The stamps go to xmxgsj and xmxgr here, so the time and operator recorded at insertion
        // survive. NOtVisible is set back to '0', which means that saving a hidden item makes it
        // visible again. The code comes last because its placeholder stands in the WHERE clause.
        const QSqlQuery update = m_fdm.Run(
            QStringLiteral("UPDATE Xfxm SET xmmc = ?, Xmdw = ?, xmxsj = ?, xmjhj = ?, xmcbj = ?, xmlb = ?, xmkc = ?, "
                           "Xmjp = ?, xmxgsj = ?, xmxgr = ?, NOtVisible = '0', Xmjslb = '', jstc = ?, jstcfs = ?, "
                           "fwtc = ?, fwtcfs = ?, xmDcjlb = ?, %1 WHERE Xmbm = ?")
                .arg(sets.join(QStringLiteral(", "))),
            common + SqlParams{now, m_login.OperatorCode} + commissions + flags + SqlParams{v.code});
        // No affected row means the update found nothing to change under this code, for instance
        // because the item was deleted while the dialog was open. Returning here also keeps a
        // failed edit out of the system log.
        if (update.numRowsAffected() < 1) return SettingsResult::Refused(ChangeFailedText);
        WriteSystemLog(m_fdm, m_login.OperatorCode,
                       QStringLiteral("修改项目编码 ") + v.code + QStringLiteral(" ,名称") + v.name + QStringLiteral("的信息"),
                       QStringLiteral("SCXG"));
        return SettingsResult::Done(QStringLiteral("操作成功！"));
    });
}

// Checks one component against those already listed: the quantity has to be a number above zero
// and the code must not occur yet. It reads nothing from the database; whether the item may be a
// component is settled in SavePackage.
SettingsResult ItemService::CheckPick(const QList<PackageComponent>& listed, const QString& code, const QString& quantity)
{
    bool ok = false;
    const Quantity amount = Quantity::fromEntry(quantity.trimmed(), &ok);
    if (!ok || amount <= Quantity()) return SettingsResult::Refused(QStringLiteral("数量不是一个合法的数字"), QStringLiteral("RzEdit3"));
    for (const PackageComponent& c : listed)
        if (c.tpxmbm == code.trimmed()) return SettingsResult::Refused(QStringLiteral("该项目已经存在！"));
    return SettingsResult::Done();
}

// Saves the package row and replaces its whole component list. The components are checked before
// RunChange starts, so an empty list or a bad quantity is refused without a write.
SettingsResult ItemService::SavePackage(const ItemInput& package, const QList<PackageComponent>& components, bool adding)
{
    if (!m_login.OperatorRights.xmsz) return SettingsResult::Refused(CatalogueText::NoRight);
    Values v;
    SettingsResult valid = Validate(package, true, v);
    if (!valid) return valid;
    if (components.isEmpty()) return SettingsResult::Refused(QStringLiteral("组合不能为空！"));
    // Grows one accepted entry at a time, so each component is compared only with those before it.
    // For A, B, A the third is refused as a duplicate; checking against the full list would make
    // every entry match itself.
    QList<PackageComponent> checked;
    for (const PackageComponent& c : components) {
        SettingsResult pick = CheckPick(checked, c.tpxmbm, c.tpxmsl);
        if (!pick) return pick;
        checked.append(c);
    }
    return RunChange(m_fdm, [&] {
        const QDateTime now = m_fdm.ServerNow();
        SqlParams flags;
        for (const QString& flag : PackageFlags()) flags << int(package.Flag(flag));
        const SqlParams common{v.name, v.unit, v.sale.toVariant(), v.cost.toVariant(), v.category, v.mnemonic};
        const SqlParams commissions{v.technician.toVariant(), CommissionInput::StoredMode(package.Technician.Mode),
                                    v.waiter.toVariant(), CommissionInput::StoredMode(package.Waiter.Mode)};
        if (adding) {
            if (HasRow(m_fdm, QStringLiteral("SELECT Xmbm FROM Xfxm WHERE Xmbm = ?"), {v.code}))
                return SettingsResult::Refused(QStringLiteral("该编码已经存在！"), QStringLiteral("RzEdit2"));
            // Purchase price, stock and xmkczt start at 0, and XfTp = 1 marks the row as a
            // package. The constants stand after the flags in both the column list and the values,
            // so they take no bound parameter.
            m_fdm.Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmdw, xmxsj, xmcbj, xmlb, Xmjp, xmtjsj, xmTJr, jstc, "
                                     "jstcfs, fwtc, fwtcfs, %1, xmjhj, xmkc, xmkczt, NOtVisible, XfTp) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2, 0, 0, 0, '0', 1)")
                          .arg(PackageFlags().join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(flags.size())),
                      SqlParams{v.code} + common + SqlParams{now, m_login.OperatorCode} + commissions + flags);
        } else {
            QStringList sets;
            for (const QString& flag : PackageFlags()) sets << flag + QStringLiteral(" = ?");
            // XfTp = 1 in the WHERE clause keeps a package save from overwriting a single item
            // with the same code; such a code affects no row and is refused below. Purchase price
            // and stock are not in the list and keep their stored values.
            const QSqlQuery update = m_fdm.Run(
                QStringLiteral("UPDATE Xfxm SET xmmc = ?, Xmdw = ?, xmxsj = ?, xmcbj = ?, xmlb = ?, Xmjp = ?, xmxgsj = ?, "
                               "xmxgr = ?, jstc = ?, jstcfs = ?, fwtc = ?, fwtcfs = ?, NOtVisible = '0', %1 "
                               "WHERE Xmbm = ? AND XfTp = 1")
                    .arg(sets.join(QStringLiteral(", "))),
                common + SqlParams{now, m_login.OperatorCode} + commissions + flags + SqlParams{v.code});
            if (update.numRowsAffected() < 1) return SettingsResult::Refused(ChangeFailedText);
        }
        // Old components are cleared and the list is written anew, so removed, added and changed
        // entries need no separate handling. For a new package this also drops rows left under the
        // same code.
        m_fdm.Run(QStringLiteral("DELETE FROM xmtp WHERE tpbm = ?"), {v.code});
        for (const PackageComponent& c : checked) {
            // A package is never a component, nor is an item that is gone meanwhile.
            if (!HasRow(m_fdm, QStringLiteral("SELECT Xmbm FROM Xfxm WHERE Xmbm = ? AND XfTp = 0"), {c.tpxmbm}))
                return SettingsResult::Refused(QStringLiteral("项目") + c.tpxmbm + QStringLiteral("不能组合！"));
            m_fdm.Run(QStringLiteral("INSERT INTO xmtp (tpxmbm, tpxmmc, tpbm, tpxmsl, tpczy, tpsj) VALUES (?, ?, ?, ?, ?, ?)"),
                      {c.tpxmbm, c.tpxmmc, v.code, Quantity::fromString(c.tpxmsl.trimmed()).toVariant(),
                       m_login.OperatorCode, now});
        }
        WriteSystemLog(m_fdm, m_login.OperatorCode,
                       adding ? QStringLiteral("增加项目编码 ") + v.code + QStringLiteral(" ,名称") + v.name
                              : QStringLiteral("修改项目编码 ") + v.code + QStringLiteral(" ,名称") + v.name
                                    + QStringLiteral("的信息"),
                       QStringLiteral("SCXG"));
        return SettingsResult::Done(QStringLiteral("操作成功！"));
    });
}

// Can be called by itself to learn whether an item may go, and Delete calls it again. Being a
// component of some package blocks deletion, whereas a package's own component list does not,
// since Delete removes that list.
SettingsResult ItemService::CheckDelete(const QString& code)
{
    if (!m_login.OperatorRights.xmsz) return SettingsResult::Refused(CatalogueText::NoRight);
    if (!HasRow(m_fdm, QStringLiteral("SELECT Xmbm FROM Xfxm WHERE Xmbm = ?"), {code}))
        return SettingsResult::Refused(CatalogueText::NoRow);
    // Every place that books, prices or bills by the item code.
    static const char* const uses[] = {
        "SELECT xmid FROM Jbxmsz WHERE jbxmbm = ?",
        "SELECT spjfbm FROM spjfxm WHERE spjfbm = ?",
        "SELECT tpbm FROM xmtp WHERE tpxmbm = ?",
        "SELECT Time_code FROM Time_Fee WHERE Jbbm = ?",
        "SELECT Time_code FROM Time_Fee WHERE Mdbm = ?",
        "SELECT Time_code FROM Time_Fee WHERE CSbm = ?",
        "SELECT Time_code FROM Time_Fee WHERE zj_bm = ?",
        "SELECT Pkid FROM TLbxf WHERE xmbm = ?",
        "SELECT code FROM xtcs WHERE code IN ('SPGYF', 'JZLF') AND TRIM(Zmvalue) = ?",
    };
    // Each query takes the code as its single parameter, and the first one to find a row ends the
    // search. A new entry in the list must likewise have exactly one placeholder.
    for (const char* use : uses)
        if (HasRow(m_fdm, QString::fromLatin1(use), {code}))
            return SettingsResult::Refused(QStringLiteral("该项目") + CatalogueText::InUse);
    return SettingsResult::Done();
}

// The check runs inside the change, so a use booked after an earlier CheckDelete still stops the
// deletion. Component and zkmx rows stored under the code go along with the item, leaving none
// behind for a later item with the same code.
SettingsResult ItemService::Delete(const QString& code)
{
    return RunChange(m_fdm, [&] {
        SettingsResult check = CheckDelete(code);
        if (!check) return check;
        m_fdm.Run(QStringLiteral("DELETE FROM xmtp WHERE tpbm = ?"), {code});
        m_fdm.Run(QStringLiteral("DELETE FROM zkmx WHERE xmcode = ?"), {code});
        m_fdm.Run(QStringLiteral("DELETE FROM Xfxm WHERE Xmbm = ?"), {code});
        return SettingsResult::Done();
    });
}

// Builds the statement and fills params to match its placeholders; the caller runs it. In the join
// condition xmlb is the item's category column, although a table has that name too. Items whose
// category has no row in xmlb do not appear.
QString ItemService::ListSql(const SqlDialect& dialect, const QString& search, const QString& category, bool hideHidden,
                             SqlParams& params)
{
    QString sql = QStringLiteral("SELECT * FROM Xfxm, xmlb WHERE xmlb = kinid");
    params.clear();
    if (!category.isEmpty()) {
        sql += QStringLiteral(" AND xmlb LIKE ?");
        // Matches the category anywhere in the stored code, so "01" also finds "0102". This value
        // has to be added before the search patterns, because its placeholder comes first.
        params << u'%' + category + u'%';
    }
    if (hideHidden) sql += QStringLiteral(" AND NOtVisible <> '1'");
    const QString like = dialect.likeInsensitive();
    // The dialect's operator replaces all three %1 marks, and the same pattern is bound once for
    // each. An empty search gives "%%", which matches any code that is not NULL. A % or _ typed by
    // the user works as a wildcard.
    sql += QStringLiteral(" AND (Xmbm %1 ? OR xmmc %1 ? OR Xmjp %1 ?)").arg(like);
    const QString pattern = u'%' + search.trimmed() + u'%';
    params << pattern << pattern << pattern;
    return sql;
}
