/*
 * Checks an index against its table by two digests that must agree. DigestsOfRows builds, from the
 * table's rows, the tuples each index should hold; DigestOfIndex reads the tuples one index does
 * hold and checks their order on the way. Both write a tuple with appendColumn, key columns first
 * and rowid last, and hash it with hashOf, so they are comparable only when given the same key and
 * shape. The row digests of several ranges can be added up before the comparison. EntryConditionOf
 * finds out beforehand which rows a partial index takes.
 */
#include "IndexContents.h"
#include "SqliteConnection.h"
#include <cctype>
#include <cmath>
#include <cstring>
#include <regex>

namespace {
// A value written so that two values give the same bytes only when they are the same value: a
// tag, then the number or the length and the bytes. A whole real number is written as the
// integer it equals, as an index and its table may differ in which of the two they keep.
void appendColumn(std::string& out, sqlite3_stmt* stmt, int column)
{
    auto appendRaw = [&](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 integer = sqlite3_column_int64(stmt, column);
        out += 'i';
        appendRaw(&integer, sizeof integer);
        break;
    }
    case SQLITE_FLOAT: {
        const double real = sqlite3_column_double(stmt, column);
        // The upper bound is strict because 2^63 is a double but not a sqlite3_int64, and casting
        // it would be undefined. So 3.0 is written as integer 3, while 2.5, 1e300 and the
        // infinities keep their own tag.
        if (std::floor(real) == real && real >= -9223372036854775808.0 && real < 9223372036854775808.0) {
            const auto whole = static_cast<sqlite3_int64>(real);
            out += 'i';
            appendRaw(&whole, sizeof whole);
        } else {
            out += 'f';
            appendRaw(&real, sizeof real);
        }
        break;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const bool text = sqlite3_column_type(stmt, column) == SQLITE_TEXT;
        // The pointer is fetched before the size: sqlite3_column_text may convert the value to
        // UTF-8, and sqlite3_column_bytes then counts the converted bytes.
        const void* data = text ? static_cast<const void*>(sqlite3_column_text(stmt, column)) : sqlite3_column_blob(stmt, column);
        const auto size = static_cast<uint32_t>(sqlite3_column_bytes(stmt, column));
        out += text ? 't' : 'b';
        // The length keeps neighbouring columns apart: without it "ab","c" and "a","bc" would give
        // the same tuple.
        appendRaw(&size, sizeof size);
        // SQLite gives a null pointer for an empty blob; its tag and a size of 0 are then the
        // whole value.
        if (data) appendRaw(data, size);
        break;
    }
    default:
        out += 'n';
    }
}

// One written value, read back in place.
struct Value {
    char tag = 'n';
    sqlite3_int64 integer = 0;
    double real = 0;
    // Points into the string given to readValue and owns nothing: it is stale once that string is
    // changed.
    const char* bytes = nullptr;
    uint32_t size = 0;
};

// Reads the value written at `at`; returns where the next one starts.
size_t readValue(const std::string& written, size_t at, Value& v)
{
    // Expects bytes written by appendColumn and checks no bounds. Only the fields of the tag found
    // are set, so a reused Value keeps old contents in the others. A text "ab" at 0 takes 1 + 4 +
    // 2 bytes, so the next value starts at 7.
    v.tag = written[at++];
    switch (v.tag) {
    case 'i':
        std::memcpy(&v.integer, written.data() + at, sizeof v.integer);
        return at + sizeof v.integer;
    case 'f':
        std::memcpy(&v.real, written.data() + at, sizeof v.real);
        return at + sizeof v.real;
    case 't':
    case 'b':
        std::memcpy(&v.size, written.data() + at, sizeof v.size);
        v.bytes = written.data() + at + sizeof v.size;
        return at + sizeof v.size + v.size;
    default:
        return at;
    }
}

uint64_t hashOf(const std::string& bytes, const TupleHashKey& key)
{
    unsigned char out[crypto_shorthash_BYTES];
    crypto_shorthash(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), key.data());
    uint64_t h = 0;
    std::memcpy(&h, out, sizeof h);
    return h;
}

// SQLite's order of two values under the binary collation: NULL, then numbers by value, then
// text, then blobs, byte by byte.
int rank(char tag) { return tag == 'n' ? 0 : tag == 't' ? 2 : tag == 'b' ? 3 : 1; }

int compareIntegerWithReal(sqlite3_int64 i, double r)
{
    if (r < -9223372036854775808.0) return 1;
    if (r >= 9223372036854775808.0) return -1;
    const auto whole = static_cast<sqlite3_int64>(r);
    if (i != whole) return i < whole ? -1 : 1;
    const double fraction = r - std::trunc(r);
    return fraction > 0 ? -1 : fraction < 0 ? 1 : 0;
}

