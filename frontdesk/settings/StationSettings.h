#pragma once
#include <QString>

class SystemIni;

// The station's own settings in System.ini: its cashier station, its area, its member-card
// reader, the input method of its edits and its checkout printer.
class StationSettings {
public:
    explicit StationSettings(SystemIni& ini) : m_ini(ini) {}

    // Every setter answers whether System.ini could be written.
    QString StationCode() const;
    bool SetStationCode(const QString& code);
    QString AreaCode() const;
    bool SetAreaCode(const QString& code);

    int CardReaderKind() const;  // ICLX: 0 contact 4442, 1 LR-800U, 2 KRF-35, 3 D3; -1 none chosen
    int CardReaderPort() const;  // ICCOM: 0-7 COM1-COM8, 8 USB
    int CardReaderBaud() const;  // ICbaut
    bool SetCardReader(int kind, int port, int baud);

    QString InputMethod() const;  // GXsrf1
    bool AllChinese() const;      // GXclose1
    bool SetInputMethod(const QString& name, bool allChinese);

    // sydPrint; empty when never chosen.
    QString CheckoutPrinter() const;
    bool SetCheckoutPrinter(const QString& name);

    // The text the settings windows show when System.ini could not be written.
    static QString SaveFailedText() { return QStringLiteral("保存失败！"); }

private:
    SystemIni& m_ini;
};
