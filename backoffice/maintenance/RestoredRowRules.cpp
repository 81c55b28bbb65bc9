#include "RestoredRowRules.h"
#include "data/Fdm.h"
#include "data/Money.h"
#include "data/Schema.h"
#include "data/SqliteHandle.h"
#include "schema/FoundationTables.h"
#include "schema/Tables.h"
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

namespace {
// Names shown in a message, so that a long list does not fill the screen.
constexpr int NamesShown = 10;

QString listed(const QStringList& names, qsizetype total)
{
    QString text = names.mid(0, NamesShown).join(QStringLiteral("、"));
    if (total > NamesShown) text += QStringLiteral(" 等 %1 个").arg(total);
    return text;
}
QString listed(const QStringList& names) { return listed(names, names.size()); }

// What is odd about texts stored in SQLite, as bits: bytes that are no UTF-8 as QString::toUtf8
// writes it (an overlong form, a surrogate, past U+10FFFF, a NUL, which PostgreSQL's texts
// cannot hold), a text kept as bytes, more characters than the limit (0: none).
enum TextOddity { NotUtf8 = 1, Bytes = 2, TooLong = 4 };

int oddityOf(const unsigned char* s, int n, bool bytes, sqlite3_int64 limit)
{
    sqlite3_int64 characters = 0;
    for (int i = 0; i < n; ++characters) {
        const unsigned char c = s[i];
        if (c == 0) return NotUtf8;
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        unsigned int lowest = 0;
        if ((c & 0xE0) == 0xC0) more = 1, lowest = 0x80;
        else if ((c & 0xF0) == 0xE0) more = 2, lowest = 0x800;
        else if ((c & 0xF8) == 0xF0) more = 3, lowest = 0x10000;
        else return NotUtf8;
        if (i + more >= n) return NotUtf8;
        unsigned int code = c & (0x3Fu >> more);
        for (int k = 1; k <= more; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return NotUtf8;
            code = (code << 6) | (s[i + k] & 0x3Fu);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return NotUtf8;
        i += more + 1;
    }
    return (bytes ? Bytes : 0) | (limit > 0 && characters > limit ? TooLong : 0);
}

// qol_odd_text(limit, text, limit, text, ...): the oddities of all the texts, one call a row.
void oddTextFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    int odd = 0;
    for (int i = 0; i + 1 < argc; i += 2) {
        const int type = sqlite3_value_type(argv[i + 1]);
        if (type != SQLITE_TEXT && type != SQLITE_BLOB) continue;
        const auto* s = static_cast<const unsigned char*>(sqlite3_value_blob(argv[i + 1]));
        odd |= oddityOf(s, sqlite3_value_bytes(argv[i + 1]), type == SQLITE_BLOB, sqlite3_value_int64(argv[i]));
    }
    sqlite3_result_int(context, odd);
}

// qol_maybe_inexact(places, value, value, ...): 0 only when every value is exact to the places,
// as "value = round(value, places)" holds on SQLite, one call a row in place of a round() a
// value, which writes each out as text. A real holds when it is the nearest to its own whole
// hundredths (thousandths); that is what round() gives back for it while the whole part is far
// below 2^53 (each value the program reads is below 10^8, and one above 10^12 counts as may be
// inexact). 1 is only "may be": the rule itself is then asked.
void maybeInexactFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const double scale = std::pow(10.0, double(sqlite3_value_int(argv[0])));
    constexpr double Largest = 1e12;
    for (int i = 1; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL:
            continue;
        case SQLITE_INTEGER:
            if (std::abs(double(sqlite3_value_int64(argv[i]))) < Largest) continue;
            break;
        case SQLITE_FLOAT: {
            const double value = sqlite3_value_double(argv[i]);
            if (std::abs(value) < Largest && std::nearbyint(value * scale) / scale == value) continue;
            break;
        }
        default:
            break;
        }
        sqlite3_result_int(context, 1);
        return;
    }
    sqlite3_result_int(context, 0);
}

// SQLite keeps whatever bytes a file holds in a text column, and whatever number in a money
// column; a PostgreSQL server takes only valid text and numbers of the column's places, so there
// only the length and the range are asked. The row checks' functions are made on SQLite.
bool mayHoldBytes(TFdm& site)
{
    if (!site.Dialect().textColumnsHoldAnyBytes()) return false;
    sqlite3* db = SqliteHandleOf(site.ADOCon());
    if (!db) return false;
    if (!MakeRowCheckFunctions(db)) throw DbError(QStringLiteral("数据恢复失败"), QString::fromUtf8(sqlite3_errmsg(db)));
    return true;
}

