#pragma once
#include "CardReaderLibraries.h"
#include <QString>

// A reader that is not there: it behaves, for every reader kind, as if a card described by
// a setting lay on it. Demos and tests use it on machines without readers.
//
// The description is a ";"-separated list, for example "uid=04A1B2C3;text=8001":
//   uid=HEX       the card's serial bytes (contactless kinds; default 01020304)
//   text=TEXT     the card number stored on a contact card (default empty)
//   code=HEX6     the security code the contact card accepts (default: the site's default)
//   noreader      the reader does not open
//   nocard        no card lies on the reader
//   otherchip     the card is not an SLE4442, or no single card can be selected
//   readerror     reading the card fails
struct SimulatedCard {
    bool ReaderPresent = true;
    bool CardPresent = true;
    bool RightChip = true;
    bool ReadError = false;
    QByteArray Uid = QByteArray::fromHex("01020304");
    QString Text;
    QByteArray SecurityCode;  // empty: the site's default code

    // Nothing for an empty or malformed description.
    static std::optional<SimulatedCard> Parse(const QString& description);
};

CardReaderLibraries SimulatedReaderLibraries(const SimulatedCard& card);