int compare(const Value& a, const Value& b)
{
    if (rank(a.tag) != rank(b.tag)) return rank(a.tag) < rank(b.tag) ? -1 : 1;
    switch (rank(a.tag)) {
    case 0:
        return 0;
    case 1:
        if (a.tag == 'i' && b.tag == 'i') return a.integer < b.integer ? -1 : a.integer > b.integer;
        if (a.tag == 'f' && b.tag == 'f') return a.real < b.real ? -1 : a.real > b.real;
        if (a.tag == 'i') return compareIntegerWithReal(a.integer, b.real);
        return -compareIntegerWithReal(b.integer, a.real);
    default: {
        // A common prefix leaves the order to the length: "ab" comes before "abc".
        const int c = std::memcmp(a.bytes, b.bytes, std::min(a.size, b.size));
        if (c != 0) return c < 0 ? -1 : 1;
        return a.size < b.size ? -1 : a.size > b.size;
    }
    }
}

// The rowid is put last, so it is read at position columns.size(); both digests rely on that
// place.
std::string selectOf(const std::vector<std::string>& columns, const std::string& table, const std::string& how)
{
    std::string sql = "SELECT ";
    for (const std::string& c : columns) sql += QuotedSqliteName(c) + ", ";
    return sql + "rowid FROM main." + QuotedSqliteName(table) + ' ' + how;
}

// Whether a partial index takes the value written first in `written`, as SQLite compares it.
bool takes(EntryCondition condition, const std::string& written)
{
    if (condition == EntryCondition::Every) return true;  // read for every row and entry: no value read
    Value v;
    readValue(written, 0, v);
    switch (condition) {
    case EntryCondition::NotNull:
        return v.tag != 'n';
    case EntryCondition::NonEmptyText:
        return (v.tag == 't' && v.size > 0) || v.tag == 'b';
    default:
        return true;
    }
}

// Has to say the same as takes() and as the index's own WHERE: SQLite refuses INDEXED BY on a
// partial index whose condition the query does not imply.
std::string conditionSql(const IndexShape& index)
{
    const std::string column = QuotedSqliteName(index.columns.front());
    switch (index.condition) {
    case EntryCondition::NotNull:
        return "WHERE " + column + " IS NOT NULL";
    case EntryCondition::NonEmptyText:
        return "WHERE " + column + " > ''";
    default:
        return {};
    }
}

// The entries the index holds, counted in its pages: a read through a partial index passes over
// those its condition leaves out, so the read alone cannot tell that there are none.
std::optional<uint64_t> entriesInPages(sqlite3* db, const std::string& index)
{
    // In an index's b-tree the interior pages hold entries too, so the cells of all its pages add
    // up to its entries. SQLite may be built without dbstat; the statement then does not prepare
    // and there is no count.
    SqliteStatement cells(db, "SELECT sum(ncell) FROM dbstat('main') WHERE name = ?");
    if (!cells.prepared()) return std::nullopt;
    sqlite3_bind_text(cells.raw(), 1, index.c_str(), -1, SQLITE_TRANSIENT);
    if (cells.step() != SQLITE_ROW) return std::nullopt;
    return uint64_t(sqlite3_column_int64(cells.raw(), 0));
}

// The plan reads the index itself, in its order, and nothing else.
bool readsTheIndexInOrder(sqlite3* db, const std::string& select, const std::string& index)
{
    SqliteStatement plan(db, "EXPLAIN QUERY PLAN " + select);
    bool covering = false;
    int rows = 0;
    while (plan.step() == SQLITE_ROW) {
        ++rows;
        const std::string detail = plan.text(3);
        if (detail.find("TEMP B-TREE") != std::string::npos) return false;
        covering = covering || detail.find("USING COVERING INDEX " + index) != std::string::npos;
    }
    // One row means a single scan with no further step. A plan that yields no row leaves rows at 0
    // and is refused as well.
    return rows == 1 && covering;
}
}  // namespace

// Both patterns want the column right after WHERE and the condition at the end of the statement,
// so "WHERE a IS NOT NULL AND b > 1" matches neither. A statement without WHERE also gives
// nothing, not Every: the caller has to tell a full index apart itself.
std::optional<EntryCondition> EntryConditionOf(const std::string& createIndex, const std::string& firstColumn)
{
    static const std::regex notNull(R"re(\bWHERE\s+"?(\w+)"?\s+IS\s+NOT\s+NULL\s*$)re", std::regex::icase);
    static const std::regex nonEmptyText(R"re(\bWHERE\s+"?(\w+)"?\s*>\s*''\s*$)re", std::regex::icase);
    const auto lower = [](std::string name) {
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        return name;
    };
    const auto onFirstColumn = [&](const std::smatch& m) { return lower(m[1].str()) == lower(firstColumn); };
    std::smatch m;
    if (std::regex_search(createIndex, m, notNull) && onFirstColumn(m)) return EntryCondition::NotNull;
    if (std::regex_search(createIndex, m, nonEmptyText) && onFirstColumn(m)) return EntryCondition::NonEmptyText;
    return std::nullopt;
}

