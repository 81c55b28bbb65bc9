// Another program of a SQLite site for a moment, as a till that ends or the sqlite3 shell: opens
// the database, runs one statement, prints the first column of each row, one a line, and closes
// it. A program that closes the site last checkpoints its write-ahead log and deletes it.
//
//   sqlite_visitor <database> <statement>
#include <sqlite3.h>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: sqlite_visitor <database> <statement>\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return 1;
    }
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, argv[2], -1, &statement, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        std::printf("%s\n", text ? reinterpret_cast<const char*>(text) : "");
        rc = SQLITE_OK;
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok) std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    return sqlite3_close(db) == SQLITE_OK && ok ? 0 : 1;
}
