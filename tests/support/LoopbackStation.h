#pragma once
#include "messages/StationMessenger.h"
#include <QUdpSocket>

inline quint16 FreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// A station on loopback: its own address text, listening on one port, sending to another.
inline StationEndpoints LoopbackStation(const QString& ip, quint16 listenPort, quint16 sendPort)
{
    StationEndpoints e;
    e.LocalIp = ip;
    e.SendHost = QStringLiteral("127.0.0.1");
    e.SendPort = sendPort;
    e.ListenAddress = QHostAddress(QHostAddress::LocalHost);
    e.ListenPort = listenPort;
    return e;
}

// A station nobody hears, hearing nobody.
inline StationEndpoints LoneStation()
{
    return LoopbackStation(QStringLiteral("10.8.0.1"), FreeUdpPort(), FreeUdpPort());
}
