/*
 * Reads a member card's number on one of four reader kinds and answers one text: a CardReadStatus
 * value on failure, or CardReadStatus::Read followed by the number. ReadMemberCard picks the
 * routine by kind, and each routine drives its own library through opening, detecting and reading
 * in that order. The overload that takes a SystemIni reads the settings on each call and picks
 * simulated or absent libraries from them, so no reader settings are kept between reads.
 */
#include "MemberCardReader.h"
#include "data/EventsWithinWork.h"
#include "SimulatedReaders.h"
#include "data/SystemIni.h"
#include "text/Gbk.h"
#include <QCoreApplication>
#include <QRegularExpression>

namespace {

constexpr int ContactCardNumberOffset = 32;
constexpr int ContactCardNumberLength = 15;
constexpr int FailureBeep = 100;
constexpr int SuccessBeep = 1;
constexpr int D3Beep = 10;
constexpr int D3UsbPort = 100;

QString readContactCard(const ReaderSettings& s, ContactCardLibrary& lib)
{
    lib.Close(0);
    const int handle = lib.Open(s.Port, s.Baud);
    if (handle <= 0) return CardReadStatus::PortFailed;
    // Once the port is open, each failure leaves through here, so the card is released and the
    // handle closed before the status goes back.
    const auto fail = [&](const QString& status) {
        lib.Beep(handle, FailureBeep);
        lib.ReleaseCard(handle);
        lib.Close(handle);
        return status;
    };
    if (!lib.CardPresent(handle)) return fail(CardReadStatus::NoCard);
    if (!lib.IsSle4442(handle)) return fail(CardReadStatus::WrongChip);
    const QByteArray code = SecurityCodeBytes(s.SecurityCode);
    // A setting that is not six hex digits gives an empty code and ends here as ForeignCard,
    // without being presented to the card.
    if (code.isEmpty() || !lib.PresentSecurityCode(handle, code)) return fail(CardReadStatus::ForeignCard);
    const std::optional<QByteArray> memory = lib.ReadMainMemory(handle, ContactCardNumberOffset, ContactCardNumberLength);
    if (!memory) return fail(CardReadStatus::ReadFailed);
    QByteArray stored = memory->left(ContactCardNumberLength);
    // A number shorter than the field ends at its first zero byte: 8001 followed by eleven zeros
    // is cut to four bytes before it is decoded.
    if (const qsizetype zero = stored.indexOf('\0'); zero >= 0) stored.truncate(zero);
    const std::optional<QString> number = FromGbkStrict(stored);
    if (!number) return fail(CardReadStatus::ReadFailed);
    lib.Beep(handle, SuccessBeep);
    lib.ReleaseCard(handle);
    lib.Close(handle);
    return CardReadStatus::Read + *number;
}

QString readLr800u(const ReaderSettings& s, Lr800uLibrary& lib)
{
    if (!lib.OpenPort(s.Port, s.Baud)) return CardReadStatus::PortFailed;
    if (!lib.RequestCard()) return CardReadStatus::NoCard;
    const std::optional<QByteArray> serial = lib.SelectCard();
    if (!serial) return CardReadStatus::WrongChip;
    return CardReadStatus::Read + HexSerialText(*serial);
}

QString readKrf35(const ReaderSettings& s, Krf35Library& lib)
{
    const int handle = lib.Open(s.Port, s.Baud);
    if (handle <= 0) return CardReadStatus::PortFailed;
    // The outcome is collected here so that one Close serves all three cases.
    QString result;
    if (!lib.Ready(handle))
        result = CardReadStatus::NoCard;
    else if (const std::optional<quint32> serial = lib.ReadSerial(handle))
        result = CardReadStatus::Read + SignedSerialText(*serial);
    else
        result = CardReadStatus::ReadFailed;
    lib.Close(handle);
    return result;
}

QString readD3(const ReaderSettings& s, D3Library& lib)
{
    const int handle = lib.Open(s.Port == UsbPortIndex ? D3UsbPort : s.Port, s.Baud);
    if (handle < 0) return CardReadStatus::PortFailed;
    // Stays ReadFailed when either the beep or the serial read fails; this routine has no separate
    // answer for a missing card.
    QString result = CardReadStatus::ReadFailed;
    if (lib.Beep(handle, D3Beep)) {
        // The window messages waiting are handled before the card is read; a change they start
        // must not join a transaction open meanwhile.
        {
            EventsWithinWork stretch;
            // Handlers that run here do so while the reader is still open, since Close comes only
            // at the end.
            QCoreApplication::processEvents();
        }
        if (const std::optional<quint32> serial = lib.ReadSerial(handle))
            result = CardReadStatus::Read + UnsignedSerialText(*serial);
    }
    lib.Reset(handle, D3Beep);
    if (handle > 0) lib.Close(handle);
    return result;
}

}  // namespace

