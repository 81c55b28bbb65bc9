#pragma once

class QTableView;

// Writes the grid's rows as text to a file the user chooses (kind: 0 xls, 1 txt, 2 htm, 3 rtf).
void ExportGrid(QTableView* grid, int kind);
