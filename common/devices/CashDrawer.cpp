/*
 * Opens a cash drawer by sending raw bytes to a printer. The printer, named or default, is settled
 * and checked first; the bytes then go straight into a device file or through an lp process. The
 * outcome comes back through a callback: before the call returns for a refused printer or a device
 * path, but for lp it depends on a running event loop.
 */
#include "CashDrawer.h"
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QTimer>

namespace {

// lp hands the job to the spooler and returns; one that hangs is given up.
constexpr int LpFinishMs = 10000;

bool isDevicePath(const QString& name)
{
    return name.startsWith(QStringLiteral("/dev/"));
}

}  // namespace

SystemRawPrinterPort::SystemRawPrinterPort(QString lpProgram) : m_lp(std::move(lpProgram)) {}

bool SystemRawPrinterPort::HasPrinter(const QString& name) const
{
    // A device path is no print queue, so write permission decides instead of the printer list.
    if (isDevicePath(name)) return QFileInfo(name).isWritable();
    return QPrinterInfo::availablePrinterNames().contains(name);
}

QString SystemRawPrinterPort::DefaultPrinter() const { return QPrinterInfo::defaultPrinterName(); }

void SystemRawPrinterPort::SendRaw(const QString& printer, const QString& jobName, const QByteArray& bytes,
                                   SendDone done)
{
    if (isDevicePath(printer)) {
        QFile device(printer);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || device.write(bytes) != bytes.size())
            done(device.errorString());
        else
            done(QString());
        return;
    }
    auto* lp = new QProcess;
    auto* watchdog = new QTimer(lp);
    watchdog->setSingleShot(true);
    // Reports once, from whichever of start failure, exit or time-out comes first.
    auto pending = std::make_shared<SendDone>(std::move(done));
    // The connections' copies of this lambda share pending, so the first call empties it for all
    // and later ones return at once.
    auto finish = [lp, watchdog, pending](const QString& error) {
        if (!*pending) return;
        const SendDone report = std::move(*pending);
        *pending = nullptr;
        watchdog->stop();
        // Disconnected before the kill, whose own signals would otherwise come back here.
        lp->disconnect();
        if (lp->state() != QProcess::NotRunning) lp->kill();
        // Deferred, as this may be running inside a signal of lp; the watchdog, its child, goes
        // with it.
        lp->deleteLater();
        report(error);
    };
    QObject::connect(lp, &QProcess::errorOccurred, lp, [lp, finish](QProcess::ProcessError e) {
        // Other errors are left to the exit status or the time-out; a crash, for one, also emits
        // finished.
        if (e == QProcess::FailedToStart) finish(lp->errorString());
    });
    QObject::connect(lp, &QProcess::finished, lp, [lp, finish](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && code == 0) {
            finish(QString());
            return;
        }
        const QString why = QString::fromLocal8Bit(lp->readAllStandardError()).trimmed();
        finish(why.isEmpty() ? QStringLiteral("lp ended with %1").arg(code) : why);
    });
    QObject::connect(watchdog, &QTimer::timeout, lp, [finish] { finish(QStringLiteral("lp did not finish")); });
    QObject::connect(lp, &QProcess::started, lp, [lp, bytes] {
        lp->write(bytes);
        // End of input tells lp the job is complete; without it lp would wait for more until the
        // watchdog fires.
        lp->closeWriteChannel();
    });
    watchdog->start(LpFinishMs);
    lp->start(m_lp, {QStringLiteral("-d"), printer, QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"),
                     jobName});
}

CashDrawer::CashDrawer(std::shared_ptr<RawPrinterPort> port) : m_port(std::move(port)) {}

void CashDrawer::OpenCashDrawer(const QString& printerName, Done done)
{
    const QString named = printerName.trimmed();
    // A name of blanks only counts as none and takes the default printer.
    const QString printer = named.isEmpty() ? m_port->DefaultPrinter() : named;
    if (printer.isEmpty() || !m_port->HasPrinter(printer)) {
        DrawerResult result;
        result.Message = QStringLiteral("不能启动打印机！");
        result.Detail = named.isEmpty() ? QStringLiteral("没有默认打印机") : QStringLiteral("打印机不存在:") + named;
        done(result);
        return;
    }
    m_port->SendRaw(printer, DrawerJobName, DrawerKick, [done = std::move(done)](const QString& error) {
        DrawerResult result;
        // Opened means the bytes were handed over without an error; nothing is read back from the
        // drawer.
        result.Opened = error.isEmpty();
        if (!result.Opened) {
            result.Message = QStringLiteral("不能启动打印机！");
            result.Detail = error;
        }
        done(result);
    });
}
