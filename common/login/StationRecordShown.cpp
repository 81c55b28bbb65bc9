/*
 * Wraps ReadStationRecord so that a DbError ends in a tip and a default record with Found false.
 */
#include "StationRecord.h"
#include "data/DbError.h"
#include "dialogs/TFWxts.h"

StationRecord ReadStationRecordShowingError(TFdm& fdm, const QString& stationCode, QWidget* window)
{
    try {
        return ReadStationRecord(fdm, stationCode);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), window);
        return {};
    }
}
