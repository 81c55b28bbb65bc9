/*
 * Keeps the list of operator rights and moves them between database columns and bool fields. The
 * macro lists OPERATOR_RIGHTS and OPERATOR_REPORT_RIGHT are expanded twice, into the Catalog
 * entries and into the name tests of Flag, so both cover the same rights. Columns and
 * EditorColumns are drawn from Catalog, and FromRecord walks Columns and sets each field through
 * Flag. The lists are built on first use and then shared by reference.
 */
#include "OperatorRights.h"
#include "LoginState.h"
#include <QSqlRecord>
#include <QVariant>

const QList<RightInfo>& OperatorRights::Catalog()
{
    static const QList<RightInfo> catalog = [] {
        QList<RightInfo> rights;
#define OPERATOR_RIGHT_INFO(name, group, box, caption, listCaption)                                  \
    rights.append({QStringLiteral(#name), QStringLiteral(group), QStringLiteral(#box), QStringLiteral(caption), \
                   QStringLiteral(listCaption).isEmpty() ? QStringLiteral(caption) : QStringLiteral(listCaption)});
        // The report right must be expanded last, because rights.last() below takes it out of the
        // columns the editor writes. An empty list caption falls back to the caption.
        OPERATOR_RIGHTS(OPERATOR_RIGHT_INFO)
        OPERATOR_REPORT_RIGHT(OPERATOR_RIGHT_INFO)
#undef OPERATOR_RIGHT_INFO
        rights.last().EditorWrites = false;
        return rights;
    }();
    return catalog;
}

const QStringList& OperatorRights::Columns()
{
    static const QStringList columns = [] {
        QStringList names;
        for (const RightInfo& right : Catalog()) names << right.Column;
        return names;
    }();
    return columns;
}

const QStringList& OperatorRights::EditorColumns()
{
    static const QStringList columns = [] {
        QStringList names;
        for (const RightInfo& right : Catalog())
            if (right.EditorWrites) names << right.Column;
        return names;
    }();
    return columns;
}

const QStringList& OperatorRights::Groups()
{
    static const QStringList groups{QStringLiteral("前台管理"),     QStringLiteral("查询报表"),
                                    QStringLiteral("基础资料设置"), QStringLiteral("系统设置"),
                                    QStringLiteral("会员管理"),     QStringLiteral("协议客户管理")};
    return groups;
}

// A column absent from the record or holding NULL leaves its right off. Flag cannot return null
// here, as the names come from the same macro lists.
OperatorRights OperatorRights::FromRecord(const QSqlRecord& record)
{
    OperatorRights rights;
    for (const QString& column : Columns()) {
        const int index = record.indexOf(column);
        const QVariant value = index < 0 ? QVariant() : record.value(index);
        *rights.Flag(column) = !value.isNull() && value.toInt() != 0;
    }
    return rights;
}

// Compares the exact name, case included, and gives nullptr for an unknown one. The pointer leads
// into this object and is valid only as long as it lives.
const bool* OperatorRights::Flag(const QString& column) const
{
#define OPERATOR_RIGHT_FLAG(name, group, box, caption, listCaption) \
    if (column == QLatin1String(#name)) return &name;
    OPERATOR_RIGHTS(OPERATOR_RIGHT_FLAG)
    OPERATOR_REPORT_RIGHT(OPERATOR_RIGHT_FLAG)
#undef OPERATOR_RIGHT_FLAG
    return nullptr;
}

bool* OperatorRights::Flag(const QString& column)
{
    // Casting const away is allowed because this overload runs on a non-const object.
    return const_cast<bool*>(std::as_const(*this).Flag(column));
}

// Both are defined where OperatorRights is complete, since unique_ptr needs the full type to
// create and delete it and LoginState.h only declares it.
HeldRights::HeldRights() : m_flags(std::make_unique<OperatorRights>()) {}
HeldRights::~HeldRights() = default;
