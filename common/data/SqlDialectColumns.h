#pragma once
#include "data/SqlDialect.h"
#include <QString>

// Lists the column names of the connection's own temporary table named by the one bound value,
// in table order; no rows when there is none.
inline QString temporaryColumnsSql(const SqlDialect& dialect)
{
    if (dialect.isPostgres())
        return QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(('pg_temp.' || ?)::text) "
                              "AND attnum > 0 AND NOT attisdropped ORDER BY attnum");
    return QStringLiteral("SELECT name FROM pragma_table_info(?, 'temp') ORDER BY cid");
}
