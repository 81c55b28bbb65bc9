#pragma once
#include "slips/PaperTemplate.h"
#include "slips/SlipOutput.h"
#include "slips/SlipSource.h"
#include "slips/SlipTemplate.h"

// How a station prints, from its Syd row.
struct StationPrinting {
    SlipRow row;             // handed to the templates as the dataset "station"
    bool printSlips = false;  // sy_dyj
    QString paper;            // sy_Paper
    int copies = 1;           // Sy_fs
    QString printer;          // sy_dyjmc
    bool previewReceipts = false;  // NoPrint
    bool openDrawer = false;       // sy_Box
    bool previewShoeSlips = false;  // NoShoe_Print
    QString roomPaper;        // KF_Paper
    int roomCopies = 1;       // KF_fs
    QString roomPrinter;      // KF_dyjmc
    bool previewRoomSlip = false;  // BF_Print

    static StationPrinting fromRow(const SlipRow& row);
    // The receipt printer: by name, or the print dialog when the station names none.
    SlipDestination receipt(int copyCount) const;
};

// One slip to render and send.
struct SlipJob {
    QString templateFile;  // file base name under Report, without extension
    PaperWidth paper = PaperWidth::Plain;
    SlipData data;
    SlipDestination destination;
};

// The checkout bill's texts, in the order the callers hand them over.
struct CheckoutBillSlip {
    QString billNo;
    QString tag;
    QString time;
    QString amountDue;
    QString deposit;
    QString paid;
    QString change;
    QString schemeName;  // shown as 协议
    QString title;       // 结账单, 预结单, 改账单, 补打单: shown as 类型
    QString gift;
    QString discount;
    QString points;
    QString openTime;
    QString openRemark;
    QString memberId;    // the member whose card the bill shows; empty: none
};

SlipJob BuildCheckoutBill(const StationPrinting& station, const QString& operatorCode, const CheckoutBillSlip& bill,
                          const SlipDataset& lines, const SlipDataset& payments, const SlipDataset& member);
SlipJob BuildTopUpSlip(const StationPrinting& station, const QString& operatorCode, const QString& billNo,
                       const QString& time, const QString& kind, const SlipDataset& topUp, const SlipDataset& member);
SlipJob BuildWithdrawSlip(const StationPrinting& station, const QString& operatorCode, const QString& billNo,
                          const QString& time, const QString& amount, const SlipDataset& member);
SlipJob BuildUnsettledBill(const StationPrinting& station, const SlipDataset& openLines);
SlipJob BuildRoomOpenSlip(const StationPrinting& station, const SlipRow& stay);
SlipJob BuildShoeMatchList(const StationPrinting& station, const QString& operatorCode, const QDateTime& now,
                           const QList<InHouseTag>& tags, bool leaveOutLocked);
SlipJob BuildTransferBill(const StationPrinting& station, const QString& operatorCode, const QString& time,
                          const SlipDataset& lines);

// The tags of one shoe slip and the printer at the shoe counter it goes to.
struct ShoeSlipGroup {
    QString printer;
    QStringList tags;
    bool operator==(const ShoeSlipGroup&) const = default;
};
// Tags whose printer name is one character or less get no slip; held tags (status 4) none
// when skipHeld. byPrinter: one slip per printer with all its tags, else one slip per tag.
QList<ShoeSlipGroup> GroupShoeSlips(const QList<ShoeTag>& tags, bool byPrinter, bool skipHeld);
SlipJob BuildShoeSlip(const StationPrinting& station, const QString& operatorCode, const QString& billNo,
                      const QString& time, const ShoeSlipGroup& group);

// Loads the job's template from Report under exeDir and renders it. Empty optional with the
// reason in error when the template is missing or faulty.
std::optional<RenderedSlip> RenderSlipJob(const SlipJob& job, const QString& exeDir, QString* error,
                                          QStringList* unknownNames = nullptr);
