#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TFdm;

// The database layout grows by numbered migrations. Each runs in one transaction together
// with the new version number, so a migration that fails leaves the previous version whole.
//
// A migration the site's data does not allow yet (rows a new constraint would refuse) names
// what stands in the way through blockedBy: it is then left out without changing anything, the
// later migrations still run, and it is tried again at every start until it goes through. Such a
// migration must not be needed by the later ones.
struct Migration {
    int version;
    const char* description;
    void (*apply)(TFdm& fdm);
    // Empty when the migration can run now; otherwise the notice for the operator.
    QString (*blockedBy)(TFdm& fdm) = nullptr;
};

// Told before each migration that is to run: how many of those to run came before it, and
// how many there are.
using MigrationProgress = std::function<void(int done, int total)>;

const std::vector<Migration>& Migrations();
int LatestSchemaVersion();
// The version recorded in the database; 0 for an empty database.
int CurrentSchemaVersion(TFdm& fdm);
// Creates or migrates the schema up to the latest version. False with a message in the
// system's words when the database is newer than this program or a migration failed.
// notices receives what a migration left out for now tells the operator.
bool PrepareSchema(TFdm& fdm, QString* error, QStringList* notices = nullptr, const MigrationProgress& progress = {});
// Runs the given migrations (for tests of the mechanism itself).
bool PrepareSchemaWith(TFdm& fdm, const std::vector<Migration>& migrations, QString* error,
                       QStringList* notices = nullptr, const MigrationProgress& progress = {});
