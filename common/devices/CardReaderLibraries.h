#pragma once
#include <QByteArray>
#include <memory>
#include <optional>

// What the member-card reading needs of each kind of reader. The readers' own libraries
// are not part of this program; a backend per kind adapts one of them to these calls.

// Contact SLE4442 cards (reader kind 0).
class ContactCardLibrary {
public:
    virtual ~ContactCardLibrary() = default;
    virtual int Open(int port, int baud) = 0;  // handle, > 0 when opened
    virtual void Close(int handle) = 0;        // also called with 0 before opening
    virtual bool CardPresent(int handle) = 0;
    virtual bool IsSle4442(int handle) = 0;
    virtual bool PresentSecurityCode(int handle, const QByteArray& code) = 0;  // 3 bytes
    virtual std::optional<QByteArray> ReadMainMemory(int handle, int offset, int length) = 0;
    virtual void Beep(int handle, int duration) = 0;
    virtual void ReleaseCard(int handle) = 0;
};

// Contactless LR-800U (kind 1): the card's serial bytes in read order.
class Lr800uLibrary {
public:
    virtual ~Lr800uLibrary() = default;
    virtual bool OpenPort(int port, int baud) = 0;
    virtual bool RequestCard() = 0;                     // a card answered
    virtual std::optional<QByteArray> SelectCard() = 0;  // anticollision: one card's serial
};

// Contactless KRF-35 (kind 2) and D3 (kind 3): the serial number as a 32-bit value.
class Krf35Library {
public:
    virtual ~Krf35Library() = default;
    virtual int Open(int port, int baud) = 0;  // handle, > 0 when opened
    virtual bool Ready(int handle) = 0;
    virtual std::optional<quint32> ReadSerial(int handle) = 0;
    virtual void Close(int handle) = 0;
};

class D3Library {
public:
    virtual ~D3Library() = default;
    virtual int Open(int port, int baud) = 0;  // handle, >= 0 when opened
    virtual bool Beep(int handle, int duration) = 0;
    virtual std::optional<quint32> ReadSerial(int handle) = 0;
    virtual void Reset(int handle, int duration) = 0;
    virtual void Close(int handle) = 0;
};

// One backend per reader kind.
struct CardReaderLibraries {
    std::shared_ptr<ContactCardLibrary> Contact;
    std::shared_ptr<Lr800uLibrary> Lr800u;
    std::shared_ptr<Krf35Library> Krf35;
    std::shared_ptr<D3Library> D3;
};

// This machine has none of the readers' libraries: every kind answers that no reader opens.
CardReaderLibraries AbsentReaderLibraries();
