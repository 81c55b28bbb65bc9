#pragma once
#include "data/ShiftCodes.h"
#include "data/Money.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>
#include <utility>

class QSqlQuery;
class QSqlRecord;
class TFdm;

// One consumption line, as TLbxf (open lines), lbxf (settled lines) and the operators'
// scratch copies hold it; members are named after the columns. A member left empty (a
// null text, an unset optional, an invalid date-time) is not named by the insert, so the
// column stays NULL or takes its default; flags are always written.
struct ConsumptionLine {
    QString Pkid;   // LineId
    QString fth;    // tag the line is booked on
    QString JZdh;   // bill number once settled
    QString sjdh;   // hand-written voucher number
    QString lbbm;   // category code
    QString lbmc;   // category name
    QString xmbm;   // item code
    QString xmmc;   // item name
    QString jp;     // item pinyin initials
    std::optional<Money> xsdj;   // list price per unit
    QString dzbl;                // discount ratio as decimal text ("1" at booking)
    QString dzzt;                // discount kind
    std::optional<Money> dqdj;   // price charged per unit
    QString xsdw;                // unit
    std::optional<Quantity> xssl;
    std::optional<Money> xfje;   // amount charged
    QString Users;               // operator who booked it
    QDateTime xfsj;              // booking time (server clock)
    QString xfbz;                // note
    bool xfjb = false;           // overtime service
    bool xfdz = false;           // the guest asked for this technician
    QString jsgh;                // technician number
    bool xmzs = false;           // gift
    bool hcdy = false;
    QString khbh;                // customer number
    QString khxm;                // customer name
    QString xfhb;                // main tag of the line's tag group
    QString fwygh;               // service staff number
    QString zdsp;                // source tag of a transferred line, "*" otherwise
    QDateTime jbsj;              // shift time
    QString jbbc;                // shift mark, "*" until handed over
    QDateTime jzsj;              // checkout time
    QDateTime rjxf;              // day-close time
    QString xmjp;                // customer name pinyin initials
    QString Bfbh;                // guest room
    QString dqzt;                // print mark
    bool xfld = false;           // sent from the order window
    std::optional<int> Time_fee;
    QString Time_fs;
    std::optional<int> Time_md;
    QString Time_mode;
    QString xfzzbz;              // transfer note
    QString zzlsh;               // transfer number
    bool xfkFjf = false;         // time line locked by the billing monitor

    // A line as every booking at the desk starts it: ratio 1, no discount kind, the walk-in
    // customer, the open shift, not transferred, not sent.
    static ConsumptionLine Booked();

    // Column name and value of every member, in the layout's column order; an empty member
    // gives an invalid QVariant.
    QList<std::pair<QString, QVariant>> columnValues() const;
    static ConsumptionLine fromRecord(const QSqlRecord& record);
    // The current row of a query that selects the layout's columns in their order
    // (ConsumptionLineTable().columnList()); reads by position, for many rows.
    static ConsumptionLine fromLayoutRow(const QSqlQuery& query);
};
// Every member moves by its bytes, so a list of lines grows without copying each one.
Q_DECLARE_TYPEINFO(ConsumptionLine, Q_RELOCATABLE_TYPE);

// The customer number and name of a line booked at the desk.
inline constexpr QStringView WalkInCustomerNumber = u"0000000000";
inline constexpr QStringView WalkInCustomerName = u"普通宾客";

// Inserts the line into a table of the line layout (TLbxf, lbxf or a scratch copy), naming
// only the columns that have a value; texts are stored trimmed. Throws DbError.
void InsertConsumptionLine(TFdm& fdm, const ConsumptionLine& line, const QString& table = QStringLiteral("TLbxf"));
// Inserts the lines as InsertConsumptionLine does, several rows per statement where lines in a
// row name the same columns: many lines cost a few round trips. Throws DbError.
void InsertConsumptionLines(TFdm& fdm, const QList<ConsumptionLine>& lines, const QString& table = QStringLiteral("TLbxf"));
