#include "UnusedSpace.h"
#include <cstring>

namespace {
unsigned be16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }
unsigned long be32(const unsigned char* p) { return (unsigned long)be16(p) << 16 | be16(p + 2); }

constexpr size_t kFileHeader = 100;
}  // namespace

bool UnusedSpace::readHeader(const unsigned char* h, size_t size)
{
    if (size < kFileHeader || std::memcmp(h, "SQLite format 3", 16) != 0) return false;
    const unsigned pageSize = be16(h + 16) == 1 ? 65536 : be16(h + 16);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || size % pageSize != 0) return false;
    m_pageSize = pageSize;
    const bool reserved = h[20] != 0, freePages = be32(h + 36) != 0, pointerMaps = be32(h + 52) != 0;
    return !reserved && !freePages && !pointerMaps;
}

void UnusedSpace::ClearIn(unsigned char* bytes, size_t size)
{
    if (m_state == State::Unread) m_state = readHeader(bytes, size) ? State::Clearing : State::NotClearable;
    if (m_state != State::Clearing) return;
    if (size % m_pageSize != 0 || m_seen + (long long)size > (1LL << 24) * (long long)m_pageSize) {
        m_state = State::NotClearable;
        return;
    }
    for (size_t at = 0; at < size; at += m_pageSize, m_seen += (long long)m_pageSize)
        if (!clearPage(bytes + at, m_seen == 0)) {
            m_state = State::NotClearable;
            return;
        }
}

// An overflow page starts with the number of the next one, below 2^24: its first byte is 0,
// never one of the four kinds of table and index page. Its last one keeps, past the value's
// end, whatever the page held before it was taken for the value: where one is, nothing is
// cleared and the rows are loaded instead; so too where a page's layout does not add up.
bool UnusedSpace::clearPage(unsigned char* page, bool first) const
{
    const size_t h = first ? kFileHeader : 0;
    const unsigned kind = page[h];
    if (kind != 2 && kind != 5 && kind != 10 && kind != 13) return false;
    const size_t header = kind == 2 || kind == 5 ? 12 : 8;
    const size_t cells = be16(page + h + 3);
    const size_t content = be16(page + h + 5) == 0 ? 65536 : be16(page + h + 5);
    const size_t pointersEnd = h + header + 2 * cells;
    if (pointersEnd > content || content > m_pageSize) return false;
    std::memset(page + pointersEnd, 0, content - pointersEnd);
    // The free blocks, in order of their place: two bytes to the next, two of the size, then
    // what was there.
    for (size_t block = be16(page + h + 1); block != 0;) {
        if (block < content || block + 4 > m_pageSize) return false;
        const size_t blockSize = be16(page + block + 2);
        if (blockSize < 4 || block + blockSize > m_pageSize) return false;
        const size_t next = be16(page + block);
        std::memset(page + block + 4, 0, blockSize - 4);
        if (next != 0 && next < block + blockSize) return false;
        block = next;
    }
    return true;
}
