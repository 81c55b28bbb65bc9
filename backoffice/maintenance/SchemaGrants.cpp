/*
 * Reads who holds which rights in PostgreSQL's schema public and turns them into ready statements
 * that can be run later. GrantsInPublic has to run while the old schema is still public;
 * GrantAgainInPublic runs the statements once the new one has that name, and checks first that the
 * relation or column exists there. The list of SchemaGrant is all that passes between them: the
 * statement to run, and the relation, column and role for checks and messages.
 */
#include "SchemaGrants.h"
#include "data/Fdm.h"

namespace {
// Every role's rights but the current login's own: it makes the new schema and owns all in it.
const QString NotTheCurrentLogin = QStringLiteral(" AND a.grantee <> (SELECT oid FROM pg_roles WHERE rolname = current_user)");

// aclexplode gives PUBLIC as grantee 0, which no row of pg_roles matches, so the LEFT JOIN leaves
// the role null. PUBLIC is a keyword here and must stay unquoted; quoted, it would be taken for a
// role's name.
QString granteeOf(const QVariant& role, const SqlDialect& d)
{
    return role.isNull() ? QStringLiteral("PUBLIC") : d.quotedName(role.toString());
}

QString withGrantOption(const QVariant& grantable)
{
    return grantable.toBool() ? QStringLiteral(" WITH GRANT OPTION") : QString();
}

QString roleOf(const QVariant& role) { return role.isNull() ? QStringLiteral("PUBLIC") : role.toString(); }

// What pg_default_acl's object types are called in ALTER DEFAULT PRIVILEGES.
QString defaultObjects(const QString& type)
{
    if (type == u"r") return QStringLiteral("TABLES");
    if (type == u"S") return QStringLiteral("SEQUENCES");
    if (type == u"f") return QStringLiteral("FUNCTIONS");
    if (type == u"T") return QStringLiteral("TYPES");
    return {};
}

bool relationIsThere(TFdm& fdm, const SchemaGrant& g)
{
    if (g.relation.isEmpty()) return true;
    if (g.column.isEmpty())
        return fdm.Scalar(QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                         "WHERE n.nspname = 'public' AND c.relname = ?"),
                          {g.relation})
            .isValid();
    // A dropped column keeps its row in pg_attribute, hence the attisdropped test.
    return fdm.Scalar(QStringLiteral("SELECT 1 FROM pg_attribute t JOIN pg_class c ON c.oid = t.attrelid "
                                     "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public' "
                                     "AND c.relname = ? AND t.attname = ? AND NOT t.attisdropped"),
                      {g.relation, g.column})
        .isValid();
}
}  // namespace

