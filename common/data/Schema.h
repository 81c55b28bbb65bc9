#pragma once
#include <QString>
#include <vector>

class TFdm;

// The database layout grows by numbered migrations. Each runs in one transaction together
// with the new version number, so a migration that fails leaves the previous version whole.
struct Migration {
    int version;
    const char* description;
    void (*apply)(TFdm& fdm);
};

const std::vector<Migration>& Migrations();
int LatestSchemaVersion();
// The version recorded in the database; 0 for an empty database.
int CurrentSchemaVersion(TFdm& fdm);
// Creates or migrates the schema up to the latest version. False with a message in the
// system's words when the database is newer than this program or a migration failed.
bool PrepareSchema(TFdm& fdm, QString* error);
// Runs the given migrations (for tests of the mechanism itself).
bool PrepareSchemaWith(TFdm& fdm, const std::vector<Migration>& migrations, QString* error);
