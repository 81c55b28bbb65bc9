#pragma once
#include <QString>

// The outcome of a catalogue service. On a refusal or a failure nothing was written; message
// is the text for the operator, field the objectName of the control to focus (empty: none),
// error the database's own text (empty on a refusal).
struct CatalogueResult {
    bool ok = false;
    QString message;
    QString field;
    QString error;

    explicit operator bool() const { return ok; }
    static CatalogueResult Done(const QString& message = QString()) { return {true, message, {}, {}}; }
    static CatalogueResult Refused(const QString& message, const QString& field = QString())
    {
        return {false, message, field, {}};
    }
    static CatalogueResult Failed(const QString& error) { return {false, FailedText(), {}, error}; }

    static QString FailedText() { return QStringLiteral("操作失败！"); }
    static QString NoRowText() { return QStringLiteral("没有可操作的信息！"); }
    static QString NoRightText() { return QStringLiteral("您没有此项操作的权限！"); }
    static QString InUseText() { return QStringLiteral("已经被使用不能被删除！"); }
};
