#pragma once
#include "data/Fdm.h"
#include "login/LoginState.h"
#include "settings/SettingsResult.h"
#include <QString>
#include <QStringList>

class TFdm;

// What an entry is set for: one item, or a category standing for all items of its subtree.
struct EntryTarget {
    QString Code;  // Xmbm of an item, kinid of a category
    bool IsCategory = false;
};

// Per-item discount entries (zkmx) of a level or scheme (right zksz). An item holds at most
// one entry per level or scheme: a save replaces the entries of the items it writes.
class DiscountEntryService {
public:
    DiscountEntryService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    // The items a target stands for: the item itself, or the items of the category and of
    // every category below it by their parent links. Throws DbError.
    QStringList ItemsOf(const EntryTarget& target);

    // A ratio entry ("折", 0 to 1 inclusive) for every item of the target.
    SettingsResult SaveRatio(const QString& head, const EntryTarget& target, const QString& ratioText);
    // A member price entry ("价", any amount) for every item of the target.
    SettingsResult SavePrice(const QString& head, const EntryTarget& target, const QString& priceText);
    // One entry by its zkmxcode.
    SettingsResult DeleteEntry(const QString& entryCode);
    // The head's entries of every item of the target.
    SettingsResult DeleteForTarget(const QString& head, const EntryTarget& target);

    // The statement of the entry grid: the kind's entries, of one head when given, narrowed
    // to a target's items when given.
    struct GridQuery {
        QString Sql;
        SqlParams Params;
    };
    GridQuery EntriesQuery(const QString& kind, const QString& head, const EntryTarget& target = {});

private:
    SettingsResult save(const QString& head, const EntryTarget& target, const QString& kindText, const QVariant& value);

    TFdm& m_fdm;
    const LoginState& m_who;
};
