#pragma once
#include "data/SystemIni.h"
#include <QString>
#include <QStringList>
#include <functional>

class TFdm;

enum class SiteOpen {
    Ready,            // connected, schema created or brought up to date
    NotConnected,     // the connection could not be made (TFdm::LastError tells why)
    NewFileDeclined,  // the embedded database file does not exist and no new site was wanted
    Unusable,         // connected, but the database cannot serve this program (message tells why)
};

struct SiteOpenResult {
    SiteOpen outcome = SiteOpen::NotConnected;
    QString message;  // for Unusable: the reason in the system's own words
    QStringList notices;  // Ready: what the upgrade left for later and why (also in the system log)
    bool ready() const { return outcome == SiteOpen::Ready; }
};

// Answers whether a new, empty site database may be made at the given file path.
using ConfirmNewSite = std::function<bool(const QString& path)>;

// Asks whether a new, empty site database may be made at path (the embedded database file
// named in the settings does not exist yet).
bool AskForNewSite(const QString& path);

// Connects the data module with the settings and prepares the database for this program: an
// empty one gets the schema, an older one is migrated, one made by a newer program is
// refused. An embedded database file that does not exist is made only when confirmNewSite
// agrees; otherwise nothing is touched and the old connection stays as it was. Every connect
// of the programs (at start-up and from the connection dialog) goes through here.
// An upgrade shows its progress (UpgradingText) and lets the program's events run meanwhile.
SiteOpenResult OpenSiteDatabase(TFdm& fdm, const DbSettings& settings, const ConfirmNewSite& confirmNewSite);

inline const QString UpgradingText = QStringLiteral("正在升级数据库，请稍候……");
