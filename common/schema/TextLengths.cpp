/*
 * Answers how long an entered text may be from one hash of table and column names. The hash is
 * filled from the table definitions on first use and kept until the program ends, so later calls
 * only look up.
 */
#include "TextLengths.h"
#include "schema/Tables.h"
#include <QHash>
#include <algorithm>

namespace {
QString key(const QString& table, const QString& column) { return table.toLower() + u'.' + column.toLower(); }

const QHash<QString, int>& lengths()
{
    static const QHash<QString, int> all = [] {
        // Each pair is copy first, original second: a text column of TBFXf is also entered under
        // BFXf with the same length.
        const QList<std::pair<QString, QString>> copies{{QStringLiteral("lbxf"), QStringLiteral("TLbxf")},
                                                        {QStringLiteral("BFXf"), QStringLiteral("TBFXf")},
                                                        {QStringLiteral("Jz_BFyfk"), QStringLiteral("BFYfk")}};
        QHash<QString, int> h;
        for (const auto& part : {CheckoutTableDefs(), FrontdeskTableDefs(), MemberTableDefs(), MonitorTableDefs(),
                                 PricingTableDefs(), RoomTableDefs(), MasterDataTableDefs()})
            for (const TableDef* table : part)
                for (const ColumnDef& column : table->columns) {
                    // Columns of other types get no entry, so TextLength gives DefaultEntryLength
                    // for them.
                    if (column.type != ColumnType::Text) continue;
                    h.insert(key(table->name, column.name), EntryLength(column));
                    for (const auto& [copy, original] : copies)
                        if (table->name.compare(original, Qt::CaseInsensitive) == 0)
                            h.insert(key(copy, column.name), EntryLength(column));
                }
        return h;
    }();
    return all;
}
}  // namespace

int TextLength(const QString& table, const QString& column)
{
    return lengths().value(key(table, column), DefaultEntryLength);
}

int LongestTextLength()
{
    static const int longest = [] {
        // Starting from the default keeps the result from falling below what TextLength gives an
        // unknown column.
        int most = DefaultEntryLength;
        for (int length : lengths()) most = std::max(most, length);
        return most;
    }();
    return longest;
}