// This system's tables as defined, each under every name it is kept by.
QList<std::pair<QString, const TableDef*>> ownTables()
{
    static const QList<std::pair<QString, QString>> copies{{QStringLiteral("lbxf"), QStringLiteral("TLbxf")},
                                                          {QStringLiteral("BFXf"), QStringLiteral("TBFXf")},
                                                          {QStringLiteral("Jz_BFyfk"), QStringLiteral("BFYfk")}};
    QList<std::pair<QString, const TableDef*>> tables;
    for (const TableDef* t : {&VerTable(), &TableIdTable(), &NumberSeriesTable()}) tables.append({t->name, t});
    for (const auto& part : {CheckoutTableDefs(), FrontdeskTableDefs(), MemberTableDefs(), MonitorTableDefs(),
                             PricingTableDefs(), RoomTableDefs(), MasterDataTableDefs()})
        for (const TableDef* t : part) {
            tables.append({t->name, t});
            for (const auto& [copy, original] : copies)
                if (t->name.compare(original, Qt::CaseInsensitive) == 0) tables.append({copy, t});
        }
    return tables;
}

enum class Act { Refuse, Mend, Name };

// A condition on a column's value that picks the rows a rule is about.
struct Odd {
    Act act;
    QString column;
    QString where;
    QString words;  // Refuse: the message with %1 for table.column; Name: what is named
};

// Texts no one types, of no set length: the log's sentences and the password hashes (held to
// their own rule).
bool filledByTheProgram(const QString& table, const QString& column)
{
    static const QSet<QString> columns{QStringLiteral("users.user_pass"), QStringLiteral("hy.hymm"),
                                       QStringLiteral("cus_gz.cuspass")};
    return table.compare(u"xtrz", Qt::CaseInsensitive) == 0 || columns.contains((table + u'.' + column).toLower());
}

// A table's rules, and the conditions that find in one pass whether any row is odd.
struct TableRules {
    QList<Odd> odd;
    QStringList anyOdd;
};

TableRules rulesOf(const TableDef& table, const QString& name, bool bytes)
{
    const QString cap = QString::number(decimal::EntryLimitWhole);
    const QString idLimit = QString::number(IdLimit);
    TableRules rules;
    QStringList texts;  // qol_odd_text's arguments
    QMap<int, QStringList> exact;  // qol_maybe_inexact's values, by places
    for (const ColumnDef& c : table.columns) {
        switch (c.type) {
        case ColumnType::Identity:
        case ColumnType::Integer:
            rules.anyOdd << QStringLiteral("%1 > %2 OR %1 < -%2").arg(c.name, idLimit);
            rules.odd.append({Act::Refuse, c.name, rules.anyOdd.last(), QStringLiteral("备份中有超出允许范围的行号或计数（%1）")});
            break;
        case ColumnType::Money:
        case ColumnType::Quantity: {
            rules.anyOdd << QStringLiteral("%1 >= %2 OR %1 <= -%2").arg(c.name, cap);
            rules.odd.append({Act::Refuse, c.name, rules.anyOdd.last(), QStringLiteral("备份中有超出允许范围的金额或数量（%1）")});
            // SQLite keeps whatever a file stored; the program reads cents and thousandths only.
            const int places = c.type == ColumnType::Money ? 2 : 3;
            const QString inexact = QStringLiteral("%1 <> round(%1, %2)").arg(c.name).arg(places);
            if (bytes) exact[places] << c.name;
            else rules.anyOdd << inexact;
            rules.odd.append({Act::Refuse, c.name, inexact,
                              c.type == ColumnType::Money ? QStringLiteral("备份中有不足一分的金额（%1）")
                                                          : QStringLiteral("备份中有不足千分之一的数量（%1）")});
            break;
        }
        case ColumnType::Text: {
            const int limit = filledByTheProgram(name, c.name) ? 0 : EntryLength(c);
            const QString tooLong = QStringLiteral("%1.%2 超过栏位长度").arg(name, c.name);
            if (!bytes) {
                if (limit == 0) break;
                rules.anyOdd << QStringLiteral("length(%1) > %2").arg(c.name).arg(limit);
                rules.odd.append({Act::Name, c.name, rules.anyOdd.last(), tooLong});
                break;
            }
            texts << QString::number(limit) << c.name;
            const auto oddity = [&](int bit) {
                return QStringLiteral("(qol_odd_text(%1, %2) & %3) <> 0").arg(limit).arg(c.name).arg(bit);
            };
            rules.odd.append({Act::Refuse, c.name, oddity(NotUtf8), QStringLiteral("备份中有不是有效 UTF-8 编码的文字（%1）")});
            rules.odd.append({Act::Mend, c.name, oddity(Bytes), {}});
            if (limit > 0) rules.odd.append({Act::Name, c.name, oddity(TooLong), tooLong});
            break;
        }
        default: break;
        }
    }
    if (!texts.isEmpty()) rules.anyOdd << QStringLiteral("qol_odd_text(%1) <> 0").arg(texts.join(QStringLiteral(", ")));
    for (auto places = exact.cbegin(); places != exact.cend(); ++places)
        rules.anyOdd << QStringLiteral("qol_maybe_inexact(%1, %2) <> 0").arg(places.key()).arg(places.value().join(QStringLiteral(", ")));
    return rules;
}

