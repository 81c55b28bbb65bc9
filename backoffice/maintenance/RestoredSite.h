#pragma once
#include "RestoredRowRules.h"
#include <QList>
#include <QString>
#include <QVariantList>

class TFdm;

// A restore never takes a backup's own schema: it builds this system's layout of the backup's
// version with the program's own migrations on a scratch database (or schema), loads only the
// rows of this system's tables and columns into it, checks them and brings it up to this
// program's version. Only then does it take the site's place.

// The SchemaVersion rows the migrations wrote on the scratch site.
using OwnVersions = QList<QVariantList>;

// The layout of the given version, with no row in any table. Throws DbError.
OwnVersions BuildEmptySite(TFdm& scratch, int version);

// Once the backup's rows are in: the versions the backup does not record are the scratch's own;
// the rows are held to what the program itself could have written (RestoredRowRules); the site is
// brought up to this program's version; and an operator must be able to log in with the right to
// restore, else the built-in Admin is made anew. What the operator is to know (rows mended or
// named, the operators with rights) comes back in notice. Throws DbError with the check that
// failed, in the system's words.
// The rows' first questions may be answered beforehand (CheckBackupRows).
void FinishRestoredSite(TFdm& scratch, const OwnVersions& own, QString* notice, const FirstRowAnswers& answered = {});

// The operator's words for a statement that refused a backup's row while it was loaded, naming
// the table and column where the database does.
QString RefusedRowCause(const QString& databaseText);
