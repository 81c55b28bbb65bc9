#pragma once
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "settings/SettingsResult.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

class TFdm;

// The five settings tabs of the station window; each saves only its own Syd columns.
enum class StationTab { Common, Receipt, ShoeSlip, Cashier, Rooms };

// The Syd columns a tab edits, in the order its statement writes them.
const QStringList& StationTabColumns(StationTab tab);
// Columns holding a flag (the others hold texts, or copies: Sy_fs, KF_fs).
bool IsStationFlag(const QString& column);
bool IsStationCopies(const QString& column);

// One row of the station list.
struct StationEntry {
    QString Code;
    QString Name;
    bool IsDefault = false;
};

// Cashier stations: the list, the detail dialog's add and rename, the delete and the tab saves.
// Changes need the right sydsz. Reads throw DbError.
class StationService {
public:
    StationService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    QList<StationEntry> Stations();
    // Every column of the tabs: flags as bool, copies as int (at least 1), texts trimmed.
    // Empty when the station does not exist.
    QVariantMap Settings(const QString& code);
    // The code the detail dialog proposes: three digits, one above the highest numeric code.
    QString ProposeCode();

    SettingsResult Add(const QString& code, const QString& name);
    SettingsResult Rename(const QString& code, const QString& name);
    // The default station is refused; any other failure is silent (ok false, no message).
    SettingsResult Delete(const QString& code);
    // Writes the tab's columns from the values (missing ones: off, empty, 1 copy).
    SettingsResult SaveTab(const QString& code, StationTab tab, const QVariantMap& values);

private:
    bool mayChange() const { return m_who.OperatorRights.sydsz; }

    TFdm& m_fdm;
    const LoginState& m_who;
};

// The designer links of the station window.
enum class DesignerLink { Receipt, Unsettled, ShoeSlip, ShoeMatching, RoomSlip };
// The template a link opens for the paper chosen on its tab ("58", "76", "80", "其它" or none).
QString DesignerTemplateName(DesignerLink link, const QString& paper);

// The access code of the designer, made from the station's date: the eight digits of
// yyyyMMdd, each replaced by nine minus itself, then the two halves of four swapped
// (2024-05-17: 20240517 -> 79759482 -> 94827975). Nothing is stored.
QString DesignerAccessCode(const QDate& date);
// The access-code check: a wrong code gives "安全码错误！！"; the right one is logged with "DK".
SettingsResult CheckDesignerAccessCode(TFdm& fdm, const LoginState& who, const QString& typed, const QDate& today);
