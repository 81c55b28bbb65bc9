#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct sqlite3;

// SQLite reads a row's values up to its table's last column and passes over any stored past it;
// a column a later migration adds would show them. Given a database file's bytes in order, in
// pieces of whole pages, this notes the most values any row of each leaf page holds, and then
// tells, on a copy of those pages, whether a table's row holds more values than the table has
// columns (or a row whose values could not be counted).
class RecordWidths {
public:
    void ReadIn(const unsigned char* bytes, size_t size);
    // On a database whose pages are the ones read, in the same places: the table's rows.
    bool ValuesPastLastColumn(sqlite3* copy, const std::string& table) const;

private:
    // Values in the widest row of the page, Unknown where they could not be counted.
    unsigned widestOn(const unsigned char* page, bool first) const;

    static constexpr unsigned Unknown = 0xFFFF;
    bool m_readable = true;
    size_t m_pageSize = 0;
    size_t m_seen = 0;  // pages
    std::vector<unsigned short> m_widest;  // by page number - 1; 0 for a page that is no leaf
};