QList<SchemaGrant> GrantsInPublic(TFdm& fdm)
{
    const SqlDialect& d = fdm.Dialect();
    QList<SchemaGrant> grants;
    // A null nspacl means the built-in rights, not none; acldefault spells them out, so that
    // aclexplode has rows to give.
    QSqlQuery schema = fdm.Run(QStringLiteral(
        "SELECT a.privilege_type, r.rolname, a.is_grantable FROM pg_namespace n "
        "CROSS JOIN LATERAL aclexplode(COALESCE(n.nspacl, acldefault('n', n.nspowner))) a "
        "LEFT JOIN pg_roles r ON r.oid = a.grantee WHERE n.nspname = 'public'") + NotTheCurrentLogin);
    while (schema.next())
        grants << SchemaGrant{QStringLiteral("GRANT %1 ON SCHEMA public TO %2%3")
                                  .arg(schema.value(0).toString(), granteeOf(schema.value(1), d), withGrantOption(schema.value(2))),
                              {}, {}, roleOf(schema.value(1))};
    // Without a list of its own a relation's rights are its owner's, who may be another login.
    QSqlQuery relations = fdm.Run(QStringLiteral(
        "SELECT c.relname, c.relkind = 'S', string_agg(a.privilege_type, ', '), r.rolname, a.is_grantable FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace CROSS JOIN LATERAL aclexplode(COALESCE(c.relacl, "
        "acldefault(CASE WHEN c.relkind = 'S' THEN 's' ELSE 'r' END::\"char\", c.relowner))) a "
        "LEFT JOIN pg_roles r ON r.oid = a.grantee "
        "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p', 'v', 'm', 'f', 'S')") + NotTheCurrentLogin +
        QStringLiteral(" GROUP BY c.relname, c.relkind, r.rolname, a.is_grantable"));
    // Rights are grouped by relation, role and grant option, so one statement can carry several:
    // SELECT and INSERT held by one role on one table become a single GRANT SELECT, INSERT. Rights
    // held with grant option make a second statement, as WITH GRANT OPTION covers its whole list.
    while (relations.next()) {
        const QString relation = relations.value(0).toString();
        grants << SchemaGrant{QStringLiteral("GRANT %1 ON %2 public.%3 TO %4%5")
                                  .arg(relations.value(2).toString(),
                                       relations.value(1).toBool() ? QStringLiteral("SEQUENCE") : QStringLiteral("TABLE"),
                                       d.quotedName(relation), granteeOf(relations.value(3), d), withGrantOption(relations.value(4))),
                              relation, {}, roleOf(relations.value(3))};
    }
    // A null attacl means the column has no rights of its own, so unlike a relation it needs no
    // acldefault. System columns have an attnum below 1 and are passed over.
    QSqlQuery columns = fdm.Run(QStringLiteral(
        "SELECT c.relname, t.attname, a.privilege_type, r.rolname, a.is_grantable FROM pg_attribute t "
        "JOIN pg_class c ON c.oid = t.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
        "CROSS JOIN LATERAL aclexplode(t.attacl) a LEFT JOIN pg_roles r ON r.oid = a.grantee "
        "WHERE n.nspname = 'public' AND t.attacl IS NOT NULL AND t.attnum > 0 AND NOT t.attisdropped") + NotTheCurrentLogin);
    while (columns.next()) {
        const QString relation = columns.value(0).toString(), column = columns.value(1).toString();
        grants << SchemaGrant{QStringLiteral("GRANT %1 (%2) ON TABLE public.%3 TO %4%5")
                                  .arg(columns.value(2).toString(), d.quotedName(column), d.quotedName(relation),
                                       granteeOf(columns.value(3), d), withGrantOption(columns.value(4))),
                              relation, column, roleOf(columns.value(3))};
    }
    // The filter on the current login is left off here: a default applies to objects that another
    // role may make later, which this login would not own.
    QSqlQuery defaults = fdm.Run(QStringLiteral(
        "SELECT pg_get_userbyid(da.defaclrole), da.defaclobjtype::text, a.privilege_type, r.rolname, a.is_grantable, "
        "pg_has_role(da.defaclrole, 'MEMBER') FROM pg_default_acl da JOIN pg_namespace n ON n.oid = da.defaclnamespace "
        "CROSS JOIN LATERAL aclexplode(da.defaclacl) a LEFT JOIN pg_roles r ON r.oid = a.grantee WHERE n.nspname = 'public'"));
    while (defaults.next()) {
        const QString objects = defaultObjects(defaults.value(1).toString());
        if (objects.isEmpty()) continue;
        SchemaGrant g{QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA public GRANT %2 ON %3 TO %4%5")
                          .arg(d.quotedName(defaults.value(0).toString()), defaults.value(2).toString(), objects,
                               granteeOf(defaults.value(3), d), withGrantOption(defaults.value(4))),
                      {}, {}, roleOf(defaults.value(3))};
        // Only a member of the role can alter its defaults; for others the entry is kept just to
        // be reported.
        g.mayGive = defaults.value(5).toBool();
        grants << g;
    }
    return grants;
}

QStringList GrantAgainInPublic(TFdm& fdm, const QList<SchemaGrant>& grants)
{
    QStringList notGiven;
    for (const SchemaGrant& g : grants) {
        // Tested before running, because in PostgreSQL one failed statement spoils the whole
        // transaction and the later grants would fail with it.
        if (g.mayGive && relationIsThere(fdm, g)) {
            fdm.Run(g.statement);
            continue;
        }
        // Only a default gets here without a relation: a grant on the schema has mayGive true and
        // passes the check above.
        const QString on = g.relation.isEmpty() ? QStringLiteral("新建对象的默认权限")
                                                : g.column.isEmpty() ? g.relation : g.relation + u'.' + g.column;
        const QString what = g.role + QStringLiteral("：") + on;
        // Several rights on one object give the same text, such as SELECT and INSERT defaults for
        // one role, and are named once.
        if (!notGiven.contains(what)) notGiven << what;
    }
    return notGiven;
}
