#include "data/Schema.h"
#include "schema/FoundationTables.h"

const std::vector<Migration>& Migrations()
{
    static const std::vector<Migration> all{
        {1, "foundation tables", &CreateFoundationTables},
    };
    return all;
}
