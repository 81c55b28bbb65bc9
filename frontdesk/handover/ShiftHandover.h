#pragma once
#include "data/ShiftCodes.h"
#include "handover/HandoverSheet.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

#include "data/Fdm.h"

// The open shift mark of every row not yet handed over.

// The period a new handover would cover.
struct ShiftPeriod {
    QDateTime start;
    QDateTime end;
    bool startEditable = false;  // the operator's first handover: he sets the start
};

inline constexpr QStringView RepeatedHandoverText = u"不能重复交班！";

struct HandoverOutcome {
    bool ok = false;
    bool repeated = false;  // refused: the operator has handed over after the start already
    bool linkLost = false;  // the link to the database server was lost on the way
    QString number;
    QString error;    // for the log
    // For the operator: "不能重复交班！", the busy or lost-link words, or "交班失败！"; on success empty,
    // or that the handover was found saved after the lost link took its answer.
    QString message;
};

// Shift handover: gives the shift a number, records it in hbgl and stamps the number on
// every row booked in the period, whoever booked it. A row lies in the period when its
// time is later than the start and not later than the end; a row timed earlier that is
// still open (a bill re-settled after its shift was handed over) joins the handover too,
// so that every row is on exactly one handover.
class ShiftHandover {
public:
    ShiftHandover(TFdm& fdm, const QString& operatorCode, const QString& areaCode);

    // A start before every row: the zero date.
    static QDateTime ZeroDate();
    // "yyyyMM" of the station's own date: the prefix of the month's handover numbers.
    static QString NumberPrefix(const QDate& stationDate);

    // End = server time now; start = the end of the operator's last handover, or for his first
    // the start FirstShiftStart proposes (the operator may change it). Throws DbError.
    ShiftPeriod Period();
    // The start proposed for an operator's first handover: the end of the site's last handover;
    // before any, the time of the first row not yet handed over (bill, payment, member card,
    // top-up, commission); with none, the start of the end's day. Throws DbError.
    QDateTime FirstShiftStart(const QDateTime& end);
    // The operator's last handover. Throws DbError.
    std::optional<HandoverRecord> LastHandover();
    // Has the operator handed over a period ending after start? Throws DbError.
    bool AlreadyHandedOver(const QDateTime& start);
    // The handover in one transaction: either every row of the period carries the new
    // number and hbgl has its row, or nothing changed.
    HandoverOutcome HandOver(const QDateTime& start, const QDateTime& end, const QDate& stationDate);

    // The report figures. HandOver and Reprint read the rows stamped with the number;
    // Preview the rows a handover of the period would stamp now, every operator's, so that
    // it shows the figures the handover prints. Throws DbError.
    ShiftReport Report(ShiftMode mode, const QDateTime& start, const QDateTime& end, const QString& operatorCode,
                       const QString& number);

private:
    ShiftReport PreviewFigures(const QDateTime& start, const QDateTime& end, const QString& operatorCode);
    // bills and members: the open bills and cards locked for the handover.
    void Stamp(const QString& number, const QDateTime& start, const QDateTime& end, const QStringList& bills,
               const QStringList& members);
    QList<NamedCount> Counts(const QString& sql, const SqlParams& params);
    QList<NamedCount> MembersIssued(const QString& cardKind, const QString& open, const SqlParams& params);

    TFdm& m_fdm;
    QString m_operatorCode;
    QString m_areaCode;
};
