#pragma once
#include "devices/CashDrawer.h"
#include "devices/Wristband.h"
#include <QList>
#include <QStringList>

// A printer port that keeps what would have gone to the printer.
class CapturingPort : public RawPrinterPort {
public:
    QStringList printers{QStringLiteral("POS-80")};
    QString defaultPrinter;
    bool failSend = false;
    struct Job {
        QString printer, name;
        QByteArray bytes;
    };
    QList<Job> jobs;

    bool HasPrinter(const QString& name) const override { return printers.contains(name); }
    QString DefaultPrinter() const override { return defaultPrinter; }
    void SendRaw(const QString& printer, const QString& jobName, const QByteArray& bytes, SendDone done) override
    {
        if (failSend) return done(QStringLiteral("offline"));
        jobs.append({printer, jobName, bytes});
        done(QString());
    }
};

// A wristband reader with one wristband on it.
class FakeWristband : public WristbandLibrary {
public:
    bool present = true;
    int readError = 0;
    QByteArray id = QByteArray::fromHex("0a0b0c0d");
    QList<QByteArray> cleared;
    int OpenReader(int port) override { return present && port == 1 ? 1 : 0; }
    int ReadRFID(QByteArray& out) override
    {
        if (readError == 0) out = id;
        return readError;
    }
    QByteArray handId;  // the tag number stored on the wristband; empty: the read fails
    int GetHandId(QByteArray& out) override
    {
        if (handId.isEmpty()) return -1;
        out = handId;
        return 0;
    }
    int SetCard(const QByteArray&) override { return -1; }
    int ClearCard(const QByteArray& which) override { return cleared << which, 0; }
};
