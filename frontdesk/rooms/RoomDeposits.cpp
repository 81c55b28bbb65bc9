#include "RoomDeposits.h"
#include "data/DocNumber.h"
#include "data/Fdm.h"
#include "data/LikePattern.h"
#include "data/RowLocks.h"
#include "data/ShiftCodes.h"
#include "payments/PaymentMethodRule.h"
#include "tags/TagRows.h"
#include <QSqlQuery>
#include <algorithm>

namespace {
qint64 serialOf(const QString& number, const QString& prefix)
{
    bool ok = false;
    const qint64 serial = number.startsWith(prefix) ? number.mid(prefix.length()).toLongLong(&ok) : -1;
    return ok ? serial : -1;
}

constexpr int DrawnWidth = 4;  // the series pads its numbers to four digits

bool settledBetween(TFdm& fdm, const QString& above, bool including, const QString& below, int shortest)
{
    QSqlQuery& found = fdm.RunKept(QStringLiteral("SELECT 1 FROM Jz_BFyfk WHERE Yfk_id %1 ? AND Yfk_id < ? AND %2 >= ? LIMIT 1")
                                       .arg(including ? QStringLiteral(">=") : QStringLiteral(">"),
                                            fdm.Dialect().length(QStringLiteral("Yfk_id"))),
                                   {above, below, shortest});
    const bool any = found.next();
    found.finish();
    return any;
}

// Whether a settled deposit of the prefix holds a number, as long as the last one drawn or
// longer, sorting above it: one written by other means than a draw, as every draw keeps its
// number in the series. Looked for through the key's index, so that the look costs the same
// however many deposits the day has settled. While the last drawn has four digits nothing the
// series drew is shorter, and every number above it is looked for. Past them, the day's
// four-digit numbers sort among the longer ones at every point, each before the longer numbers
// it begins, so only the numbers beginning with the first four digits of the last drawn are
// looked for, and those of the next to draw once it begins with others: a number farther up is
// found once the series reaches its first four digits, before it draws among them.
bool settledAboveLastDrawn(TFdm& fdm, const QString& prefix, const QString& lastDrawn, qint64 lastSerial)
{
    const int firstFour = int(prefix.length()) + DrawnWidth;
    const QString lookedBelow = AboveEveryStartingWith(lastDrawn.length() == firstFour ? prefix : lastDrawn.left(firstFour));
    if (settledBetween(fdm, lastDrawn, false, lookedBelow, int(lastDrawn.length()))) return true;
    // At 9999, 10009, ... the next number sorts outside the look.
    const QString next = DocNumberOf(prefix, lastSerial + 1, DrawnWidth);
    if (next > lastDrawn && next < lookedBelow) return false;
    return settledBetween(fdm, next, true, AboveEveryStartingWith(next.left(firstFour)), int(next.length()));
}

// One above every number the day has given out: the highest open or archived one, and the last
// one drawn, which the number series keeps.
// The settled deposits are read whole only when the series has no number of the day yet (the
// day's first draw, a site upgraded or restored) or one was written above it.
// The series is locked before it is read, so two stations wait for each other here.
QString drawDepositNumber(TFdm& fdm, const QString& prefix)
{
    const QString series = QStringLiteral("bfyfk.yfk_id");
    if (!fdm.Dialect().lockSeries().isEmpty()) fdm.Run(fdm.Dialect().lockSeries(), {series});
    const QString lastDrawn = fdm.Scalar(QStringLiteral("SELECT LastNumber FROM NumberSeries WHERE SeriesName = ? AND Prefix = ?"),
                                         {series, prefix})
                                  .toString()
                                  .trimmed();
    const QString drawn = fdm.NextDocNumber(QStringLiteral("Yfk_id"), QStringLiteral("BFYfk"), prefix, QString(DrawnWidth, u'0'));
    const qint64 lastSerial = serialOf(lastDrawn, prefix);
    const bool seriesVouches = lastSerial >= 0 && !settledAboveLastDrawn(fdm, prefix, lastDrawn, lastSerial);
    const QString settled =
        seriesVouches ? QString() : fdm.HighestDocNumber(QStringLiteral("Yfk_id"), QStringLiteral("Jz_BFyfk"), prefix);
    const qint64 serial = std::max({serialOf(drawn, prefix), lastSerial + 1, serialOf(settled, prefix) + 1});
    if (serial == serialOf(drawn, prefix)) return drawn;
    fdm.Run(QStringLiteral("UPDATE NumberSeries SET Counter = ?, LastNumber = ?, NextNumber = ? WHERE SeriesName = ? AND Prefix = ?"),
            {serial, DocNumberOf(prefix, serial, DrawnWidth), DocNumberOf(prefix, serial + 1, DrawnWidth), series, prefix});
    return DocNumberOf(prefix, serial, DrawnWidth);
}
}  // namespace

