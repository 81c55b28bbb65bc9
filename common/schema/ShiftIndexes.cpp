/*
 * Builds two-column indexes whose first column is matched exactly and whose second gives the time
 * order within it.
 */
#include "schema/ShiftIndexes.h"
#include "data/Fdm.h"
#include "schema/Columns.h"

void CreateShiftIndexes(TFdm& fdm)
{
    struct ShiftIndex {
        const char* table;
        const char* mark;
        const char* then;
    };
    for (const ShiftIndex& i : {ShiftIndex{"Jzzd", "jbbc", "jzsj"}, ShiftIndex{"Fkmx", "jbbc", "Created"},
                                ShiftIndex{"hycz", "Czjbbc", "CzCreated"}, ShiftIndex{"Ygtcmx", "Tcjbbc", "tcjzsj"},
                                ShiftIndex{"JzSph", "spjbbc", "DeskDepart"}}) {
        const QString table = QString::fromLatin1(i.table);
        const QString mark = QString::fromLatin1(i.mark);
        // For Jzzd this drops ix_jzzd_jbbc. There is no IF EXISTS, so the statement counts on the
        // index being there.
        fdm.Run(QStringLiteral("DROP INDEX ix_%1_%2").arg(table, mark).toLower());
        CreateIndex(fdm, table, {mark, QString::fromLatin1(i.then)});
    }
    // These two are only added; no index is dropped for them.
    CreateIndex(fdm, QStringLiteral("hy"), {QStringLiteral("jbbc"), QStringLiteral("Created")});
    CreateIndex(fdm, QStringLiteral("hbgl"), {QStringLiteral("jbgh"), QStringLiteral("endtime")});
}
