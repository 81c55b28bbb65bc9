/*
 * Prints slips for the current station and reports the outcome as a SlipResult. Print methods that
 * need data read the station's settings and the slip's rows from m_source, pass them to a Build
 * function, and hand the resulting jobs to Send, which renders each one and gives it to m_output.
 * Their work runs inside Guarded, so a database or standard exception comes back as a failed
 * result. The session is asked for at each print, so a change of operator or station takes effect
 * with the next slip.
 */
#include "slips/PdmRep.h"
#include "data/Fdm.h"
#include <QMessageBox>

TFDMRep* FDMRep = nullptr;

TFDMRep::TFDMRep(std::unique_ptr<SlipSource> source, const QString& exeDir, SessionProvider session, QObject* parent)
    : QObject(parent),
      m_source(std::move(source)),
      m_exeDir(exeDir),
      m_session(std::move(session)),
      m_output(std::make_unique<QtSlipOutput>())
{
}

TFDMRep::TFDMRep(TFdm& fdm, SessionProvider session, QObject* parent)
    : TFDMRep(std::make_unique<SqlSlipSource>(fdm), fdm.ExeDir, std::move(session), parent)
{
}

TFDMRep::~TFDMRep() = default;

// The previous output is destroyed here; Send uses the new one from its next call without checking
// for null.
void TFDMRep::SetOutput(std::unique_ptr<SlipOutput> output) { m_output = std::move(output); }

// Empty when the source has no row for the session's station code; callers then return an
// untouched SlipResult and print nothing.
std::optional<StationPrinting> TFDMRep::Station()
{
    const std::optional<SlipRow> row = m_source->Station(m_session().StationCode);
    if (!row) return std::nullopt;
    return StationPrinting::fromRow(*row);
}

// Runs one print from its first query to its last slip. DbError is caught apart because its text
// comes from message(), while what() is read as local 8-bit text. A result built up before the
// exception is lost: the caller gets a new one with no slips counted.
SlipResult TFDMRep::Guarded(const std::function<SlipResult()>& work)
{
    try {
        return work();
    } catch (const DbError& e) {
        return {SlipResult::Status::Failed, tr("单据打印失败：%1").arg(e.message())};
    } catch (const std::exception& e) {
        return {SlipResult::Status::Failed, tr("单据打印失败：%1").arg(QString::fromLocal8Bit(e.what()))};
    }
}

// A job that fails to render or send does not stop those after it. With three jobs and one
// failure, slipsSent is 2 but the status is Failed, so a failed result can still mean that paper
// came out.
SlipResult TFDMRep::Send(const QList<SlipJob>& jobs)
{
    SlipResult result;
    QStringList errors;
    for (const SlipJob& job : jobs) {
        QString error;
        const std::optional<RenderedSlip> slip = RenderSlipJob(job, m_exeDir, &error);
        if (!slip) {
            errors << error;
            continue;
        }
        const SendOutcome outcome = m_output->Send(*slip, job.destination);
        if (outcome.ok) ++result.slipsSent;
        else errors << outcome.error;
    }
    // Several slips often fail for the same reason, such as one printer being off; the operator
    // reads that reason once.
    errors.removeDuplicates();
    if (!errors.isEmpty()) {
        result.status = SlipResult::Status::Failed;
        result.message = errors.join(u'\n');
    } else if (result.slipsSent > 0) {
        result.status = SlipResult::Status::Printed;
    }
    // With no jobs there is neither an error nor a sent slip, and the result goes back as it was
    // constructed.
    return result;
}

void TFDMRep::OpenDrawerAfter(SlipResult& result, const StationPrinting& station)
{
    // The money is taken whether or not the slip came out, so the drawer opens either way.
    if (!station.openDrawer || !m_openDrawer) return;
    m_openDrawer();
    result.drawerOpened = true;
}

// The lines come from the operator's scratch table, so it must still hold this bill when the call
// is made. One session copy serves both the table name and the slip, which keeps them on the same
// operator.
SlipResult TFDMRep::PrintCheckoutBill(const CheckoutBillSlip& bill)
{
    return Guarded([&] {
        const std::optional<StationPrinting> station = Station();
        if (!station || !station->printSlips) return SlipResult{};
        const SlipSession s = m_session();
        const SlipJob job = BuildCheckoutBill(*station, s.OperatorCode, bill,
                                              m_source->CheckoutLines(TFdm::ScratchTableName(s.OperatorCode)),
                                              m_source->BillPayments(bill.billNo), m_source->Member(bill.memberId));
        SlipResult result = Send({job});
        // Runs after Send whatever its status, since Send reports a failed slip in the result.
        OpenDrawerAfter(result, *station);
        return result;
    });
}

