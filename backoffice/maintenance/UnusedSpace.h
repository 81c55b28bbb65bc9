#pragma once
#include <cstddef>

// A SQLite page keeps what was deleted from it in the space outside its cells (between the cell
// pointers and the cells, and in the free blocks among them) until something writes over it.
// Given a database file's bytes in order, in pieces of whole pages, this clears that space in
// every table and index page. It can tell the pages apart only in a file whose every page is in
// use and is a table, index or overflow page: no free page, no pointer-map page, no reserved
// bytes at a page's end, fewer than 2^24 pages; of any other file it changes nothing.
class UnusedSpace {
public:
    void ClearIn(unsigned char* bytes, size_t size);
    // Whether every page of the bytes given was gone through.
    bool Cleared() const { return m_state == State::Clearing; }

private:
    bool readHeader(const unsigned char* header, size_t size);
    // False for a page that is no table or index page, or whose layout does not add up.
    bool clearPage(unsigned char* page, bool first) const;

    enum class State { Unread, Clearing, NotClearable };
    State m_state = State::Unread;
    long long m_seen = 0;  // bytes
    size_t m_pageSize = 0;
};
