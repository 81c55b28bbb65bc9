#pragma once
#include <QString>

class QLineEdit;
class QWidget;
struct MemberHost;

// A field that takes only the given characters (a regular-expression class such as "0-9.-").
void AcceptOnly(QLineEdit* edit, const QString& characterClass);
// A read-only field showing a member's value.
QLineEdit* ShownField(QWidget* parent, const char* objectName);
// The card-number field masked with "*" unless the site shows card numbers (xtcs HYKH with
// Bitvalue false). Throws DbError.
void MaskCardNumberPerSite(MemberHost& host, QLineEdit* edit);
// Reads a card on the station's reader into the field. A failed read is told in the
// information box and answers false.
bool ReadCardInto(MemberHost& host, QLineEdit* edit);
