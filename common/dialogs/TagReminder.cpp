/*
 * Overwrites the reminder of one tag with a single UPDATE.
 */
#include "dialogs/TagReminder.h"
#include "data/Fdm.h"

void SaveTagReminder(TFdm& fdm, const QString& tag, const QString& reminder)
{
    fdm.Run(QStringLiteral("UPDATE Sph SET sptip=? WHERE Deskcode=?"), {reminder, tag});
}
