#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The fixed 220-byte UDP record the cashier stations broadcast to each other. A message is a
// hint to re-read the database, never data to trust.
struct StationMessage {
    qint32 MsgFlag = 0;
    QString SenderIp;   // the sender's LocalIp
    QString SenderNet;  // the sender's NetAddressText; receivers ignore it
    QString Command;    // one of the StationCommand values
    QString Data;       // the command's argument
};

namespace StationCommand {
inline const QString TagsChanged = QStringLiteral("01");
inline const QString TagsInCheckout = QStringLiteral("00");
inline const QString LoginProbe = QStringLiteral("1006");
// The back office restored the site: every station reads it again.
inline const QString SiteRestored = QStringLiteral("1010");
}  // namespace StationCommand

constexpr quint16 StationMessagePort = 7778;
constexpr int StationMessageSize = 220;

// Field capacities in GBK bytes (each field also has its length byte in front).
constexpr int SenderIpCapacity = 20;
constexpr int SenderNetCapacity = 20;
constexpr int CommandCapacity = 4;
constexpr int DataCapacity = 50;

// The record's bytes. Texts longer than their field are cut (Data to 50 bytes, at a
// character boundary); unused bytes are zero.
QByteArray EncodeStationMessage(const StationMessage& message);
// Nothing when the datagram is not exactly 220 bytes, a length byte runs beyond its field
// or a text is not GBK.
std::optional<StationMessage> DecodeStationMessage(const QByteArray& datagram);

// Code lists of the messages and board refreshes: every code between two bars, run
// together ("|12||15|" for the tags 12 and 15).
QString BarList(const QStringList& codes);
QString BarList(const QString& code);  // codes are trimmed
// Whether the trimmed code stands between two bars in the list (letter case ignored), so
// that 12 is found in "|12|" but not in "|112|" or "|120|".
bool BarListHas(const QString& list, const QString& code);
