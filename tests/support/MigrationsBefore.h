#pragma once
#include "data/Schema.h"
#include <vector>

// The program's migrations older than the given version: a site as it stood before that
// migration came (for PrepareSchemaWith).
inline std::vector<Migration> MigrationsBefore(int version)
{
    std::vector<Migration> before;
    for (const Migration& m : Migrations())
        if (m.version < version) before.push_back(m);
    return before;
}