SlipResult TFDMRep::PrintTopUpSlip(const QString& billNo, const QString& memberId, const QString& time,
                                   const QString& kind)
{
    return Guarded([&] {
        const std::optional<StationPrinting> station = Station();
        if (!station || !station->printSlips) return SlipResult{};
        const SlipJob job = BuildTopUpSlip(*station, m_session().OperatorCode, billNo, time, kind,
                                           m_source->TopUp(billNo, memberId), m_source->Member(memberId));
        SlipResult result = Send({job});
        OpenDrawerAfter(result, *station);
        return result;
    });
}

// Money goes out here, and unlike the top-up slip this one does not call OpenDrawerAfter. The two
// unnamed arguments are not used.
SlipResult TFDMRep::PrintWithdrawSlip(const QString& billNo, const QString& time, const QString& amount,
                                      const QString&, const QString&, const QString& memberId)
{
    return Guarded([&] {
        const std::optional<StationPrinting> station = Station();
        if (!station || !station->printSlips) return SlipResult{};
        return Send({BuildWithdrawSlip(*station, m_session().OperatorCode, billNo, time, amount,
                                       m_source->Member(memberId))});
    });
}

SlipResult TFDMRep::PrintUnsettledBill(const QString& areaCode)
{
    return Guarded([&] {
        const std::optional<StationPrinting> station = Station();
        if (!station || !station->printSlips) return SlipResult{};
        return Send({BuildUnsettledBill(*station, m_source->OpenLinesOfArea(areaCode))});
    });
}

// Does not look at printSlips, so the slip prints even where the station has that setting off. A
// room without a stay row gives an untouched result, not a failure.
SlipResult TFDMRep::PrintRoomOpenSlip(const QString& roomNo)
{
    return Guarded([&] {
        const std::optional<StationPrinting> station = Station();
        if (!station) return SlipResult{};
        const std::optional<SlipRow> stay = m_source->RoomStay(roomNo);
        if (!stay) return SlipResult{};
        return Send({BuildRoomOpenSlip(*station, *stay)});
    });
}

SlipResult TFDMRep::PrintShoeMatchList()
{
    return Guarded([&] {
        const bool leaveOutLocked = m_source->SystemBit(QStringLiteral("SP_DXD_SD"));
        const std::optional<StationPrinting> station = Station();
        if (!station || !station->printSlips) return SlipResult{};
        const SlipSession s = m_session();
        return Send({BuildShoeMatchList(*station, s.OperatorCode, m_source->ServerNow(),
                                        m_source->InHouseTags(s.AreaCode), leaveOutLocked)});
    });
}

// Shared by both shoe slip calls, which differ only in skipHeld. The tags come from the operator's
// scratch table, and GroupShoeSlips splits them, by printer if SP_DXD_TZ is set. Each group
// becomes one job, so four groups make four slips and no groups make none.
SlipResult TFDMRep::ShoeSlips(const QString& billNo, const QString& time, bool skipHeld)
{
    return Guarded([&] {
        const bool byPrinter = m_source->SystemBit(QStringLiteral("SP_DXD_TZ"));
        const std::optional<StationPrinting> station = Station();
        if (!station) return SlipResult{};
        const SlipSession s = m_session();
        const QList<ShoeSlipGroup> groups =
            GroupShoeSlips(m_source->ShoeTags(TFdm::ScratchTableName(s.OperatorCode)), byPrinter, skipHeld);
        QList<SlipJob> jobs;
        for (const ShoeSlipGroup& g : groups) jobs << BuildShoeSlip(*station, s.OperatorCode, billNo, time, g);
        return Send(jobs);
    });
}

SlipResult TFDMRep::PrintShoeSlipsByGroup(const QString& billNo, const QString& time)
{
    return ShoeSlips(billNo, time, true);
}

SlipResult TFDMRep::PrintShoeSlips(const QString& billNo, const QString& time, const QString&)
{
    return ShoeSlips(billNo, time, false);
}

// Like the room slip, needs a station row but ignores printSlips.
SlipResult TFDMRep::PrintTransferBill(const QString& time, const QString& mainTag, const QString& transferNo)
{
    return Guarded([&] {
        const std::optional<StationPrinting> station = Station();
        if (!station) return SlipResult{};
        return Send({BuildTransferBill(*station, m_session().OperatorCode, time,
                                       m_source->TransferLines(transferNo, mainTag))});
    });
}

// Takes a finished job, so neither the station row nor its printSlips setting is consulted.
SlipResult TFDMRep::PrintJob(const SlipJob& job)
{
    return Guarded([&] { return Send({job}); });
}

// Stays silent unless the result failed, so a station with slips switched off shows no message.
void TFDMRep::ShowResult(const SlipResult& result, QWidget* parent)
{
    if (result.failed()) QMessageBox::warning(parent, tr("系统提示"), result.message);
}
