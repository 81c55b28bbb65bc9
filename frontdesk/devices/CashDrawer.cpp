/*
 * Opens the cash drawer by sending a fixed byte sequence to the receipt printer. OpenCashDrawer
 * checks the name with the port and then sends through it; the system port writes to a device file
 * or pipes the bytes into an lp process. The calls block until the bytes are handed over or a step
 * fails, and the reason travels back through the error string into Detail.
 */
#include "CashDrawer.h"
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>

namespace {

// A hanging lp holds up the caller for at most 3 s at the start and 10 s more before it is killed.
constexpr int LpStartMs = 3000;
constexpr int LpFinishMs = 10000;

bool isDevicePath(const QString& name)
{
    return name.startsWith(QStringLiteral("/dev/"));
}

}  // namespace

bool SystemRawPrinterPort::HasPrinter(const QString& name) const
{
    if (isDevicePath(name)) return QFileInfo(name).isWritable();
    return QPrinterInfo::availablePrinterNames().contains(name);
}

bool SystemRawPrinterPort::SendRaw(const QString& printer, const QString& jobName, const QByteArray& bytes,
                                   QString* error)
{
    if (isDevicePath(printer)) {
        QFile device(printer);
        // Unbuffered, so a failed or short write shows here and not at the close.
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || device.write(bytes) != bytes.size()) {
            *error = device.errorString();
            return false;
        }
        return true;
    }
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), printer, QStringLiteral("-o"), QStringLiteral("raw"),
                                    QStringLiteral("-t"), jobName});
    if (!lp.waitForStarted(LpStartMs)) {
        *error = lp.errorString();
        return false;
    }
    lp.write(bytes);
    // Ends lp's standard input; without it lp would wait for more data until the timeout.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(LpFinishMs)) {
        lp.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        lp.waitForFinished();
        *error = QStringLiteral("lp did not finish");
        return false;
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        *error = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

CashDrawer::CashDrawer(std::shared_ptr<RawPrinterPort> port) : m_port(std::move(port)) {}

DrawerResult CashDrawer::OpenCashDrawer(const QString& printerName)
{
    DrawerResult result;
    const QString printer = printerName.trimmed();
    if (printer.isEmpty() || !m_port->HasPrinter(printer)) {
        result.Message = QStringLiteral("不能启动打印机！");
        result.Detail = QStringLiteral("打印机不存在:") + printer;
        return result;
    }
    QString error;
    if (!m_port->SendRaw(printer, DrawerJobName, DrawerKick, &error)) {
        result.Message = QStringLiteral("不能启动打印机！");
        result.Detail = error;
        return result;
    }
    result.Opened = true;
    return result;
}
