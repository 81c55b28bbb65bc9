#include "app/SingleInstance.h"
#include <QDir>
#include <QMessageBox>

SingleInstanceGuard::SingleInstanceGuard(const QString& name, const QString& folder)
    : m_path(QDir(folder.isEmpty() ? QDir::tempPath() : folder).filePath(name + QStringLiteral(".lock"))),
      m_lock(std::make_unique<QLockFile>(m_path))
{
    // A copy runs for days: only a lock whose process is gone is stale, never an old one.
    m_lock->setStaleLockTime(0);
}

bool SingleInstanceGuard::TryAcquire()
{
    if (!m_held) m_held = m_lock->tryLock(0);
    return m_held;
}

bool TakeSingleInstance(SingleInstanceGuard& guard)
{
    if (guard.TryAcquire()) return true;
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示信息"), AlreadyRunningText, QMessageBox::Ok);
    box.exec();
    return false;
}
