#include "StationAddress.h"
#include <QHostInfo>
#include <QNetworkInterface>

namespace {

QString firstIpv4(const QList<QHostAddress>& addresses, bool allowLoopback)
{
    for (const QHostAddress& a : addresses) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol) continue;
        if (a.isLoopback() && !allowLoopback) continue;
        return a.toString();
    }
    return {};
}

}  // namespace

QString LocalIpAddress()
{
    const QHostInfo host = QHostInfo::fromName(QHostInfo::localHostName());
    const QList<QHostAddress> resolved = host.error() == QHostInfo::NoError ? host.addresses() : QList<QHostAddress>{};
    QString ip = firstIpv4(resolved, false);
    if (!ip.isEmpty()) return ip;
    // Many Linux machines map their own name to 127.0.1.1; a broadcast there would never
    // leave the machine, so look at the interfaces.
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        if (!nic.flags().testFlag(QNetworkInterface::IsUp) || !nic.flags().testFlag(QNetworkInterface::IsRunning)) continue;
        QList<QHostAddress> addresses;
        for (const QNetworkAddressEntry& e : nic.addressEntries()) addresses << e.ip();
        ip = firstIpv4(addresses, false);
        if (!ip.isEmpty()) return ip;
    }
    return QStringLiteral("127.0.0.1");
}

QString NetAddressText(const QString& address)
{
    // Positions as the station texts count them: p is 1-based in the part from the fifth
    // character on, 0 when that part has no ".".
    const qsizetype p = address.mid(4).indexOf(u'.') + 1;
    return address.left(p + 4) + QStringLiteral("0.255");
}

QString BroadcastHostFor(const QString& address)
{
    qsizetype pos = -1;
    for (int dot = 0; dot < 3; ++dot) {
        pos = address.indexOf(u'.', pos + 1);
        if (pos < 0) return QStringLiteral("255.255.255.255");
    }
    return address.left(pos + 1) + QStringLiteral("255");
}
