// The main window's devices: the member-card reader, the cash drawer, the wristband reader.
#include "TFmain.h"
#include "MainWindowReads.h"
#include "data/Fdm.h"
#include "devices/CashDrawer.h"
#include "devices/MemberCardReader.h"
#include "devices/Wristband.h"
#include "dialogs/TFWxts.h"
#include "slips/PdmRep.h"
#include <QPointer>

// Connects the main window to its card reader, cash drawer and wristband reader. The device work
// is done by free functions and by CashDrawer; the methods here supply the database, the station's
// settings and the device ports, and turn failures into tips. ClearWristbandCard dereferences the
// library handed over in SetWristbandLibrary, so one must be set by then.
QString TFmain::ReadMemberCard(int kind)
{
    ShowCardReaderPane();
    // The leading :: is needed: inside the class the plain name finds only the member overloads.
    return ::ReadMemberCard(kind, m_fdm.Ini());
}

QString TFmain::ReadMemberCard()
{
    return ReadMemberCard(ReaderKindSetting(m_fdm.Ini()));
}

MemberHost TFmain::MemberWindowHost()
{
    // The lambda holds a bare this, so the window must outlive the host it returns.
    return {m_fdm, OperatorCode, StationCode, StationHasIcReader, [this] { return ReadMemberCard(); }, FDMRep, OperatorRights};
}

void TFmain::OpenCashDrawer()
{
    QString printer;
    try {
        const std::optional<QString> receiptPrinter = ReadStationReceiptPrinter(m_fdm, StationCode);
        // No value ends the call without a tip. An empty name is still a value and goes on to the
        // drawer.
        if (!receiptPrinter) return;
        printer = *receiptPrinter;
    } catch (const DbError& e) {
        qWarning("cash drawer: %s", qPrintable(e.message()));
        TFWxts::ShowTip(QStringLiteral("不能启动打印机！"), this);
        return;
    }
    // The print service answers later: the window stays responsive meanwhile.
    CashDrawer(m_printerPort).OpenCashDrawer(printer, [window = QPointer<TFmain>(this)](const DrawerResult& result) {
        if (result.Opened) return;
        if (!result.Detail.isEmpty()) qWarning("cash drawer: %s", qPrintable(result.Detail));
        // The answer may arrive after the window is destroyed. The QPointer is null by then, so
        // the tip is dropped while the log line above is still written.
        if (window) TFWxts::ShowTip(result.Message, window);
    });
}

bool TFmain::ClearWristbandCard()
{
    WristbandOutcome outcome;
    try {
        // The lambda queries the database in the middle of the clearing, so a DbError can come out
        // of this call. LastWristbandId then keeps its earlier value.
        outcome = ::ClearWristbandCard(*m_wristband, [this](const QString& id) { return ReadWristbandTagStatus(m_fdm, id); });
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return false;
    }
    // Stored before Ok is looked at: a failed clearing that names a wristband still updates the
    // last id, and an empty id leaves it alone.
    if (!outcome.WristbandId.isEmpty()) LastWristbandId = outcome.WristbandId;
    if (outcome.Ok) return true;
    TFWxts::ShowTip(outcome.Message, this);
    return false;
}

void TFmain::SetRawPrinterPort(std::shared_ptr<RawPrinterPort> port)
{
    m_printerPort = std::move(port);
}

void TFmain::SetWristbandLibrary(std::shared_ptr<WristbandLibrary> library)
{
    m_wristband = std::move(library);
}
