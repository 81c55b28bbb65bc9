#pragma once
#include "data/Fdm.h"
#include <QString>
#include <QStringList>

class QComboBox;

// Fills the combo with the trimmed display column of each row of the statement and returns
// the codes beside them (index i of the combo = index i of the list, plus one empty entry at
// the end); without a code column the codes stay empty. Throws DbError.
QStringList FillComboWithCodes(TFdm& fdm, QComboBox* combo, const QString& sql, const QString& codeColumn,
                               const QString& displayColumn, const SqlParams& params = {});
