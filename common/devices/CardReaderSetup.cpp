/*
 * Loads and stores the card reader's kind, port and baud rate as three separate integers in the
 * ini object it was given.
 */
#include "CardReaderSetup.h"
#include "data/SystemIni.h"

int CardReaderSetup::CardReaderKind() const
{
    // The default is -1 because 0 is itself a reader kind.
    return m_ini.readInt(QStringLiteral("ICLX"), -1, QStringLiteral("ICLX"));
}

int CardReaderSetup::CardReaderPort() const
{
    return m_ini.readInt(QStringLiteral("ICCOM"), 0, QStringLiteral("ICCOM"));
}

int CardReaderSetup::CardReaderBaud() const
{
    return m_ini.readInt(QStringLiteral("ICbaut"), 9600, QStringLiteral("ICbaut"));
}

bool CardReaderSetup::SetCardReader(int kind, int port, int baud)
{
    m_ini.writeInt(QStringLiteral("ICLX"), kind, QStringLiteral("ICLX"));
    m_ini.writeInt(QStringLiteral("ICCOM"), port, QStringLiteral("ICCOM"));
    m_ini.writeInt(QStringLiteral("ICbaut"), baud, QStringLiteral("ICbaut"));
    // One answer covers all three values.
    return m_ini.flush();
}
