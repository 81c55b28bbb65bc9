#pragma once
#include "login/LoginState.h"
#include "settings/SettingsResult.h"
#include <QList>
#include <QString>
#include <optional>

class TFdm;

struct AddressNode {
    QString Code;  // pp_code
    QString Name;
    QString Parent;
};

// The address tree (PP_Addres) from which the staff dialog picks an address. The root
// "0000000000" is no row. Changes need the right ygsz.
class AddressService {
public:
    static inline const QString Root = QStringLiteral("0000000000");

    AddressService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    QList<AddressNode> Children(const QString& parent);
    // The names from the top level down to the node, joined without separator.
    QString PickedAddress(const QString& code);

    // New nodes are named "新地址"; the code is left in newCode once committed.
    SettingsResult AddChild(const QString& parent, QString* newCode = nullptr);
    SettingsResult AddSibling(const QString& code, QString* newCode = nullptr);
    // An empty name writes nothing.
    SettingsResult Rename(const QString& code, const QString& name);
    SettingsResult Delete(const QString& code);

private:
    std::optional<AddressNode> find(const QString& code);
    SettingsResult insertUnder(const QString& parent, QString* newCode);

    TFdm& m_fdm;
    const LoginState& m_who;
};
