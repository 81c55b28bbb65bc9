#pragma once
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <optional>

class TFdm;

// What the order window reads to show a tag's lines and the catalogue. Each throws DbError.

// Every tag of the tag's group, the tag itself included.
QStringList GroupTagsOf(TFdm& fdm, const QString& tag);
// Every column of the tag's lines (TLbxf), in booking order.
QSqlQuery LinesOfTag(TFdm& fdm, const QString& tag);
// The item code of the line, empty for an unknown line.
QString ItemOfLine(TFdm& fdm, const QString& lineId);
// The tag's state (Sph.Deskstatus, an empty state read as 0); none for an unknown tag.
std::optional<int> TagState(TFdm& fdm, const QString& tag);
