#pragma once
#include <sodium.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// The conditions of the partial indexes this program makes, each on the index's first column: the
// column holds a value, or it holds a text that is not empty (or a blob, which sorts above text).
enum class EntryCondition { Every, NotNull, NonEmptyText };

// What an index of a rowid table holds by its definition: for every row its condition takes, its
// key columns (plain columns, ascending, binary collation) and its rowid, in that order.
struct IndexShape {
    std::string name;
    std::vector<std::string> columns;
    bool unique = false;
    EntryCondition condition = EntryCondition::Every;
};

struct TableShape {
    std::string name;
    std::vector<IndexShape> indexes;
    // A partial index of another condition holds rows that a digest of the rows does not tell
    // apart: such a table and its indexes are checked by SQLite's own check of a table instead.
    bool checkedWhole = false;
};

// The condition of a partial index as its CREATE INDEX statement writes it, when it is one of
// those above on the index's first column.
std::optional<EntryCondition> EntryConditionOf(const std::string& createIndex, const std::string& firstColumn);

using TupleHashKey = std::array<unsigned char, crypto_shorthash_KEYBYTES>;

// A digest of a multiset of tuples: the sum of their keyed hashes, and their count. Two
// multisets with the same digest are the same but with odds of about 2^-64; the key is drawn
// afresh each time, so no file can be made to meet it.
struct TupleDigest {
    uint64_t sum = 0;
    uint64_t count = 0;
    bool operator==(const TupleDigest&) const = default;

    TupleDigest& operator+=(const TupleDigest& other)
    {
        sum += other.sum;
        count += other.count;
        return *this;
    }
};

struct RowidRange {
    int64_t first = 0;
    int64_t last = 0;
};

// first..last (first <= last) in ranges of about rowsPerRange rowids, at most `most` of them, in
// order and together exactly first..last; rowids may reach both ends of their 64 bits. Usable in
// a constant expression, where an overflow would not compile.
constexpr std::vector<RowidRange> SplitRowids(int64_t first, int64_t last, uint64_t rowsPerRange, uint64_t most)
{
    // Counted in unsigned numbers, which wrap by definition: the distance from the first rowid
    // to the last may be wider than a signed number holds.
    const uint64_t span = uint64_t(last) - uint64_t(first);
    const uint64_t ranges = std::clamp<uint64_t>(span / std::max<uint64_t>(rowsPerRange, 1), 1, std::max<uint64_t>(most, 1));
    const uint64_t step = span / ranges;
    std::vector<RowidRange> split;
    for (uint64_t r = 0; r < ranges; ++r) {
        const uint64_t from = uint64_t(first) + r * step;
        split.push_back({int64_t(from), r + 1 == ranges ? last : int64_t(from + step - 1)});
    }
    return split;
}

// The digests of the tuples each index of the table must hold for the rows of the range, from
// one pass over them; nothing when the rows cannot be read.
std::optional<std::vector<TupleDigest>> DigestsOfRows(sqlite3* db, const TableShape& table, const RowidRange& rows,
                                                      const TupleHashKey& key);

// The digest of what the index holds, read in its own order; nothing when it cannot be read
// that way, its entries are not in order, a unique index holds a key twice, or a partial index
// holds an entry its condition leaves out.
std::optional<TupleDigest> DigestOfIndex(sqlite3* db, const TableShape& table, const IndexShape& index,
                                         const TupleHashKey& key);