DepositResult TakeDeposit(TFdm& fdm, const QString& operatorCode, const QString& stationCode, const DepositInput& in)
{
    DepositResult result;
    if (in.method.trimmed().isEmpty()) {
        result.message = DepositNoMethodText.toString();
        result.focus = DepositResult::Focus::Method;
        return result;
    }
    bool ok = false;
    const Money amount = Money::fromEntry(in.amount.trimmed(), &ok);
    if (!ok || amount.isZero()) {
        result.message = (ok ? DepositZeroAmountText : DepositBadAmountText).toString();
        result.focus = DepositResult::Focus::Amount;
        return result;
    }
    QString id;
    QString refusal;
    bool methodRefused = false;
    const TxResult tx = fdm.Transaction([&] {
        refusal = PaymentMethodBook::Read(fdm).Refusal(in.method, PaymentMove::Nothing, DepositPlace);
        if (!refusal.isEmpty()) {
            methodRefused = true;
            throw DbError(refusal);
        }
        LockTagGroup(fdm, in.tag.trimmed());
        // Not on a tag freed meanwhile nor on one the back office stopped: the deposit would
        // wait there for the next guest.
        if (!TagServesGuest(fdm, in.tag)) {
            refusal = DepositTagNotInUseText.toString();
            throw DbError(refusal);
        }
        // Under the tag's group lock: the room's checkout, change or cancel takes it too.
        if (!in.room.trimmed().isEmpty() &&
            !fdm.Scalar(QStringLiteral("SELECT 1 FROM BFH WHERE BF_bm = ? AND BF_Status = 1 AND bf_mc = ?"),
                        {in.room.trimmed(), in.tag.trimmed()})
                 .isValid()) {
            refusal = DepositRoomLeftText.toString();
            throw DbError(refusal);
        }
        const QDateTime now = fdm.ServerNow();
        id = drawDepositNumber(fdm, now.toString(QStringLiteral("yyMMdd")));
        fdm.Run(QStringLiteral("INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_Cj, Yfk_Czy, Yfk_Fkfs, Yfk_Hyid, Yfk_Zdh, Yfk_djh, "
                               "Yfk_je, Yfk_Syd, Yfk_Remark, YFk_dycs, Yfk_jB, Yfk_rj, Yfk_KFH, Yfk_jbbc) "
                               "VALUES (?, ?, ?, ?, ?, '*', '*', ?, ?, ?, ?, 1, ?, ?, ?, ?)"),
                {id, in.tag.trimmed(), now, operatorCode.trimmed(), in.method.trimmed(), id, amount.toVariant(),
                 stationCode.trimmed(), in.remark.trimmed(), now, now, in.room.trimmed(), OpenShiftCode});
    });
    result.ok = tx.ok;
    if (tx.ok) {
        result.id = id;
        result.message = tx.doneText();
    } else {
        result.message = refusal.isEmpty() ? tx.failureText(DepositFailedText) : refusal;
        if (refusal.isEmpty()) result.error = tx.error;
        if (methodRefused) result.focus = DepositResult::Focus::Method;
    }
    return result;
}

QString DepositListSql(bool newestFirst)
{
    return QStringLiteral("SELECT Yfk_id, Yfk_Fkfs, Yfk_je, Yfk_Sph, Yfk_djh, Yfk_Cj, Yfk_Czy, Yfk_Hyid, Yfk_Zdh, Yfk_Syd, "
                          "Yfk_Remark, YFk_dycs, Yfk_KFH FROM BFYfk WHERE Yfk_Sph = ? ORDER BY Yfk_Cj %1, Yfk_id %1")
        .arg(newestFirst ? QStringLiteral("DESC") : QStringLiteral("ASC"));
}

void CountDepositPrint(TFdm& fdm, const QString& depositId)
{
    fdm.Run(QStringLiteral("UPDATE BFYfk SET YFk_dycs = COALESCE(YFk_dycs, 0) + 1 WHERE Yfk_id = ?"), {depositId});
}

SlipJob BuildDepositSlip(const StationPrinting& station, const QString& operatorCode, const SlipDataset& deposits)
{
    SlipJob job;
    job.paper = PaperWidthFromText(station.paper);
    job.templateFile = QStringLiteral("押金单") + PaperSuffix(job.paper);
    job.destination = station.receipt(1);
    job.data.datasets = {{QStringLiteral("station"), SlipDataset{{station.row}, {}, {}, {}}},
                         {QStringLiteral("deposits"), deposits}};
    job.data.variables = {{QStringLiteral("收银员"), operatorCode.trimmed()}};
    return job;
}
