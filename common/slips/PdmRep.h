#pragma once
#include "slips/SlipJobs.h"
#include "slips/SlipPrint.h"
#include <QObject>
#include <functional>
#include <memory>

class QWidget;
class TFdm;

// Who is printing: read at each call from the logged-in station.
struct SlipSession {
    QString OperatorCode;
    QString StationCode;
    QString AreaCode;
};

// What became of a print call. Printing follows a committed change: a failure is only
// shown to the operator, never turned into the failure of that change.
struct SlipResult {
    enum class Status { Printed, NothingPrinted, Failed };
    Status status = Status::NothingPrinted;
    QString message;        // why it failed
    int slipsSent = 0;      // slips handed to the printer or the preview
    bool drawerOpened = false;
    bool failed() const { return status == Status::Failed; }
};

// The slip module: prints the front desk's receipts and slips from the templates in Report.
class TFDMRep : public QObject {
    Q_OBJECT
public:
    using SessionProvider = std::function<SlipSession()>;

    TFDMRep(std::unique_ptr<SlipSource> source, const QString& exeDir, SessionProvider session,
            QObject* parent = nullptr);
    // Reads from the program's database.
    TFDMRep(TFdm& fdm, SessionProvider session, QObject* parent = nullptr);
    ~TFDMRep() override;

    // The cash drawer is opened through the main window's service.
    void SetCashDrawer(std::function<void()> openCashDrawer) { m_openDrawer = std::move(openCashDrawer); }
    void SetOutput(std::unique_ptr<SlipOutput> output);

    SlipResult PrintCheckoutBill(const CheckoutBillSlip& bill);
    SlipResult PrintTopUpSlip(const QString& billNo, const QString& memberId, const QString& time, const QString& kind);
    // The fourth and fifth texts are not printed.
    SlipResult PrintWithdrawSlip(const QString& billNo, const QString& time, const QString& amount,
                                 const QString& unused1, const QString& unused2, const QString& memberId);
    SlipResult PrintUnsettledBill(const QString& areaCode);
    SlipResult PrintRoomOpenSlip(const QString& roomNo);
    SlipResult PrintShoeMatchList();
    // Shoe slips of the tags listed in the operator's scratch table; held tags get none.
    SlipResult PrintShoeSlipsByGroup(const QString& billNo, const QString& time);
    // The same, held tags included (the full transfer). The third text is not printed.
    SlipResult PrintShoeSlips(const QString& billNo, const QString& time, const QString& unused);
    SlipResult PrintTransferBill(const QString& time, const QString& mainTag, const QString& transferNo);
    // Prints a report that its window built (the shift report) through this module's output.
    SlipResult PrintJob(const SlipJob& job);

    // Tells the operator about a failed print ("系统提示"); nothing when it did not fail.
    static void ShowResult(const SlipResult& result, QWidget* parent = nullptr);

private:
    std::optional<StationPrinting> Station();
    SlipResult Guarded(const std::function<SlipResult()>& work);
    SlipResult Send(const QList<SlipJob>& jobs);
    void OpenDrawerAfter(SlipResult& result, const StationPrinting& station);
    SlipResult ShoeSlips(const QString& billNo, const QString& time, bool skipHeld);

    std::unique_ptr<SlipSource> m_source;
    QString m_exeDir;
    SessionProvider m_session;
    std::unique_ptr<SlipOutput> m_output;
    std::function<void()> m_openDrawer;
};

// The program's slip module (created at start-up).
extern TFDMRep* FDMRep;
