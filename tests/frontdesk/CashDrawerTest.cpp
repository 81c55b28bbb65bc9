/*
 * Checks that opening the cash drawer sends one raw pulse job to the named printer, and that
 * failures come back as a message and not as a job. The first two tests use a capturing port in
 * place of a device, the last one the system port.
 */
#include "FakeDevices.h"
#include "devices/CashDrawer.h"
#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

TEST(CashDrawerTest, SendsThePulseBytesToTheStationPrinter)
{
    auto port = std::make_shared<CapturingPort>();
    CashDrawer drawer(port);
    // The blanks around the name are dropped before the lookup, so the job below goes to "POS-80".
    const DrawerResult r = drawer.OpenCashDrawer(QStringLiteral(" POS-80 "));
    EXPECT_TRUE(r.Opened);
    ASSERT_EQ(port->jobs.size(), 1);
    EXPECT_EQ(port->jobs[0].printer, QStringLiteral("POS-80"));
    EXPECT_EQ(port->jobs[0].name, QStringLiteral("pos print"));
    EXPECT_EQ(port->jobs[0].bytes, QByteArray::fromHex("1b70003cff"));
}

TEST(CashDrawerTest, UnknownPrinterOpensNothing)
{
    auto port = std::make_shared<CapturingPort>();
    CashDrawer drawer(port);
    for (const char* name : {"", "   ", "Office laser"}) {
        const DrawerResult r = drawer.OpenCashDrawer(QString::fromUtf8(name));
        EXPECT_FALSE(r.Opened) << name;
        EXPECT_EQ(r.Message, QStringLiteral("不能启动打印机！"));
    }
    EXPECT_TRUE(port->jobs.isEmpty());

    // Here the printer is known but sending fails: the cashier gets the same message as for an
    // unknown printer, and the port's own error goes into Detail.
    port->failSend = true;
    const DrawerResult r = drawer.OpenCashDrawer(QStringLiteral("POS-80"));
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
    QString error;
    // /dev/null takes any bytes and discards them, so the real send path runs without a printer.
    EXPECT_TRUE(port.HasPrinter(QStringLiteral("/dev/null")));
    EXPECT_TRUE(port.SendRaw(QStringLiteral("/dev/null"), DrawerJobName, DrawerKick, &error));
}
