#include "data/Schema.h"
#include "schema/FoundationTables.h"
#include "schema/Tables.h"

const std::vector<Migration>& Migrations()
{
    static const std::vector<Migration> all{
        {1, "foundation tables", &CreateFoundationTables},
        {2, "all tables", &CreateAllTables},
        {3, "number series counters", &CreateNumberSeriesTable},
    };
    return all;
}
