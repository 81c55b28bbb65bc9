#pragma once

class SystemIni;

// The station's member-card reader as the reader settings window keeps it in System.ini.
class CardReaderSetup {
public:
    explicit CardReaderSetup(SystemIni& ini) : m_ini(ini) {}

    int CardReaderKind() const;  // ICLX: 0 contact 4442, 1 LR-800U, 2 KRF-35, 3 D3; -1 none chosen
    int CardReaderPort() const;  // ICCOM: 0-7 COM1-COM8, 8 USB
    int CardReaderBaud() const;  // ICbaut
    // Answers whether System.ini could be written.
    bool SetCardReader(int kind, int port, int baud);

protected:
    SystemIni& m_ini;
};
