/*
 * Follows the drawer-opening job from a printer name to raw bytes and back to an outcome.
 * CashDrawer is tested over a capturing port, which answers before the call returns and keeps the
 * jobs it was given; the system port is tested over a device file and a scripted print command,
 * whose outcome arrives later through the event loop. Failure travels through the callback in
 * both: a DrawerResult from the drawer, an error text from the port, empty when the job went out.
 */
#include "support/Eventually.h"
#include "support/FakeDevices.h"
#include "devices/CashDrawer.h"
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {
// Turns the callback into a return value. The callback writes to a local by reference, so this
// suits only a port that answers before OpenCashDrawer returns.
DrawerResult Open(CashDrawer& drawer, const QString& printerName)
{
    std::optional<DrawerResult> outcome;
    drawer.OpenCashDrawer(printerName, [&](const DrawerResult& r) { outcome = r; });
    EXPECT_TRUE(outcome.has_value());  // the capturing port answers at once
    return outcome.value_or(DrawerResult{});
}
}  // namespace

TEST(CashDrawerTest, SendsThePulseBytesToTheStationPrinter)
{
    auto port = std::make_shared<CapturingPort>();
    CashDrawer drawer(port);
    const DrawerResult r = Open(drawer, QStringLiteral(" POS-80 "));
    EXPECT_TRUE(r.Opened);
    ASSERT_EQ(port->jobs.size(), 1);
    EXPECT_EQ(port->jobs[0].printer, QStringLiteral("POS-80"));
    EXPECT_EQ(port->jobs[0].name, QStringLiteral("pos print"));
    // The bytes are spelled out here, so a change to the DrawerKick constant, which the other
    // tests compare with, still fails this one.
    EXPECT_EQ(port->jobs[0].bytes, QByteArray::fromHex("1b70003cff"));
}

// A blank printer name (the station prints through the print dialog) kicks the default
// printer's drawer; a name that is not installed, or no default printer, opens nothing.
TEST(CashDrawerTest, WhichPrinterIsKicked)
{
    const struct {
        const char* name;
        const char* defaultPrinter;
        const char* kicked;  // nullptr: refused
    } cases[] = {
        {"POS-80", "", "POS-80"},
        {"", "POS-80", "POS-80"},
        {"   ", "POS-80", "POS-80"},
        {"", "", nullptr},
        {"", "Gone", nullptr},
        {"Office laser", "POS-80", nullptr},
    };
    for (const auto& c : cases) {
        // A new port for each case keeps jobs to that case, so a refused one can be shown to have
        // sent nothing.
        auto port = std::make_shared<CapturingPort>();
        port->defaultPrinter = QString::fromUtf8(c.defaultPrinter);
        CashDrawer drawer(port);
        const DrawerResult r = Open(drawer, QString::fromUtf8(c.name));
        SCOPED_TRACE(std::string("name \"") + c.name + "\", default \"" + c.defaultPrinter + "\"");
        EXPECT_EQ(r.Opened, c.kicked != nullptr);
        if (c.kicked) {
            ASSERT_EQ(port->jobs.size(), 1);
            EXPECT_EQ(port->jobs[0].printer, QString::fromUtf8(c.kicked));
            EXPECT_EQ(port->jobs[0].bytes, DrawerKick);
        } else {
            EXPECT_EQ(r.Message, QStringLiteral("不能启动打印机！"));
            EXPECT_TRUE(port->jobs.isEmpty());
        }
    }

    // A send that fails gives the user the same message as a refused printer; the port's own
    // reason is kept apart in Detail.
    auto port = std::make_shared<CapturingPort>();
    port->failSend = true;
    CashDrawer drawer(port);
    const DrawerResult r = Open(drawer, QStringLiteral("POS-80"));
    EXPECT_FALSE(r.Opened);
    EXPECT_EQ(r.Message, QStringLiteral("不能启动打印机！"));
    EXPECT_EQ(r.Detail, QStringLiteral("offline"));
}

