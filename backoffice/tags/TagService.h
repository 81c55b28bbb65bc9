#pragma once
#include "BatchNumbering.h"
#include "login/LoginState.h"
#include "settings/SettingsResult.h"
#include <QSqlQuery>
#include <QString>
#include <QStringList>

class TFdm;

// The six tag kinds, in the order the windows offer them.
const QStringList& TagKinds();

// What the back office sets on a tag (Sph); its state is the front desk's.
struct TagRecord {
    QString Code;
    QString Card;       // DeskCard, the wristband id
    QString Kind;
    QString Area;       // area code
    QString Printer;    // shoe-slip printer; empty: none
    bool Stopped = false;
    bool MinimumCharge = false;   // DeskFee
    bool DepositWarning = false;  // Deskyj
    bool TeamMain = false;        // Deskkey
    bool CountsHead = false;      // Deskrs
    bool RoomWaivesOvernight = false;  // spgyf
    // The printer also goes to every other tag of the kind (only when one is chosen).
    bool PrinterToKind = true;
};

// A range of tags made at once; Template gives kind, area, printer and flags.
struct TagBatch : BatchNumbering {
    bool DeleteOld = false;
    TagRecord Template;
};

// Which tags the tags window lists: all, or those of one kind; stopped ones or not; and those
// whose code or pinyin holds a text (in any case).
struct TagListFilter {
    QString Kind;  // empty: every kind
    bool HideStopped = false;  // the tags stopped here; held tags share the status and stay
    QString Text;
};

// Hand tags of the back office (right spsz). Every change runs in one transaction and
// re-checks the tag's state under its lock: a tag in use, locked or held is left alone, and a
// tag that still carries open lines, deposits or a room stay, or that other tags name as their
// main tag, is neither stopped nor restarted (nor deleted, when it heads other tags).
class TagService {
public:
    TagService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    // Every column of the tags the filter lets through, by id. Throws DbError.
    QSqlQuery List(const TagListFilter& filter);
    // The tag's row, every column; none when the code is not stored. Throws DbError.
    QSqlQuery One(const QString& code);

    SettingsResult Add(const TagRecord& tag);
    SettingsResult Change(const TagRecord& tag);
    SettingsResult Delete(const QString& code);
    // The codes made are left in made.
    SettingsResult AddBatch(const TagBatch& batch, QStringList* made = nullptr);

    // The tag whose wristband is the card, other than the tag itself; empty when none.
    QString TagHoldingCard(const QString& card, const QString& exceptCode);

private:
    SettingsResult checkTag(const TagRecord& tag, bool adding);
    // Locks the tag (none when adding) and, when its printer goes to its whole kind, every
    // other tag of the kind, in one ascending pass; returns those other tags.
    QStringList lockTagAndKind(const TagRecord& tag, bool adding);
    void applyPrinterToKind(const TagRecord& tag, const QStringList& kindTags);

    TFdm& m_fdm;
    const LoginState& m_who;
};
