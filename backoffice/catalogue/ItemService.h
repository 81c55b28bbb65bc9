#pragma once
#include "settings/SettingsResult.h"
#include "data/Fdm.h"
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct LoginState;

// A commission as its combo and amount field show it. Mode index 0 无 (stored as an empty
// text), 1 按固定金额 ("元"), 2 按比例提成 ("%").
struct CommissionInput {
    int Mode = 0;
    QString Amount;

    static const QStringList& Captions();
    static QString StoredMode(int mode);
    static int ModeOf(const QString& stored);
};

// A consumption item (or a package's own row) as the dialogs gather it: texts as typed,
// boxes by their column name.
struct ItemInput {
    QString Xmbm;
    QString xmmc;
    QString Xmdw;
    QString xmlb;  // kinid of a leaf category
    QString Xmjp;
    QString SalePrice = QStringLiteral("0.00");
    QString PurchasePrice = QStringLiteral("0.00");
    QString Cost = QStringLiteral("0.00");
    QString Stock = QStringLiteral("0");
    CommissionInput Technician;
    CommissionInput Waiter;
    QMap<QString, bool> Flags;

    bool Flag(const QString& column) const { return Flags.value(column, false); }
};

// One component of a package as the package dialog lists it.
struct PackageComponent {
    QString tpxmbm;
    QString tpxmmc;
    QString tpxmsl;  // quantity as text
};

// Items and packages (Xfxm, xmtp) for the operator of the login (right xmsz).
class ItemService {
public:
    ItemService(TFdm& fdm, const LoginState& login) : m_fdm(fdm), m_login(login) {}

    // The boxes of the item dialog and of the package dialog, by column.
    static const QStringList& ItemFlags();
    static const QStringList& PackageFlags();

    // Proposals: items "000000", packages "00000". Throws DbError.
    QString ProposeItemCode();
    QString ProposePackageCode();
    // The stored row; false when there is none. Throws DbError.
    bool Load(const QString& code, ItemInput& item);
    // Components of a package, newest first. Throws DbError.
    QList<PackageComponent> LoadPackageComponents(const QString& packageCode);

    // Saves a plain item; the log line is written with it ("操作成功！" on success).
    SettingsResult SaveItem(const ItemInput& item, bool adding);
    // Saves a package with its components (replacing the stored ones).
    SettingsResult SavePackage(const ItemInput& package, const QList<PackageComponent>& components, bool adding);
    // The refusal a picked component meets (quantity not above 0, already listed); ok to add.
    static SettingsResult CheckPick(const QList<PackageComponent>& listed, const QString& code, const QString& quantity);

    // A delete is refused while anything still books, prices or bills by the item; its own
    // components and discount entries go with it.
    SettingsResult CheckDelete(const QString& code);
    SettingsResult Delete(const QString& code);

    // The item list of the settings window: the branch of the category (none: all), hiding
    // the hidden items when asked, matching the search text in code, name or mnemonic.
    static QString ListSql(const SqlDialect& dialect, const QString& search, const QString& category, bool hideHidden,
                           SqlParams& params);

private:
    struct Values;
    SettingsResult Validate(const ItemInput& input, bool package, Values& values);

    TFdm& m_fdm;
    const LoginState& m_login;
};
