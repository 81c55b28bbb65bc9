#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

// One copy of a program per machine: a lock file named after the program's mutex in the
// temp folder. The lock of a copy that crashed does not block the next start.
class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString& name, const QString& folder = QString());
    // True when this process now holds the lock (kept until the guard is destroyed).
    bool TryAcquire();
    bool IsHeld() const { return m_held; }
    QString LockFilePath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

inline const QString CashierMutexName = QStringLiteral("Tuvo");
inline const QString BackOfficeMutexName = QStringLiteral("TuvoHT");
inline const QString MonitorMutexName = QStringLiteral("QOLJFJK");
inline const QString AlreadyRunningText = QStringLiteral("程序已经运行,请稍后！");

// Takes the guard; when another copy holds it, says so ("提示信息") and returns false.
bool TakeSingleInstance(SingleInstanceGuard& guard);
