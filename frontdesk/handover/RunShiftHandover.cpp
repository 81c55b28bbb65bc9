/*
 * Runs a shift handover, if the mode asks for one, and then builds and prints the shift report.
 * The handover commits before PrintReport starts, so the two fail independently: the first ends
 * the run with an error, the second ends up in the print result. One ShiftHandover object serves
 * both steps.
 */
#include "handover/RunShiftHandover.h"
#include "dialogs/TFWxts.h"
#include "slips/SlipSource.h"
#include <QCoreApplication>

namespace {
QString tr(const char* text) { return QCoreApplication::translate("RunShiftHandover", text); }

// A DbError from reading the figures or the station row becomes a Failed result here, so the
// caller still gets the number of a handover already committed.
SlipResult PrintReport(TFdm& fdm, TFDMRep& rep, const HandoverSession& session, ShiftHandover& handover,
                       ShiftMode mode, const QDateTime& start, const QDateTime& end, const QString& operatorCode,
                       const QString& number)
{
    try {
        const ShiftReport report = handover.Report(mode, start, end, operatorCode, number);
        // Without a station row the operator chooses the printer.
        const StationPrinting station =
            StationPrinting::fromRow(SqlSlipSource(fdm).Station(session.StationCode).value_or(SlipRow()));
        return rep.PrintJob(BuildShiftReport(station, report));
    } catch (const DbError& e) {
        return {SlipResult::Status::Failed, tr("单据打印失败：%1").arg(e.message())};
    }
}
}  // namespace

ShiftRunResult RunShiftHandover(TFdm& fdm, TFDMRep& rep, const HandoverSession& session, const QDateTime& start,
                                const QDateTime& end, ShiftMode mode, const QString& operatorCode,
                                const QString& number, QWidget* parent)
{
    ShiftRunResult result;
    result.number = number;
    ShiftHandover handover(fdm, session.OperatorCode, session.AreaCode);
    if (mode == ShiftMode::HandOver) {
        // The local date gives the number's month prefix: a day in March 2024 gives 202403.
        const HandoverOutcome outcome = handover.HandOver(start, end, QDate::currentDate());
        if (!outcome.ok) {
            result.error = outcome.error;
            TFWxts::ShowTip(outcome.message, parent);
            return result;
        }
        result.handedOver = true;
        // Replaces the number passed in, as the report finds the rows just stamped by the new one.
        result.number = outcome.number;
        if (!outcome.message.isEmpty()) TFWxts::ShowTip(outcome.message, parent);
    }
    result.print = PrintReport(fdm, rep, session, handover, mode, start, end, operatorCode, result.number);
    TFDMRep::ShowResult(result.print, parent);
    return result;
}
