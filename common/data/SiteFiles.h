#pragma once
#include <QString>

// The files SQLite keeps a site in: the database and, beside it, its write-ahead log, shared
// memory and journal. Closing any descriptor of one of them drops every lock the program's SQLite
// connections hold on it (the locks are the process's, not the descriptor's), and the next
// program to close the site then takes itself for the last and deletes the log this program
// still writes into: nothing but SQLite's own connection opens them while the program is connected.

// Whether the file is one of the files of the SQLite database siteDatabase (empty: none), by
// whatever name or link it is reached. Looks at names only: opens nothing.
bool IsFileOfSite(const QString& file, const QString& siteDatabase);

// Opens the file for reading, unless it is one of the files of the SQLite database siteDatabase
// (empty: none), by whatever name or link it is reached: -1 then, with errno EBUSY; or unless it
// is no plain file (a FIFO, whose opening waits for a writer; a device; a folder): -1 with errno
// EINVAL. Otherwise as open(2): a descriptor, or -1 with errno. The file is told apart before it
// is opened, through a descriptor that only names it, whose closing drops no lock; it is then
// opened through that one, so no name changed in between can lead elsewhere.
int OpenForReadingBesideSite(const QString& file, const QString& siteDatabase);
