#pragma once
#include <QStringList>

class TFdm;

// Rows the migrations seed that the program cannot work without, and no window deletes: the one
// row of ver (every change reads the server's clock through it), the line keys' series in Table_id
// (every line and stay draws its key there) and the monitors' heartbeat rows in Time_HooK (the
// cashier is warned through them). A restored site lacking one has it made again, as a new site
// has it (a series going on after the highest key the site holds); returns what was made, for the
// operator. Throws DbError.
QStringList MakeNeededRowsAgain(TFdm& site);
