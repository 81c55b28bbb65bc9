#pragma once
#include "settings/SettingsResult.h"
#include <QString>
#include <functional>

class TFdm;
struct LoginState;
struct OperatorRights;

// The record of a category node (a row of xmlb, or the in-memory root).
struct Tcpfl {
    QString kinid;
    QString kindname;
    int sign = 1;
    QString Remark;
    int leve = 0;
    QString SRemark;
    QString Parent;

    // The root of the tree: stands for the stored parent code "XMFL" and is never written.
    static Tcpfl Root();
    bool IsRoot() const { return kinid == RootCode(); }
    static QString RootCode() { return QStringLiteral("XFXMFL"); }
    static QString TopParent() { return QStringLiteral("XMFL"); }
};

// Which category operations a selected node offers: none at the root (depth 0), only a
// sub-category under a top-level category (depth 1), all four deeper; nothing without xmflsz.
struct CategoryOperations {
    bool AddSibling = false;
    bool AddChild = false;
    bool Rename = false;
    bool Remove = false;

    static CategoryOperations For(int depth, const OperatorRights& rights);
};

// Item categories (xmlb) for the operator of the login (right xmflsz).
class CategoryService {
public:
    CategoryService(TFdm& fdm, const LoginState& login) : m_fdm(fdm), m_login(login) {}

    // Adds "新类别" beside the selected category; added gets the stored record.
    SettingsResult AddSibling(const Tcpfl& selected, Tcpfl& added);
    // Adds "新类别" under the selected category (not under one that holds items).
    SettingsResult AddChild(const Tcpfl& selected, Tcpfl& added);
    // Renames the category and logs it; the record takes the new name.
    SettingsResult Rename(Tcpfl& category, const QString& newName);
    SettingsResult CheckDelete(const Tcpfl& category);
    // Deletes a category that has neither sub-categories nor items, and logs it.
    SettingsResult Delete(const Tcpfl& category);

private:
    SettingsResult Insert(Tcpfl& added, const QString& parentCode, const QString& suffix,
                           const std::function<void(Tcpfl&, const QString&)>& marks);
    // Whether the stored category is a top-level one (or the root): those are not changed.
    bool IsBuiltIn(const Tcpfl& category);

    TFdm& m_fdm;
    const LoginState& m_login;
};
