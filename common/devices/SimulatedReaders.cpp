/*
 * Parses the text that describes a simulated card and offers that card through the four reader
 * library interfaces. SimulatedReaderLibraries gives each reader class its own copy, so later
 * changes to the caller's object do not reach them. The classes answer from the card's flags and
 * data without touching hardware, using the return values that the read routines in
 * MemberCardReader.cpp take as success or failure.
 */
#include "SimulatedReaders.h"
#include "MemberCardReader.h"
#include "text/Gbk.h"
#include <QStringList>
#include <QtEndian>

std::optional<SimulatedCard> SimulatedCard::Parse(const QString& description)
{
    // Empty parts are skipped, so a trailing semicolon is accepted; a part of blanks alone has an
    // empty key and makes the whole description malformed.
    const QStringList items = description.split(u';', Qt::SkipEmptyParts);
    if (items.isEmpty()) return std::nullopt;
    SimulatedCard card;
    for (const QString& raw : items) {
        const QString item = raw.trimmed();
        const QString key = item.section(u'=', 0, 0).trimmed().toLower();
        // Everything after the first equals sign belongs to the value, so text=a=b gives a=b.
        const QString value = item.section(u'=', 1).trimmed();
        if (key == u"uid") {
            card.Uid = QByteArray::fromHex(value.toLatin1());
            // fromHex skips characters that are not hex digits and accepts odd lengths, so the
            // bytes are turned back and compared: 123 becomes 0123 and is refused.
            if (card.Uid.isEmpty() || card.Uid.toHex().compare(value.toLatin1(), Qt::CaseInsensitive) != 0)
                return std::nullopt;
        } else if (key == u"text") {
            card.Text = value;
        } else if (key == u"code") {
            card.SecurityCode = SecurityCodeBytes(value);
            if (card.SecurityCode.isEmpty()) return std::nullopt;
        } else if (key == u"noreader") {
            // For this and the other switches only the key counts; a value after it is ignored.
            card.ReaderPresent = false;
        } else if (key == u"nocard") {
            card.CardPresent = false;
        } else if (key == u"otherchip") {
            card.RightChip = false;
        } else if (key == u"readerror") {
            card.ReadError = true;
        } else {
            return std::nullopt;
        }
    }
    return card;
}

namespace {

constexpr int SimulatedHandle = 1;

// The serial number the 32-bit libraries hand back: the first four serial bytes as a
// little-endian number.
quint32 serialNumber(const QByteArray& uid)
{
    // A short serial is padded with zeros because four bytes are read below: 04 gives 4, and
    // 01020304 gives 0x04030201, which is 67305985.
    QByteArray four = uid.left(4);
    four.append(4 - four.size(), '\0');
    return qFromLittleEndian<quint32>(four.constData());
}

class SimulatedContact : public ContactCardLibrary {
public:
    explicit SimulatedContact(SimulatedCard card) : m_card(std::move(card)) {}
    int Open(int, int) override { return m_card.ReaderPresent ? SimulatedHandle : 0; }
    void Close(int) override {}
    bool CardPresent(int) override { return m_card.CardPresent; }
    bool IsSle4442(int) override { return m_card.RightChip; }
    bool PresentSecurityCode(int, const QByteArray& code) override
    {
        const QByteArray accepted =
            m_card.SecurityCode.isEmpty() ? SecurityCodeBytes(DefaultCardSecurityCode) : m_card.SecurityCode;
        return code == accepted;
    }
    std::optional<QByteArray> ReadMainMemory(int, int, int length) override
    {
        if (m_card.ReadError) return std::nullopt;
        // The GBK bytes are cut to the requested length and then padded with zeros up to it;
        // readContactCard finds the end of a short number by the first zero.
        QByteArray bytes = ToGbkCut(m_card.Text, length);
        bytes.append(length - bytes.size(), '\0');
        return bytes;
    }
    void Beep(int, int) override {}
    void ReleaseCard(int) override {}

private:
    SimulatedCard m_card;
};

class SimulatedLr800u : public Lr800uLibrary {
public:
    explicit SimulatedLr800u(SimulatedCard card) : m_card(std::move(card)) {}
    bool OpenPort(int, int) override { return m_card.ReaderPresent; }
    bool RequestCard() override { return m_card.CardPresent; }
    std::optional<QByteArray> SelectCard() override
    {
        if (!m_card.RightChip) return std::nullopt;
        return m_card.Uid;
    }

private:
    SimulatedCard m_card;
};

class SimulatedKrf35 : public Krf35Library {
public:
    explicit SimulatedKrf35(SimulatedCard card) : m_card(std::move(card)) {}
    int Open(int, int) override { return m_card.ReaderPresent ? SimulatedHandle : 0; }
    // Ready even without a card: a nocard description fails in ReadSerial instead, and readKrf35
    // answers ReadFailed.
    bool Ready(int) override { return true; }
    std::optional<quint32> ReadSerial(int) override
    {
        if (!m_card.CardPresent || m_card.ReadError) return std::nullopt;
        return serialNumber(m_card.Uid);
    }
    void Close(int) override {}

private:
    SimulatedCard m_card;
};

class SimulatedD3 : public D3Library {
public:
    explicit SimulatedD3(SimulatedCard card) : m_card(std::move(card)) {}
    // readD3 takes only a negative handle as failure, so this is -1 where the contact and KRF-35
    // classes use 0.
    int Open(int, int) override { return m_card.ReaderPresent ? SimulatedHandle : -1; }
    bool Beep(int, int) override { return true; }
    std::optional<quint32> ReadSerial(int) override
    {
        if (!m_card.CardPresent || m_card.ReadError) return std::nullopt;
        return serialNumber(m_card.Uid);
    }
    void Reset(int, int) override {}
    void Close(int) override {}

private:
    SimulatedCard m_card;
};

}  // namespace

CardReaderLibraries SimulatedReaderLibraries(const SimulatedCard& card)
{
    return {std::make_shared<SimulatedContact>(card), std::make_shared<SimulatedLr800u>(card),
            std::make_shared<SimulatedKrf35>(card), std::make_shared<SimulatedD3>(card)};
}