QString anyOf(const QStringList& conditions) { return u'(' + conditions.join(QStringLiteral(") OR (")) + u')'; }

bool any(TFdm& site, const QString& table, const QStringList& where)
{
    return site.Scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(table, anyOf(where))).isValid();
}

// Rows the program writes with a sign it never gives them, or beside rows that are not there: named
// by their key.
struct Signed {
    QString table;
    QString key;
    QString where;
    QString words;
};

const QList<Signed>& signRules()
{
    static const QList<Signed> rules{
        {QStringLiteral("Xfxm"), QStringLiteral("Xmbm"), QStringLiteral("xmxsj < 0 OR xmjhj < 0 OR xmcbj < 0"),
         QStringLiteral("价格为负数的商品")},
        {QStringLiteral("zkmx"), QStringLiteral("xmcode"), QStringLiteral("xmhyj < 0"), QStringLiteral("会员价为负数的商品")},
        {QStringLiteral("hy"), QStringLiteral("hybh"), QStringLiteral("czje < 0 AND Ktz = 0"),
         QStringLiteral("不允许透支而余额为负数的会员卡")},
        {QStringLiteral("hy"), QStringLiteral("hybh"), QStringLiteral("dqjf < 0"), QStringLiteral("积分为负数的会员卡")},
        // Rows that point at nothing: the program writes them only beside what they point at.
        {QStringLiteral("hycz"), QStringLiteral("Czdh"), QStringLiteral("NOT EXISTS (SELECT 1 FROM hy WHERE hy.Id = hycz.CzHyId)"),
         QStringLiteral("所属会员不存在的充值记录")},
        {QStringLiteral("jfmx"), QStringLiteral("id"), QStringLiteral("NOT EXISTS (SELECT 1 FROM hy WHERE hy.Id = jfmx.Hyid)"),
         QStringLiteral("所属会员不存在的积分记录")},
        {QStringLiteral("hy"), QStringLiteral("hybh"),
         QStringLiteral("hydj IS NOT NULL AND hydj <> '' AND NOT EXISTS (SELECT 1 FROM zkfs WHERE zkfs.zkfsbm = hy.hydj)"),
         QStringLiteral("会员等级不存在的会员卡")}};
    return rules;
}

QStringList keysWhere(TFdm& site, const QString& table, const QString& key, const QString& where, int* total)
{
    QSqlQuery q = site.Run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1").arg(key, table, where));
    QStringList keys;
    *total = 0;
    while (q.next()) {
        ++*total;
        if (keys.size() < NamesShown) keys << q.value(0).toString().trimmed();
    }
    return keys;
}

// One card number, compared trimmed as the front desk compares what is swiped, names one member.
QString cardNumbers(TFdm& site)
{
    QHash<QString, int> holders;
    QList<std::pair<QString, QString>> untrimmed;  // Id, trimmed number
    QSqlQuery q = site.Run(QStringLiteral("SELECT Id, hybh FROM hy WHERE hybh IS NOT NULL"));
    while (q.next()) {
        const QString stored = q.value(1).toString();
        const QString number = stored.trimmed();
        ++holders[number];
        if (number != stored) untrimmed.append({q.value(0).toString(), number});
    }
    QStringList shared;
    for (auto it = holders.cbegin(); it != holders.cend(); ++it)
        if (it.value() > 1) shared << it.key();
    shared.sort();
    if (!shared.isEmpty())
        throw DbError(QStringLiteral("备份中有多个会员使用同一卡号（hy.hybh：%1）").arg(listed(shared)));
    QStringList mended;
    for (const auto& [id, number] : untrimmed) {
        site.Run(QStringLiteral("UPDATE hy SET hybh = ? WHERE Id = ?"), {number, id});
        mended << number;
    }
    if (mended.isEmpty()) return {};
    mended.sort();
    return QStringLiteral("会员卡号前后的空格已去掉：%1").arg(listed(mended));
}
}  // namespace

