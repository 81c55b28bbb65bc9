#pragma once
#include <QString>

// This station's IPv4 address as dotted text: the first address of the host name, or,
// when the name gives only a loopback address, the first address of a running network
// interface; "127.0.0.1" when there is none.
QString LocalIpAddress();

// The second address text a station sends along (nobody reads it): the address up to the
// first "." after its fourth character, then "0.255" (192.168.1.5 gives 192.168.0.255).
QString NetAddressText(const QString& address);

// The /24 broadcast address of a dotted address: up to and including its third ".", then
// "255" (192.168.1.5 gives 192.168.1.255). An address without three dots gives
// "255.255.255.255".
QString BroadcastHostFor(const QString& address);
