#pragma once
#include <QDateTime>
#include <QString>

class TFdm;

// The numbers of the member records: the server date "yymmdd" behind a prefix, then a
// four-digit counter of that day. Drawn inside the transaction that writes the record, so
// two stations never draw one number. Each throws DbError.
QString NextMemberId(TFdm& fdm, const QDateTime& serverNow);          // hy.Id, "yymmdd0000"
QString NextTopUpNumber(TFdm& fdm, const QDateTime& serverNow);       // hycz.Czdh, "CZyymmdd0000"
QString NextWithdrawalNumber(TFdm& fdm, const QDateTime& serverNow);  // hycz.Czdh, "yymmdd0000"
QString NextPointsNumber(TFdm& fdm, const QDateTime& serverNow);      // jfmx.jfzdh, "CJyymmdd0000"
