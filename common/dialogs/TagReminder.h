#pragma once
#include <QString>

class TFdm;

// Stores the text as the tag's reminder (Sph.sptip), shown at its checkout. Throws DbError.
void SaveTagReminder(TFdm& fdm, const QString& tag, const QString& reminder);
