#pragma once
#include "app/StageBar.h"
#include "app/WorkProgress.h"
#include <QElapsedTimer>
#include <QFileInfo>

// Work that writes one file (a backup, a copy of the site) as its stage, the bar the file's
// bytes of the size it is expected to reach: each time the work is asked whether to stop, a few
// times a tenth of a second at most, the file's size is read.
class FileGrowthBar final : public WorkProgress {
public:
    FileGrowthBar(WorkProgress& progress, const QString& what, QString file, qint64 expected)
        : m_progress(progress), m_file(std::move(file)), m_bar(progress, what, expected)
    {
        m_since.start();
    }
    void Show(const QString& what, qint64 done, qint64 total) override { m_progress.Show(what, done, total); }
    bool StopAsked() override
    {
        if (m_since.elapsed() >= 30) {
            m_bar.Done(QFileInfo(m_file).size());
            m_since.start();
        }
        return m_progress.StopAsked();
    }
    void NoLongerStoppable() override { m_progress.NoLongerStoppable(); }
    void Finished() { m_bar.Finished(); }

private:
    WorkProgress& m_progress;
    QString m_file;
    StageBar m_bar;
    QElapsedTimer m_since;
};
