#pragma once
#include "CardReadResult.h"
#include "CardReaderLibraries.h"
#include <QString>

class SystemIni;

// The reader kinds a station can set (System.ini ICLX); any other value has no reader.
enum class ReaderKind { ContactSle4442 = 0, Lr800u = 1, Krf35 = 2, D3 = 3 };

// The contact cards' security code unless the station sets another one.
inline const QString DefaultCardSecurityCode = QStringLiteral("FFFFFF");
// The port index that means USB; the D3 library wants 100 for it.
constexpr int UsbPortIndex = 8;

// The station's reader settings in System.ini; every section holds one key of its own name.
struct ReaderSettings {
    int Port = 0;     // ICCOM: 0..7 = COM1..COM8, 8 = USB
    int Baud = 9600;  // ICbaut
    QString SecurityCode = DefaultCardSecurityCode;  // ICCSC: 6 hex digits, same for all of the site's cards
    QString Simulation;  // ICSIM, or the environment's QOL_CARD_SIM: a SimulatedCard description

    static ReaderSettings Read(const SystemIni& ini);
};

// Whether the settings describe a simulated reader (which then answers every read).
bool ReaderIsSimulated(const ReaderSettings& settings);
// What the main window's status pane says while the simulated reader is on.
inline const QString SimulatedReaderText = QStringLiteral("模拟读卡器已开启，读到的不是真实会员卡");

// ICLX, read right before each call so that a change in the reader window takes effect.
int ReaderKindSetting(const SystemIni& ini);
// The libraries the settings name: the simulated reader when one is described, otherwise
// the backends of this machine (which has none of the readers).
CardReaderLibraries ReaderLibrariesFor(const ReaderSettings& settings);

// Reads a member card on the reader of the given kind. Always answers a CardReadResult.
QString ReadMemberCard(int kind, const ReaderSettings& settings, const CardReaderLibraries& libraries);
// The same with the station's settings and libraries.
QString ReadMemberCard(int kind, const SystemIni& ini);

// The 3 bytes of a security code of 6 hex digits; empty when the text is not one.
QByteArray SecurityCodeBytes(const QString& hex);
// How the kinds write a serial number: LR-800U as two upper-case hex digits per byte in
// read order, KRF-35 as a signed and D3 as an unsigned 32-bit decimal number.
QString HexSerialText(const QByteArray& serial);
QString SignedSerialText(quint32 serial);
QString UnsignedSerialText(quint32 serial);
