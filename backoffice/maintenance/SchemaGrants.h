#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class TFdm;

// What other logins may do in a PostgreSQL schema: the rights given on the schema itself, on
// its tables, views and sequences (and their columns), and the default rights for what is made
// in it later. A restore puts a schema of its own making in the site's place; these carry the
// site's rights over to it, so that every login that used the site before can use it after.
struct SchemaGrant {
    QString statement;     // GRANT or ALTER DEFAULT PRIVILEGES, in schema public
    QString relation;      // the table, view or sequence it is on; empty for the schema and defaults
    QString column;        // the column of relation it is on, if any
    QString role;          // who holds it, for the message when it cannot be given again
    bool mayGive = true;   // false: a default of a role the current login is no member of
};

// The rights in schema public that roles other than the current login hold, its owner's
// included when another role owns it. Throws DbError.
QList<SchemaGrant> GrantsInPublic(TFdm& fdm);

// Gives them again in schema public, inside the open transaction. A right on an object the
// new schema lacks, or a default the current login may not set, is not given: it comes back as
// "role: object" for the message. Throws DbError.
QStringList GrantAgainInPublic(TFdm& fdm, const QList<SchemaGrant>& grants);
