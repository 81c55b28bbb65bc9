#pragma once
#include "devices/CardReaderSetup.h"
#include <QString>

class SystemIni;

// The station's own settings in System.ini: its cashier station, its area, its member-card
// reader, the input method of its edits and its checkout printer.
class StationSettings : public CardReaderSetup {
public:
    explicit StationSettings(SystemIni& ini) : CardReaderSetup(ini) {}

    // Every setter answers whether System.ini could be written.
    QString StationCode() const;
    bool SetStationCode(const QString& code);
    QString AreaCode() const;
    bool SetAreaCode(const QString& code);

    QString InputMethod() const;  // GXsrf1
    bool AllChinese() const;      // GXclose1
    bool SetInputMethod(const QString& name, bool allChinese);

    // sydPrint; empty when never chosen.
    QString CheckoutPrinter() const;
    bool SetCheckoutPrinter(const QString& name);

    // The text the settings windows show when System.ini could not be written.
    static QString SaveFailedText() { return QStringLiteral("保存失败！"); }
};