std::optional<std::vector<TupleDigest>> DigestsOfRows(sqlite3* db, const TableShape& table, const RowidRange& rows,
                                                      const TupleHashKey& key)
{
    // Each column is read once however many indexes share it: indexes on (a, b) and (b, c) give
    // columns a, b, c and positions {0, 1} and {1, 2}.
    std::vector<std::string> columns;
    std::vector<std::vector<size_t>> positions;
    for (const IndexShape& index : table.indexes) {
        positions.emplace_back();
        for (const std::string& c : index.columns) {
            size_t at = 0;
            while (at < columns.size() && columns[at] != c) ++at;
            if (at == columns.size()) columns.push_back(c);
            positions.back().push_back(at);
        }
    }
    // NOT INDEXED keeps the read on the table itself, so that no index under check supplies the
    // values; the search by rowid still works under it.
    SqliteStatement read(db, selectOf(columns, table.name, "NOT INDEXED WHERE rowid BETWEEN ? AND ?"));
    if (!read.prepared()) return std::nullopt;
    sqlite3_bind_int64(read.raw(), 1, rows.first);
    sqlite3_bind_int64(read.raw(), 2, rows.last);
    std::vector<TupleDigest> digests(table.indexes.size());
    std::vector<std::string> written(columns.size() + 1);
    std::string tuple;
    int rc;
    while ((rc = read.step()) == SQLITE_ROW) {
        for (size_t c = 0; c <= columns.size(); ++c) {
            written[c].clear();
            appendColumn(written[c], read.raw(), static_cast<int>(c));
        }
        for (size_t i = 0; i < positions.size(); ++i) {
            // Each index needs at least one column, as the condition is tested on its first.
            if (!takes(table.indexes[i].condition, written[positions[i].front()])) continue;
            tuple.clear();
            for (size_t at : positions[i]) tuple += written[at];
            tuple += written[columns.size()];
            // The sum wraps at 2^64 and does not depend on order, which lets rows read by rowid
            // match entries read by key.
            digests[i].sum += hashOf(tuple, key);
            ++digests[i].count;
        }
    }
    // A read that ended early gives nothing rather than the digest of part of the rows.
    if (rc != SQLITE_DONE) return std::nullopt;
    return digests;
}

std::optional<TupleDigest> DigestOfIndex(sqlite3* db, const TableShape& table, const IndexShape& index, const TupleHashKey& key)
{
    const std::string select = selectOf(index.columns, table.name, "INDEXED BY " + QuotedSqliteName(index.name) + ' ' + conditionSql(index));
    // Without this look at the plan SQLite might take values from the table, and the index would
    // be compared with something other than its own entries.
    if (!readsTheIndexInOrder(db, select, index.name)) return std::nullopt;
    SqliteStatement entries(db, select);
    if (!entries.prepared()) return std::nullopt;
    const size_t keys = index.columns.size();
    TupleDigest digest;
    std::string previous, current;
    Value before, now;
    int rc;
    while ((rc = entries.step()) == SQLITE_ROW) {
        current.clear();
        for (size_t c = 0; c <= keys; ++c) appendColumn(current, entries.raw(), static_cast<int>(c));
        if (!takes(index.condition, current)) return std::nullopt;
        if (digest.count > 0) {
            int order = 0;
            // Stays true only if all key columns are equal and none is NULL, as a unique index may
            // hold NULL many times. Entries (5, rowid 1) and (5, rowid 2) differ only in the rowid
            // and are refused when unique; (NULL, 1) and (NULL, 2) pass.
            bool sameKeyWithoutNull = true;
            for (size_t c = 0, at = 0, atNow = 0; c <= keys && order == 0; ++c) {
                at = readValue(previous, at, before);
                atNow = readValue(current, atNow, now);
                order = compare(before, now);
                if (c < keys && (order != 0 || now.tag == 'n')) sameKeyWithoutNull = false;
            }
            // Entries must rise strictly: 0 means the same key and rowid twice, 1 means a wrong
            // order.
            if (order >= 0) return std::nullopt;
            if (index.unique && sameKeyWithoutNull) return std::nullopt;
        }
        digest.sum += hashOf(current, key);
        ++digest.count;
        // Swapping keeps both buffers; before and now are read anew for the next entry, as their
        // pointers no longer fit.
        std::swap(previous, current);
    }
    if (rc != SQLITE_DONE) return std::nullopt;
    // A missing count compares unequal to any number, so it fails the index too.
    if (index.condition != EntryCondition::Every && entriesInPages(db, index.name) != digest.count) return std::nullopt;
    return digest;
}
