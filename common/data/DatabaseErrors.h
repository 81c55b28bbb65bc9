#pragma once
#include "SqlDialect.h"
#include <QSqlError>
#include <QString>
#include <QStringView>

// What a failed statement means, and the operator's words for it.

// True when the server refused the statement to let another change on: worth running the whole
// transaction again.
bool IsVictimError(const QSqlError& error, DbKind kind);
// The operator's words when the database stayed busy.
inline constexpr QStringView DatabaseBusyText = u"数据库正忙，请稍后重试！";

// The operator's words while the link to the database server is down.
inline constexpr QStringView ConnectionLostText = u"数据库连接出错，请检查网络或数据库服务器！";
// The operator's words for a change whose COMMIT went out as the link was lost: found saved,
// found not saved, or not to be found out (the link stayed down).
inline constexpr QStringView SavedAfterLostLinkText = u"数据库连接中断，经核对：已保存。";
inline constexpr QStringView NotSavedAfterLostLinkText = u"数据库连接中断，经核对：未保存，请重试！";
inline constexpr QStringView MaybeSavedText = u"数据库连接中断，操作可能已经保存，请先核对后再决定是否重做！";
// Shown while the data module waits for the server to tell which of those it is.
inline constexpr QStringView CheckingLostCommitText = u"数据库连接中断，正在核对刚才的操作是否已经保存，请稍候……";
// True when the statement failed because the connection to the server failed or was ended.
bool IsConnectionError(const QSqlError& error, DbKind kind);

// The operator's words for a failed statement (the raw text goes to the log).
QString DatabaseErrorText(const QSqlError& error, DbKind kind);
