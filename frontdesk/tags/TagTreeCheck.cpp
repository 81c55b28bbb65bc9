/*
 * Compares a tag tree read earlier with the rows as they stand now and stops at the first
 * difference.
 */
#include "TagTreeCheck.h"
#include "TagRows.h"
#include <QSet>

bool TreeStillAsRead(TFdm& fdm, const QString& areaCode, const QList<TreeTag>& tree)
{
    QSet<QString> shown;
    for (const TreeTag& t : tree) shown.insert(t.tag);
    for (const TreeTag& t : tree) {
        const std::optional<TagRow> row = ReadTagRow(fdm, t.tag);
        if (!row || row->status != TagState::InUse || row->area != areaCode.trimmed() || row->mainTag != t.mainTag)
            return false;
        if (!row->isMain()) continue;
        // Finds late joiners: with 10 and 11 in the tree, a 12 now under 10 gives false.
        for (const QString& member : InUseGroupMembers(fdm, areaCode, t.tag))
            if (!shown.contains(member)) return false;
    }
    return true;
}