bool MakeRowCheckFunctions(sqlite3* db)
{
    return sqlite3_create_function_v2(db, "qol_odd_text", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &oddTextFunction,
                                      nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "qol_maybe_inexact", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      &maybeInexactFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QList<FirstRowQuestion> FirstRowQuestions(int version)
{
    QList<FirstRowQuestion> questions;
    for (const auto& [name, definition] : ownTables()) {
        const TableRules rules = rulesOf(definition->asOfVersion(version), name, true);
        if (!rules.anyOdd.isEmpty()) questions.append({name, anyOf(rules.anyOdd)});
    }
    return questions;
}

QStringList CheckBackupRows(TFdm& site, const FirstRowAnswers& answered)
{
    const int version = CurrentSchemaVersion(site);
    QSet<QString> present;
    for (QSqlQuery q = site.Run(site.Dialect().tablesQuery()); q.next();) present << q.value(0).toString().toLower();
    const bool bytes = mayHoldBytes(site);

    QList<std::pair<QString, Odd>> later;  // mends and names, once nothing is refused
    for (const auto& [name, definition] : ownTables()) {
        if (!present.contains(name.toLower())) continue;
        const TableRules rules = rulesOf(definition->asOfVersion(version), name, bytes);
        // One pass over the table; its rules one by one only where a row is odd.
        if (rules.anyOdd.isEmpty()) continue;
        const FirstRowQuestion first{name, anyOf(rules.anyOdd)};
        const std::optional<bool> known = answered ? answered(first) : std::nullopt;
        if (!(known ? *known : any(site, name, {first.where}))) continue;
        for (const Odd& o : rules.odd) {
            if (!any(site, name, {o.where})) continue;
            if (o.act == Act::Refuse) throw DbError(o.words.arg(name + u'.' + o.column));
            later.append({name, o});
        }
    }
    QStringList told;
    if (const QString cards = cardNumbers(site); !cards.isEmpty()) told << cards;
    QStringList named;
    for (const auto& [name, o] : later) {
        if (o.act == Act::Mend)
            site.Run(QStringLiteral("UPDATE %1 SET %2 = CAST(%2 AS TEXT) WHERE %3").arg(name, o.column, o.where));
        else
            named << QStringLiteral("%1（%2 行）").arg(o.words)
                         .arg(site.Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(name, o.where)).toInt());
    }
    for (const Signed& rule : signRules()) {
        int total = 0;
        const QStringList keys = keysWhere(site, rule.table, rule.key, rule.where, &total);
        if (total > 0) named << QStringLiteral("%1：%2").arg(rule.words, listed(keys, total));
    }
    if (!named.isEmpty()) told << QStringLiteral("备份中有以下本程序不会写入的数据，已照原样恢复，请核对：") + named.join(QStringLiteral("；"));
    return told;
}

QStringList InexactColumns(const QMap<QString, QString>& archiveTypes, int version)
{
    // Whole numbers, or decimals of at most the column's own places.
    static const QRegularExpression exact(QStringLiteral("^(smallint|integer|bigint|numeric\\(\\d+,\\s*(\\d+)\\))$"));
    QStringList inexact;
    for (const auto& [name, definition] : ownTables())
        for (const ColumnDef& c : definition->asOfVersion(version).columns) {
            if (c.type != ColumnType::Money && c.type != ColumnType::Quantity) continue;
            const QString key = (name + u'.' + c.name).toLower();
            const auto type = archiveTypes.constFind(key);
            if (type == archiveTypes.cend()) continue;
            const QRegularExpressionMatch m = exact.match(*type);
            const int places = c.type == ColumnType::Money ? 2 : 3;
            if (!m.hasMatch() || (m.hasCaptured(2) && m.captured(2).toInt() > places)) inexact << key;
        }
    inexact.removeDuplicates();
    inexact.sort();
    return inexact;
}
