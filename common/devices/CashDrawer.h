#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

// ESC p 0 60 255: a pulse on drawer pin 0, 120 ms on and 510 ms off.
inline const QByteArray DrawerKick = QByteArray("\x1B\x70\x00\x3C\xFF", 5);
inline const QString DrawerJobName = QStringLiteral("pos print");

// Where raw printer bytes go.
class RawPrinterPort {
public:
    // Called once when the job has been handed over (empty error) or has failed (why).
    using SendDone = std::function<void(const QString& error)>;

    virtual ~RawPrinterPort() = default;
    virtual bool HasPrinter(const QString& name) const = 0;
    // The system's default printer; empty when there is none.
    virtual QString DefaultPrinter() const = 0;
    // Sends the bytes unchanged as one job without waiting for the print service: done is
    // called when the job has gone or failed, possibly before SendRaw returns.
    virtual void SendRaw(const QString& printer, const QString& jobName, const QByteArray& bytes, SendDone done) = 0;
};

// The system's print service ("lp -d <printer> -o raw"), or, for a printer named by a path
// under /dev/, that device file.
class SystemRawPrinterPort : public RawPrinterPort {
public:
    // lpProgram: the print command to run ("lp" from the PATH unless told otherwise).
    explicit SystemRawPrinterPort(QString lpProgram = QStringLiteral("lp"));
    bool HasPrinter(const QString& name) const override;
    QString DefaultPrinter() const override;
    void SendRaw(const QString& printer, const QString& jobName, const QByteArray& bytes, SendDone done) override;

private:
    QString m_lp;
};

struct DrawerResult {
    bool Opened = false;
    QString Message;  // what to show when not opened
    QString Detail;   // why, for the log
};

// The cash drawer on the station's receipt printer.
class CashDrawer {
public:
    using Done = std::function<void(const DrawerResult&)>;

    explicit CashDrawer(std::shared_ptr<RawPrinterPort> port = std::make_shared<SystemRawPrinterPort>());

    // printerName: the station's Syd.sy_dyjmc; blank means the default printer (the station
    // prints through the print dialog). A name that is not an installed printer opens nothing.
    // A station without its row opens no drawer and says nothing, so its caller does not call.
    // done gets the outcome once the print service has answered; the call itself never waits.
    void OpenCashDrawer(const QString& printerName, Done done);

private:
    std::shared_ptr<RawPrinterPort> m_port;
};
