#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

class TFdm;

// Seeds a test site a row at a time: the columns a test cares about, named beside their values,
// and the usual values for the rest. Calls chain; each throws DbError as TFdm::Run does.
class SiteBuilder {
public:
    using Columns = std::initializer_list<std::pair<const char*, QVariant>>;
    using ColumnList = QList<std::pair<const char*, QVariant>>;

    explicit SiteBuilder(TFdm& fdm) : m_fdm(fdm) {}

    // One row of any table.
    SiteBuilder& Row(const char* table, Columns columns);
    SiteBuilder& Row(const char* table, const ColumnList& columns);
    // A hand tag, free ("空闲") and its own group.
    SiteBuilder& FreeTag(const QString& code, const QString& kind = QStringLiteral("男宾手牌"),
                         const QString& area = QStringLiteral("01"));
    // A hand tag issued ("占用") into the group of the main tag.
    SiteBuilder& IssuedTag(const QString& code, const QString& mainTag, const QString& kind = QStringLiteral("男宾手牌"),
                           const QString& area = QStringLiteral("01"));
    // A staff member (ygzl); an empty title or name is left unset.
    SiteBuilder& Staff(const QString& number, const QString& title = QString(), const QString& name = QString());

private:
    SiteBuilder& tag(const QString& code, const QString& mainTag, const QString& kind, const QString& area, int status);
    TFdm& m_fdm;
};
