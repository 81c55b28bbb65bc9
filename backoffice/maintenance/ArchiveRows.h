#pragma once
#include "BackupLayout.h"
#include "app/WorkProgress.h"
#include <QString>

class TFdm;

// Copies the rows of this system's tables out of a PostgreSQL archive into the tables of the
// same name in the connection's current schema: only the data the archive holds for the tables
// of layout (in schema public), only the columns layout names, read through pg_restore's
// script of the data and sent with COPY. Nothing else of the script is run: no statement of
// the archive reaches the server. The work joins the connection's open transaction. Throws
// DbError with the database's or the tool's text, also once the operator stopped. The rows go
// in batches; between two, progress shows stage with how many of layout's tables are done, and
// is asked whether to stop.
void CopyArchiveRows(TFdm& fdm, const QString& restoreTool, const QString& archive, const TableLayout& layout,
                     WorkProgress& progress, const QString& stage);

// Whether the archive holds the rows of every table of layout in schema public, read from its
// table of contents (pg_restore --list): empty when it does, else what it lacks in the system's
// words. The layout alone may be found in another schema, or without the tables' data.
QString ArchiveRowsMissing(const QByteArray& contents, const TableLayout& layout);
