#pragma once
#include <QString>

// The longest text a person may enter into table.column (names compared without case), from the
// table definitions (EntryLength); the settled copies of a layout read as their open table.
// DefaultEntryLength for a column the definitions do not know.
int TextLength(const QString& table, const QString& column);
// The longest text any column takes: what a box that writes no one column lets through.
int LongestTextLength();
