/*
 * Reads and writes the station's values through SystemIni. A getter and its setter must name the
 * same key, or the saved value is not found again. Each setter stores its value first and then
 * returns what flush() answers, so callers learn of a failed write from the result.
 */
#include "StationSettings.h"
#include "data/SystemIni.h"

namespace {
// Handed to readString as the default of both the station code and the area code.
const QString Default = QStringLiteral("0000");
}

QString StationSettings::StationCode() const
{
    return m_ini.readString(QStringLiteral("sydbm"), Default, QStringLiteral("sydbm"));
}

bool StationSettings::SetStationCode(const QString& code)
{
    m_ini.writeString(QStringLiteral("sydbm"), code, QStringLiteral("sydbm"));
    return m_ini.flush();
}

QString StationSettings::AreaCode() const
{
    return m_ini.readString(QStringLiteral("syqx"), Default, QStringLiteral("syqx"));
}

bool StationSettings::SetAreaCode(const QString& code)
{
    m_ini.writeString(QStringLiteral("syqx"), code, QStringLiteral("syqx"));
    return m_ini.flush();
}

QString StationSettings::InputMethod() const { return m_ini.readString(QStringLiteral("GXsrf")); }
bool StationSettings::AllChinese() const { return m_ini.readBool(QStringLiteral("GXclose"), false); }

bool StationSettings::SetInputMethod(const QString& name, bool allChinese)
{
    // Both values are stored before the single flush, so one answer covers the pair.
    m_ini.writeString(QStringLiteral("GXsrf"), name);
    m_ini.writeBool(QStringLiteral("GXclose"), allChinese);
    return m_ini.flush();
}

QString StationSettings::CheckoutPrinter() const
{
    return m_ini.readString(QStringLiteral("sydPrint"), QString(), QStringLiteral("sydPrint"));
}

bool StationSettings::SetCheckoutPrinter(const QString& name)
{
    m_ini.writeString(QStringLiteral("sydPrint"), name, QStringLiteral("sydPrint"));
    return m_ini.flush();
}
