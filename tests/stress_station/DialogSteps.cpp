#include "DialogSteps.h"
#include "data/Fdm.h"
#include "dialogs/FileDialogs.h"
#include "members/MemberTopUp.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>

const QString DialogSteps::DialogMember = QStringLiteral("M002");

namespace {
// Closes the file dialog that opens next once it has listed the site's files (their types known),
// or after a few seconds.
void closeTheNextFileDialogOnceListed(const QString& database)
{
    auto* poll = new QTimer(qApp);
    auto* waited = new QElapsedTimer;
    waited->start();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        auto* files = dialog->findChild<QFileSystemModel*>();
        if (files) files->setNameFilterDisables(true);
        bool listed = files != nullptr;
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            listed = listed && !files->index(database + suffix, 2).data().toString().isEmpty();
        if (!listed && waited->elapsed() < 3000) return;
        poll->stop();
        poll->deleteLater();
        delete waited;
        dialog->reject();
    });
    poll->start();
}
}  // namespace

DialogSteps::DialogSteps(TFdm& fdm, const QString& folder, quint32 seed)
    : m_fdm(fdm), m_folder(QDir(folder).absolutePath() + u'/'), m_rng(seed)
{
}

QString DialogSteps::openAndClose()
{
    closeTheNextFileDialogOnceListed(m_fdm.ADOCon().databaseName());
    const QString filter = QStringLiteral("数据库文件(*.bak)");
    switch (m_dialogs++ % 3) {
    case 0:
        ChooseFileToOpen(nullptr, QStringLiteral("选择要恢复的洗浴数据库文件"), m_folder + QStringLiteral("Qol"), filter);
        return QStringLiteral("the restore's file dialog");
    case 1:
        ChooseFileToSave(nullptr, QStringLiteral("选择洗浴数据库自动备份的文件夹"), m_folder + QStringLiteral("洗浴数据备份"), filter);
        return QStringLiteral("the backup's file dialog");
    default:
        MakeFileDialog(nullptr, QString(), m_folder, QStringLiteral("*.xls"))->exec();
        return QStringLiteral("the export's file dialog");
    }
}

StationSteps::Outcome DialogSteps::Step()
{
    StationSteps::Outcome out;
    if (m_rng.bounded(3u) == 0) out.text = openAndClose() + QStringLiteral(" opened and closed; ");
    TopUpRequest r;
    r.memberId = DialogMember;
    r.entry.paid = Money::fromYuan(1 + int(m_rng.bounded(5u)));
    r.entry.credited = r.entry.paid;
    r.paymentMethod = QStringLiteral("现金");
    r.operatorCode = QStringLiteral("009");
    r.stationCode = QStringLiteral("S09");
    const TopUpResult done = TopUp(m_fdm, r);
    out.text += QStringLiteral("top up %1").arg(r.entry.paid.toString());
    if (done.ok) out.text += QStringLiteral(" as ") + done.number;
    out.ok = done.ok;
    out.message = done.ok ? QString() : done.message;
    return out;
}
