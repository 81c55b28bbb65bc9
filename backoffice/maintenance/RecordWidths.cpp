/*
 * Counts the values in stored rows by decoding the leaf pages of a SQLite file directly, then
 * compares the counts with a table's columns. ReadIn has to be given the whole file from its first
 * byte before ValuesPastLastColumn is asked, because the page numbers SQLite reports are used as
 * positions in the counts. Whatever could not be decoded or looked up is answered with true.
 */
#include "RecordWidths.h"
#include "SqliteConnection.h"
#include <cstring>

namespace {
unsigned be16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }

// A varint at p, not past end: its value and length; length 0 when it does not end in time.
std::pair<unsigned long long, size_t> varint(const unsigned char* p, const unsigned char* end)
{
    unsigned long long value = 0;
    for (size_t i = 0; i < 9 && p + i < end; ++i) {
        // The first eight bytes give seven bits each, the ninth all eight. The bytes 0x81 0x00
        // give 1 * 128 + 0 = 128, length 2.
        if (i == 8) return {(value << 8) | p[i], 9};
        value = (value << 7) | (p[i] & 0x7Fu);
        if ((p[i] & 0x80u) == 0) return {value, i + 1};
    }
    return {0, 0};
}
}  // namespace

void RecordWidths::ReadIn(const unsigned char* bytes, size_t size)
{
    if (!m_readable) return;
    if (m_pageSize == 0) {
        // The 16 bytes compared include the closing NUL. Byte 20 is the space reserved at the end
        // of each page; it must be 0, since widestOn takes the whole page as usable.
        if (size < 100 || std::memcmp(bytes, "SQLite format 3", 16) != 0 || bytes[20] != 0) {
            m_readable = false;
            return;
        }
        // 65536 does not fit in two bytes, so the header stores it as 1.
        m_pageSize = be16(bytes + 16) == 1 ? 65536 : be16(bytes + 16);
    }
    if (m_pageSize < 512 || size % m_pageSize != 0) {
        m_readable = false;
        return;
    }
    for (size_t at = 0; at < size; at += m_pageSize, ++m_seen) m_widest.push_back(static_cast<unsigned short>(widestOn(bytes + at, m_seen == 0)));
}

// A table leaf (13) holds rows; an index leaf (10) holds those of a table without row ids too.
unsigned RecordWidths::widestOn(const unsigned char* page, bool first) const
{
    // The file's first page begins with the 100-byte database header; cell offsets still count
    // from the start of the page.
    const size_t h = first ? 100 : 0;
    const unsigned kind = page[h];
    if (kind != 13 && kind != 10) return 0;
    const unsigned char* end = page + m_pageSize;
    const size_t cells = be16(page + h + 3);
    if (h + 8 + 2 * cells > m_pageSize) return Unknown;
    const size_t usable = m_pageSize;
    // The most of a row's bytes kept on its page, as SQLite reckons it.
    const size_t most = kind == 13 ? usable - 35 : (usable - 12) * 64 / 255 - 23;
    const size_t least = (usable - 12) * 32 / 255 - 23;
    unsigned widest = 0;
    for (size_t i = 0; i < cells; ++i) {
        const size_t offset = be16(page + h + 8 + 2 * i);
        if (offset >= m_pageSize) return Unknown;
        const unsigned char* cell = page + offset;
        const auto [payload, sizeLength] = varint(cell, end);
        if (sizeLength == 0) return Unknown;
        cell += sizeLength;
        if (kind == 13) {
            const auto [rowid, rowidLength] = varint(cell, end);
            if (rowidLength == 0) return Unknown;
            cell += rowidLength;
        }
        size_t local = payload;
        // A longer payload continues on overflow pages. With 4096-byte pages most is 4061 and
        // least 489, so a payload of 5000 keeps 489 + 4511 % 4092 = 908 bytes here.
        if (payload > most) {
            local = least + (payload - least) % (usable - 4);
            if (local > most) local = least;
        }
        const unsigned char* localEnd = cell + local;
        if (localEnd > end) return Unknown;
        const auto [headerSize, headerLength] = varint(cell, localEnd);
        if (headerLength == 0 || headerSize > local) return Unknown;
        unsigned values = 0;
        // The record's header holds one type varint for each value, so counting them counts the
        // values without reading any. The header must lie wholly on this page.
        for (const unsigned char* p = cell + headerLength; p < cell + headerSize; ++values) {
            const auto [type, typeLength] = varint(p, cell + headerSize);
            // The count stays below Unknown, so that a real width is not mistaken for the mark.
            if (typeLength == 0 || values >= Unknown - 1) return Unknown;
            p += typeLength;
        }
        widest = std::max(widest, values);
    }
    return widest;
}

bool RecordWidths::ValuesPastLastColumn(sqlite3* copy, const std::string& table) const
{
    if (!m_readable) return true;
    // Only the table's own pages are walked.
    SqliteStatement pages(copy, "SELECT s.pageno, (SELECT count(*) FROM pragma_table_info(?1)) FROM dbstat('main') s "
                                "WHERE s.name = ?1 AND s.pagetype = 'leaf'");
    if (!pages.prepared()) return true;
    sqlite3_bind_text(pages.raw(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
    int rc;
    while ((rc = pages.step()) == SQLITE_ROW) {
        const auto page = static_cast<size_t>(pages.integer(0));
        if (page == 0 || page > m_widest.size()) return true;
        // Unknown is larger than any table's number of columns, so an uncounted row answers true
        // here too.
        if (m_widest[page - 1] > pages.integer(1)) return true;
    }
    // A walk cut short by an error has not seen all the pages and counts as true.
    return rc != SQLITE_DONE;
}
