#pragma once
#include <QString>

// The catalogue windows' own words for a refusal.
namespace CatalogueText {
inline const QString NoRow = QStringLiteral("没有可操作的信息！");
inline const QString NoRight = QStringLiteral("您没有此项操作的权限！");
inline const QString InUse = QStringLiteral("已经被使用不能被删除！");
}  // namespace CatalogueText
