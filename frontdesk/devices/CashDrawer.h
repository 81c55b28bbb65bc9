#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

// ESC p 0 60 255: a pulse on drawer pin 0, 120 ms on and 510 ms off.
inline const QByteArray DrawerKick = QByteArray("\x1B\x70\x00\x3C\xFF", 5);
inline const QString DrawerJobName = QStringLiteral("pos print");

// Where raw printer bytes go.
class RawPrinterPort {
public:
    virtual ~RawPrinterPort() = default;
    virtual bool HasPrinter(const QString& name) const = 0;
    // Sends the bytes unchanged as one job; false with *error on failure.
    virtual bool SendRaw(const QString& printer, const QString& jobName, const QByteArray& bytes, QString* error) = 0;
};

// The system's print service ("lp -d <printer> -o raw"), or, for a printer named by a path
// under /dev/, that device file.
class SystemRawPrinterPort : public RawPrinterPort {
public:
    bool HasPrinter(const QString& name) const override;
    bool SendRaw(const QString& printer, const QString& jobName, const QByteArray& bytes, QString* error) override;
};

struct DrawerResult {
    bool Opened = false;
    QString Message;  // what to show when not opened
    QString Detail;   // why, for the log
};

// The cash drawer on the station's receipt printer.
class CashDrawer {
public:
    explicit CashDrawer(std::shared_ptr<RawPrinterPort> port = std::make_shared<SystemRawPrinterPort>());

    // printerName: the station's Syd.sy_dyjmc. A station without its row opens no drawer
    // and says nothing, so its caller does not call. A name that is not an installed
    // printer opens nothing.
    DrawerResult OpenCashDrawer(const QString& printerName);

private:
    std::shared_ptr<RawPrinterPort> m_port;
};
