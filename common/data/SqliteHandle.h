#pragma once

class QSqlDatabase;
struct sqlite3;

// The SQLite connection beneath a Qt one; nothing when it is not SQLite's.
sqlite3* SqliteHandleOf(const QSqlDatabase& db);
