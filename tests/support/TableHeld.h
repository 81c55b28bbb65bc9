#pragma once
#include "data/Fdm.h"
#include <QSqlError>
#include <QSqlQuery>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

// Another connection, on a thread of its own, holds a table against every reader (PostgreSQL)
// for ms milliseconds, or until this ends; it holds it once the constructor returns.
class TableHeld {
public:
    TableHeld(const DbSettings& settings, const QString& table, int ms)
    {
        std::promise<void> holding;
        std::future<void> held = holding.get_future();
        m_thread = std::thread([this, settings, table, ms, &holding] {
            const QString name = QStringLiteral("TableHeld-%1").arg(quintptr(this), 0, 16);
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
                QString error;
                if (TFdm::OpenSiteConnection(db, settings, QString(), error)) {
                    QSqlQuery q(db);
                    q.exec(QStringLiteral("BEGIN"));
                    if (!q.exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table)))
                        qWarning("holding %s: %s", qPrintable(table), qPrintable(q.lastError().text()));
                    holding.set_value();
                    std::unique_lock lock(m_mutex);
                    m_end.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_ended; });
                    m_released = true;
                    lock.unlock();
                    q.exec(QStringLiteral("COMMIT"));
                } else {
                    qWarning("holding %s: %s", qPrintable(table), qPrintable(error));
                    holding.set_value();
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        held.wait();
    }
    ~TableHeld()
    {
        {
            std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_end.notify_all();
        m_thread.join();
    }
    // Whether the table is still held: a statement that waited for it and came back meanwhile
    // ended otherwise (stopped).
    bool StillHeld()
    {
        std::lock_guard lock(m_mutex);
        return !m_released;
    }
    TableHeld(const TableHeld&) = delete;
    TableHeld& operator=(const TableHeld&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_end;
    bool m_ended = false;
    bool m_released = false;
    std::thread m_thread;
};
