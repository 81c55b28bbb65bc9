#pragma once
#include <QString>

class TFdm;

// Loads a small demo site (area, hand tags, items, payment methods, staff, levels and
// schemes, rooms each with a hand tag of its own number, billing schemes, members, an
// agreement customer) into a database that has the schema and nothing else. Throws DbError;
// the caller runs it in a transaction.
void LoadDemoData(TFdm& fdm);

// Creates the database named by the folder's System.ini and loads the demo into it, all in
// one transaction. A database that already holds a schema is left untouched.
// Returns false with a message in the system's words; true with what was done.
bool MakeDemoDatabase(const QString& exeDir, QString* message);
