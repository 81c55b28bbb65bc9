/*
 * Tops up one member card at every turn and, in about a third of the turns, first runs a modal
 * dialog that lists the site's folder. The dialogs block their caller, so openAndClose arms a
 * polling timer beforehand, and that timer closes them from inside their own event loop. The
 * top-up follows once the dialog has returned, on the same database connection.
 */
#include "DialogSteps.h"
#include "data/Fdm.h"
#include "dialogs/FileDialogs.h"
#include "members/MemberTopUp.h"
#include "slips/SlipOutput.h"
#include "support/SiteFileTypes.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QTimer>

const QString DialogSteps::DialogMember = QStringLiteral("M002");

namespace {
// Closes the dialogs that open next once each has listed the site's files (their types known),
// or after a few seconds: a file dialog or a print dialog, and a print preview once its print
// button's dialog was so listed and closed.
void closeTheNextDialogsOnceListed(const QString& database)
{
    // Timer, clock and pointer live on the heap because the dialogs open only after this function
    // has returned. done frees all three, so nothing may use them after it has run.
    auto* poll = new QTimer(qApp);
    auto* waited = new QElapsedTimer;
    auto* printed = new QPointer<QPrintPreviewDialog>;
    waited->start();
    poll->setInterval(10);
    const auto done = [=] {
        poll->stop();
        poll->deleteLater();
        delete waited;
        delete printed;
    };
    QObject::connect(poll, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal)) {
            // Second sight of the same preview: its print dialog has been closed, so the preview
            // can go too and the polling ends.
            if (*printed == preview) {
                done();
                preview->close();
                return;
            }
            *printed = preview;
            // Gives the print dialog its own three seconds, not what the preview left of them.
            waited->restart();
            // Looked up in Qt's own translation context, so the button is found by its text in
            // whichever language is loaded.
            const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
            for (QAction* action : preview->findChildren<QAction*>())
                if (action->text() == print) QTimer::singleShot(0, action, &QAction::trigger);
            return;
        }
        auto* files = modal->findChild<QFileSystemModel*>();
        // Files that the name filter excludes are then shown disabled instead of hidden, so they
        // stay in the model and can be checked too.
        if (files) files->setNameFilterDisables(true);
        const bool listed = files && SiteFilesTyped(*files, database);
        // Also the way out for a dialog without a file model, where listed stays false: it is
        // closed after three seconds.
        if (!listed && waited->elapsed() < 3000) return;
        // With a preview still open behind this dialog the polling must continue to close it;
        // otherwise this was the last dialog.
        if (*printed) waited->restart();
        else done();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    poll->start();
}

const RenderedSlip Sheet{QStringLiteral("交班报表"), QStringLiteral("<p>交班</p>"), PaperWidth::Plain};
}  // namespace

// m_folder is absolute and ends in a slash, so file names can be appended to it directly.
DialogSteps::DialogSteps(TFdm& fdm, const QString& folder, quint32 seed)
    : m_fdm(fdm), m_folder(QDir(folder).absolutePath() + u'/'), m_rng(seed)
{
    // As every program at its start; its home folder is the site's folder, which Qt's print
    // dialog lists as it opens.
    InstallFileDialogRule();
    qputenv("HOME", QFile::encodeName(m_folder));
}

QString DialogSteps::openAndClose()
{
    // Has to be armed before the dialog opens, because the calls below return only once it is
    // closed.
    closeTheNextDialogsOnceListed(m_fdm.ADOCon().databaseName());
    const QString filter = QStringLiteral("数据库文件(*.bak)");
    // The counter goes up at each call, so the five kinds come in fixed order: calls 0 to 4 show
    // each once and call 5 starts again with the restore's.
    switch (m_dialogs++ % 5) {
    case 0:
        ChooseFileToOpen(nullptr, QStringLiteral("选择要恢复的洗浴数据库文件"), m_folder + QStringLiteral("Qol"), filter);
        return QStringLiteral("the restore's file dialog");
    case 1:
        ChooseFileToSave(nullptr, QStringLiteral("选择洗浴数据库自动备份的文件夹"), m_folder + QStringLiteral("洗浴数据备份"), filter);
        return QStringLiteral("the backup's file dialog");
    case 2:
        MakeFileDialog(nullptr, QString(), m_folder, QStringLiteral("*.xls"))->exec();
        return QStringLiteral("the export's file dialog");
    case 3:
        QtSlipOutput().Send(Sheet, {QString(), true, 1, false});
        return QStringLiteral("the print dialog");
    default:
        QtSlipOutput().Send(Sheet, {QString(), false, 1, true});
        return QStringLiteral("the print preview and its print dialog");
    }
}

StationSteps::Outcome DialogSteps::Step()
{
    StationSteps::Outcome out;
    if (m_rng.bounded(3u) == 0) out.text = openAndClose() + QStringLiteral(" opened and closed; ");
    TopUpRequest r;
    r.memberId = DialogMember;
    // One to five whole yuan, credited without any bonus, so the card's balance should grow by
    // exactly the amount logged.
    r.entry.paid = Money::fromYuan(1 + int(m_rng.bounded(5u)));
    r.entry.credited = r.entry.paid;
    r.paymentMethod = QStringLiteral("现金");
    r.operatorCode = QStringLiteral("009");
    r.stationCode = QStringLiteral("S09");
    const TopUpResult done = TopUp(m_fdm, r);
    out.text += QStringLiteral("top up %1").arg(r.entry.paid.toString());
    // The number is added only for a top-up reported as saved, so a failed one leaves no number to
    // look for.
    if (done.ok) out.text += QStringLiteral(" as ") + done.number;
    out.ok = done.ok;
    out.message = done.ok ? QString() : done.message;
    return out;
}