ReaderSettings ReaderSettings::Read(const SystemIni& ini)
{
    ReaderSettings s;
    s.Port = ini.readInt(QStringLiteral("ICCOM"), 0, QStringLiteral("ICCOM"));
    s.Baud = ini.readInt(QStringLiteral("ICbaut"), 9600, QStringLiteral("ICbaut"));
    // Trimmed because SecurityCodeBytes refuses blanks around the digits.
    s.SecurityCode =
        ini.readString(QStringLiteral("ICCSC"), DefaultCardSecurityCode, QStringLiteral("ICCSC")).trimmed();
    s.Simulation = qEnvironmentVariable("QOL_CARD_SIM");
    // A non-empty environment variable wins; ICSIM is read only without one.
    if (s.Simulation.isEmpty()) s.Simulation = ini.readString(QStringLiteral("ICSIM"), QString(), QStringLiteral("ICSIM"));
    return s;
}

int ReaderKindSetting(const SystemIni& ini)
{
    // The default -1 matches no ReaderKind, so ReadMemberCard answers UnknownReader for it.
    return ini.readInt(QStringLiteral("ICLX"), -1, QStringLiteral("ICLX"));
}

bool ReaderIsSimulated(const ReaderSettings& settings)
{
    // Uses the same Parse as ReaderLibrariesFor, so a malformed description counts as no
    // simulation in both.
    return SimulatedCard::Parse(settings.Simulation).has_value();
}

CardReaderLibraries ReaderLibrariesFor(const ReaderSettings& settings)
{
    if (const std::optional<SimulatedCard> card = SimulatedCard::Parse(settings.Simulation))
        return SimulatedReaderLibraries(*card);
    return AbsentReaderLibraries();
}

QString ReadMemberCard(int kind, const ReaderSettings& settings, const CardReaderLibraries& libraries)
{
    // Only the library of the chosen kind is dereferenced, so that pointer must be set.
    switch (kind) {
    case int(ReaderKind::ContactSle4442): return readContactCard(settings, *libraries.Contact);
    case int(ReaderKind::Lr800u): return readLr800u(settings, *libraries.Lr800u);
    case int(ReaderKind::Krf35): return readKrf35(settings, *libraries.Krf35);
    case int(ReaderKind::D3): return readD3(settings, *libraries.D3);
    default: return CardReadStatus::UnknownReader;
    }
}

QString ReadMemberCard(int kind, const SystemIni& ini)
{
    const ReaderSettings settings = ReaderSettings::Read(ini);
    return ReadMemberCard(kind, settings, ReaderLibrariesFor(settings));
}

QByteArray SecurityCodeBytes(const QString& hex)
{
    static const QRegularExpression sixHexDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    // The whole text must match: 1A2B3C gives the bytes 1A 2B 3C, while 1A2B gives an empty array.
    if (!sixHexDigits.match(hex).hasMatch()) return {};
    return QByteArray::fromHex(hex.toLatin1());
}

QString HexSerialText(const QByteArray& serial)
{
    return QString::fromLatin1(serial.toHex().toUpper());
}

QString SignedSerialText(quint32 serial)
{
    // Serials from 2^31 up come out negative: 3283263748 becomes -1011703548.
    return QString::number(qint32(serial));
}

QString UnsignedSerialText(quint32 serial)
{
    return QString::number(serial);
}