TEST(CashDrawerTest, SystemPortKnowsOnlyInstalledPrintersAndDevices)
{
    SystemRawPrinterPort port;
    EXPECT_FALSE(port.HasPrinter(QStringLiteral("no-such-printer-7f3a")));
    EXPECT_FALSE(port.HasPrinter(QStringLiteral("/dev/no-such-device")));
    EXPECT_FALSE(port.HasPrinter(QStringLiteral("/tmp/somefile")));
    EXPECT_TRUE(port.HasPrinter(QStringLiteral("/dev/null")));
    // An unset optional means no answer yet, an empty text means success. For a device file the
    // answer is there when SendRaw returns, so nothing waits.
    std::optional<QString> error;
    port.SendRaw(QStringLiteral("/dev/null"), DrawerJobName, DrawerKick, [&](const QString& e) { error = e; });
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->isEmpty()) << error->toStdString();
}

// The print command runs beside the event loop: SendRaw returns at once and the outcome
// arrives when the command ends.
TEST(CashDrawerTest, PrintCommandDoesNotHoldUpTheWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lp = dir.filePath(QStringLiteral("lp"));
    {
        QFile script(lp);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Keeps the job until the test lets it go; refuses the printer named "Gone".
        script.write("#!/bin/sh\n"
                     "cd \"$(dirname \"$0\")\"\n"
                     "echo \"$@\" > args\n"
                     "cat > bytes\n"
                     "while [ ! -f go ]; do sleep 0.02; done\n"
                     "[ \"$2\" = Gone ] && { echo 'lp: The printer or class does not exist.' >&2; exit 1; }\n"
                     "exit 0\n");
        // Closed before it is run, since Linux refuses to execute a file that is still open for
        // writing.
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    SystemRawPrinterPort port(lp);
    const struct {
        const char* printer;
        const char* error;
    } cases[] = {{"POS-80", ""}, {"Gone", "lp: The printer or class does not exist."}};
    for (const auto& c : cases) {
        // A go file from the round before would let the command end at once, and nothing would
        // show that the outcome waits for it.
        QFile::remove(dir.filePath(QStringLiteral("go")));
        std::optional<QString> error;
        port.SendRaw(QString::fromUtf8(c.printer), DrawerJobName, DrawerKick, [&](const QString& e) { error = e; });
        EXPECT_FALSE(error.has_value());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.filePath(QStringLiteral("bytes"))); }, EventuallyMs));
        // Runs the event loop for a while, so an outcome sent too early would have arrived by the
        // next check.
        QTest::qWait(50);
        EXPECT_FALSE(error.has_value()) << "reported before the command ended";
        QFile(dir.filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly);
        ASSERT_TRUE(QTest::qWaitFor([&] { return error.has_value(); }, EventuallyMs)) << c.printer;
        EXPECT_EQ(*error, QString::fromUtf8(c.error));
        QFile args(dir.filePath(QStringLiteral("args"))), bytes(dir.filePath(QStringLiteral("bytes")));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly) && bytes.open(QIODevice::ReadOnly));
        EXPECT_EQ(args.readAll().trimmed(), QByteArray("-d ") + c.printer + " -o raw -t pos print");
        EXPECT_EQ(bytes.readAll(), DrawerKick);
        // Otherwise the next round would find this file and stop waiting before its own command
        // had read the job.
        QFile::remove(dir.filePath(QStringLiteral("bytes")));
    }

    // A command that cannot be started must also answer through the callback, with a text, or the
    // caller would wait for good.
    SystemRawPrinterPort missing(dir.filePath(QStringLiteral("no-such-lp")));
    std::optional<QString> error;
    missing.SendRaw(QStringLiteral("POS-80"), DrawerJobName, DrawerKick, [&](const QString& e) { error = e; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return error.has_value(); }, EventuallyMs));
    EXPECT_FALSE(error->isEmpty());
}
