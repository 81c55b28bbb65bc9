#pragma once
#include <QString>
#include <QStringView>
#include <memory>

class TFdm;

// The operator's words for a change refused while a restore holds the site.
inline constexpr QStringView SiteRestoringText = u"数据恢复中，本次操作未保存，请在数据恢复完成后重试！";

// A restore's hold on the site. From the moment it is taken until it is given back, no change
// (TFdm::Transaction) of any other connection writes the site: each is refused as it begins, with
// SiteRestoringText, and writes nothing; the changes under way when it is taken end first (it waits
// for them, at most TakeWaitMs). It lives on a connection of its own, so a program that dies or
// loses its link holds nothing:
// - PostgreSQL: that session holds an advisory lock of the site's database alone, which every
//   change takes shared for its transaction in its BEGIN's round trip (SqlDialect::beginWrite);
// - SQLite: that connection holds the site's write lock, and the file beside the site named by
//   SiteFenceFile stays locked meanwhile (a lock that ends with the program): a change that finds
//   it locked is refused at once, before its BEGIN and again after it, as the write lock is let go
//   for the copy that puts the restored site in place.
class SiteFence {
public:
    // Takes the site of fdm's database; nothing, with *refusal in the system's words, when the
    // changes under way did not end in time or the site could not be reached.
    static std::unique_ptr<SiteFence> Take(TFdm& site, QString* refusal);
    ~SiteFence();  // gives the site back
    SiteFence(const SiteFence&) = delete;
    SiteFence& operator=(const SiteFence&) = delete;

    // The restore's own connection: its changes write past the fence.
    static void Admit(TFdm& restoring);
    // SQLite: lets go of the write lock for the copy that puts the restored site in place; the
    // file stays locked.
    void LetTheCopyWrite();
    // Whether the fence still holds the site (PostgreSQL: its session may have lost its link),
    // asked on another connection of the site. Throws DbError.
    bool Holds(TFdm& asking) const;
    // The server's id of the fence's session (PostgreSQL; 0 elsewhere): no restore ends it.
    qint64 Session() const { return m_session; }

    static constexpr int TakeWaitMs = 15000;

private:
    SiteFence() = default;
    std::unique_ptr<TFdm> m_holder;
    int m_file = -1;  // SQLite: the locked file beside the site
    QString m_fileName;
    qint64 m_session = 0;
    bool m_writeLockHeld = false;
};

// Whether a restore holds the site of fdm now (the monitor pauses its billing meanwhile). Throws DbError.
bool SiteFenceRaised(TFdm& fdm);
// SQLite: the file beside the database whose lock fences the site.
QString SiteFenceFile(const QString& databaseFile);
// SQLite: whether that file is locked now.
bool SiteFileFenced(const QString& fenceFile);
inline const QString SiteFenceRefusedText = QStringLiteral("其它站点正在保存的操作未能及时结束，数据恢复未开始，请稍后重试！");
