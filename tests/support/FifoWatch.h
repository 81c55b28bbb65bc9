#pragma once
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A FIFO made at the path, whose opening for reading is noticed: a reader's open waits for a
// writer, which the watch gives it at once and takes away again (the reader then reads the end),
// so that a program that opens it does not hang the test.
class FifoWatch {
public:
    explicit FifoWatch(const QString& path) : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made) m_watch = std::thread([this] { watch(); });
    }
    ~FifoWatch()
    {
        m_stop = true;
        if (m_watch.joinable()) m_watch.join();
    }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;
    bool made() const { return m_made; }
    // Whether anything opened it for reading.
    bool opened() const { return m_opened; }

private:
    void watch()
    {
        while (!m_stop) {
            // Opens only while a reader has it open.
            const int writer = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                m_opened = true;
                ::close(writer);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_watch;
};
