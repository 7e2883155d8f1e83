// The rights of the database's users and roles on what the upgrade makes: read
// from the catalogue when the update begins, granted with each object made.
#include "UpgradeNames.h"
#include "UpgradeSteps.h"

#include "Connection.h"
#include "Errors.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace upgrade {

using detail::up;

namespace {

// Doubles every inner quote and wraps the whole name: A"B becomes "A""B". A quoted name is
// case-sensitive, so callers pass it through up() first.
QString quoted(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// RDB$USER_PRIVILEGES.RDB$OBJECT_TYPE of the kinds the rights follow (views are relations too).
QString kindOfObjectType(int type)
{
    // loadRights' query selects only these four object types, so the empty default is not reached
    // from it.
    switch (type) {
    case 0:
        return QStringLiteral("TABLE");
    case 5:
        return QStringLiteral("PROCEDURE");
    case 7:
        return QStringLiteral("EXCEPTION");
    case 14:
        return QStringLiteral("GENERATOR");
    default:
        return {};
    }
}

QString rightName(QChar right)
{
    // Every letter other than S, I, U and D maps to REFERENCES; loadRights lets only S, I, U, D
    // and R into the lists this is used on.
    switch (right.unicode()) {
    case 'S':
        return QStringLiteral("SELECT");
    case 'I':
        return QStringLiteral("INSERT");
    case 'U':
        return QStringLiteral("UPDATE");
    case 'D':
        return QStringLiteral("DELETE");
    default:
        return QStringLiteral("REFERENCES");
    }
}

QString rightList(const QString& rights)
{
    // Keeps the order of the letters given: "SIU" becomes "SELECT, INSERT, UPDATE".
    QStringList names;
    for (const QChar r : rights)
        names << rightName(r);
    return names.join(QStringLiteral(", "));
}

} // namespace

// older_ is built from tables_, procedures_, generators_ and exceptions_ as they stand when this
// runs; anything listed there counts as older and, through grantsForCreate, gets no grants when
// made. ORDER BY 2, 1 lists users (8) before roles (13), each by name.
void Upgrader::loadRights()
{
    // Users (8) and roles (13) other than this one and the administrators, on
    // objects of the database's own; table rights count only when on the whole table.
    QSqlQuery q = runQuery(
        db_.db(),
        QStringLiteral(
            "SELECT TRIM(P.RDB$USER), P.RDB$USER_TYPE, P.RDB$OBJECT_TYPE, TRIM(P.RDB$RELATION_NAME),\n"
            "  P.RDB$PRIVILEGE, COALESCE(P.RDB$GRANT_OPTION, 0), IIF(P.RDB$FIELD_NAME IS NULL, 1, 0)\n"
            "FROM RDB$USER_PRIVILEGES P\n"
            "WHERE P.RDB$USER_TYPE IN (8, 13) AND P.RDB$USER NOT IN (CURRENT_USER, 'SYSDBA', 'RDB$ADMIN') "
            "AND (\n"
            "  P.RDB$OBJECT_TYPE = 0 AND EXISTS(SELECT 1 FROM RDB$RELATIONS X\n"
            "    WHERE X.RDB$RELATION_NAME = P.RDB$RELATION_NAME AND COALESCE(X.RDB$SYSTEM_FLAG, 0) = 0)\n"
            "  OR P.RDB$OBJECT_TYPE = 5 AND EXISTS(SELECT 1 FROM RDB$PROCEDURES X\n"
            "    WHERE X.RDB$PROCEDURE_NAME = P.RDB$RELATION_NAME AND X.RDB$PACKAGE_NAME IS NULL\n"
            "      AND COALESCE(X.RDB$SYSTEM_FLAG, 0) = 0)\n"
            "  OR P.RDB$OBJECT_TYPE = 7 AND EXISTS(SELECT 1 FROM RDB$EXCEPTIONS X\n"
            "    WHERE X.RDB$EXCEPTION_NAME = P.RDB$RELATION_NAME AND COALESCE(X.RDB$SYSTEM_FLAG, 0) = 0)\n"
            "  OR P.RDB$OBJECT_TYPE = 14 AND EXISTS(SELECT 1 FROM RDB$GENERATORS X\n"
            "    WHERE X.RDB$GENERATOR_NAME = P.RDB$RELATION_NAME AND COALESCE(X.RDB$SYSTEM_FLAG, 0) = 0))\n"
            "ORDER BY 2, 1"));
    // Maps a grantee clause to its place in grantees_, so each grantee appears once, in the order
    // first seen.
    QHash<QString, int> index;
    while (q.next()) {
        const QString name = q.value(0).toString();
        const bool role = q.value(1).toInt() == 13;
        // A role becomes ROLE "NAME"; PUBLIC stays bare; anyone else becomes USER "NAME". This
        // text is the grantee's key in index and held_.
        const QString to = role                              ? QStringLiteral("ROLE ") + quoted(name)
                           : name == QLatin1String("PUBLIC") ? QStringLiteral("PUBLIC")
                                                             : QStringLiteral("USER ") + quoted(name);
        if (!index.contains(to)) {
            index.insert(to, int(grantees_.size()));
            grantees_.append(Grantee{to, {}, {}});
        }
        Grantee& g = grantees_[index.value(to)];
        const QString kind = kindOfObjectType(q.value(2).toInt());
        // The key has the form KIND:OBJECT|grantee and is kept for every right, column rights
        // included, so grantWhereNoneHeld skips a grantee who holds any right at all on the
        // object.
        held_.insert(kind + QLatin1Char(':') + q.value(3).toString() + QLatin1Char('|') + to);
        const QString right = q.value(4).toString().trimmed();
        // Only whole-table rights, with a one-letter code among S, I, U, D and R, go into
        // tableRights; rows for procedures, exceptions and generators only mark held_.
        if (kind != QLatin1String("TABLE") || q.value(6).toInt() != 1 || right.size() != 1 ||
            !QStringLiteral("SIUDR").contains(right))
            continue;
        // tableRights is one set per grantee across all tables: SELECT held on any single table
        // becomes SELECT on every new table.
        if (!g.tableRights.contains(right))
            g.tableRights += right;
        // A right is put in withGrantOption when any of its rows carries the option.
        if (q.value(5).toInt() > 0 && !g.withGrantOption.contains(right))
            g.withGrantOption += right;
    }
    // In one order, whatever order they were granted in.
    for (Grantee& g : grantees_) {
        // Rebuilds the letters in the fixed order S, I, U, D, R: "UIS" becomes "SIU", so the
        // generated statements do not depend on the order of the grants.
        const auto ordered = [](const QString& rights) {
            QString out;
            for (const QChar r : QStringLiteral("SIUDR"))
                if (rights.contains(r))
                    out += r;
            return out;
        };
        g.tableRights = ordered(g.tableRights);
        g.withGrantOption = ordered(g.withGrantOption);
    }
    // Keys here have the form KIND:NAME, without a grantee, and are matched by grantsForCreate and
    // grantWhereNoneHeld.
    for (const QString& t : tables_)
        older_.insert(QStringLiteral("TABLE:") + t);
    for (const QString& p : procedures_)
        older_.insert(QStringLiteral("PROCEDURE:") + p);
    for (const QString& g : generators_)
        older_.insert(QStringLiteral("GENERATOR:") + g);
    for (const QString& e : exceptions_)
        older_.insert(QStringLiteral("EXCEPTION:") + e);
}

QStringList Upgrader::grantsOn(const QString& kind, const QString& name, bool whereNoneHeld) const
{
    QStringList out;
    for (const Grantee& g : grantees_) {
        // With whereNoneHeld, a grantee who already holds any right on this object gets nothing
        // more.
        if (whereNoneHeld && held_.contains(kind + QLatin1Char(':') + up(name) + QLatin1Char('|') + g.to))
            continue;
        if (kind == QLatin1String("TABLE")) {
            // Those held with the grant option are granted with it.
            QString plain = g.tableRights;
            for (const QChar r : g.withGrantOption)
                plain.remove(r);
            if (!plain.isEmpty())
                out << QStringLiteral("GRANT %1 ON %2 TO %3").arg(rightList(plain), quoted(up(name)), g.to);
            if (!g.withGrantOption.isEmpty())
                out << QStringLiteral("GRANT %1 ON %2 TO %3 WITH GRANT OPTION")
                           .arg(rightList(g.withGrantOption), quoted(up(name)), g.to);
            continue;
        }
        // Procedures and exceptions are granted to every grantee; a generator is granted only to
        // grantees holding INSERT on some table; other kinds get no statement.
        if (kind == QLatin1String("PROCEDURE"))
            out << QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO %2").arg(quoted(up(name)), g.to);
        else if (kind == QLatin1String("EXCEPTION"))
            out << QStringLiteral("GRANT USAGE ON EXCEPTION %1 TO %2").arg(quoted(up(name)), g.to);
        else if (kind == QLatin1String("GENERATOR") && g.tableRights.contains(QLatin1Char('I')))
            out << QStringLiteral("GRANT USAGE ON GENERATOR %1 TO %2").arg(quoted(up(name)), g.to);
    }
    return out;
}

QStringList Upgrader::grantsForCreate(const QString& sql) const
{
    // With no grantees the regular expression is not even tried.
    if (grantees_.isEmpty())
        return {};
    // Matches CREATE, CREATE OR ALTER and RECREATE of six kinds with an unquoted name. Triggers,
    // indexes, ALTER statements and quoted names get no grants from here.
    static const QRegularExpression create(QStringLiteral("^\\s*(?:CREATE(?:\\s+OR\\s+ALTER)?|RECREATE)\\s+("
                                                          "TABLE|VIEW|PROCEDURE|GENERATOR|SEQUENCE|EXCEPTION)"
                                                          "\\s+([A-Za-z0-9_$]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = create.match(sql);
    if (!m.hasMatch())
        return {};
    // Views are kept under TABLE and sequences under GENERATOR, matching the kinds that the rights
    // are read under.
    QString kind = up(m.captured(1));
    if (kind == QLatin1String("VIEW"))
        kind = QStringLiteral("TABLE");
    else if (kind == QLatin1String("SEQUENCE"))
        kind = QStringLiteral("GENERATOR");
    const QString name = up(m.captured(2));
    // An object the database had before the update keeps the rights it has, so a CREATE OR ALTER
    // of an existing procedure adds none.
    if (older_.contains(kind + QLatin1Char(':') + name))
        return {};
    return grantsOn(kind, name, false);
}

// The statement comes first so the object exists before its grants run.
QStringList Upgrader::withGrants(const Pending& p) const { return QStringList{p.sql} + p.grants; }

void Upgrader::grantWhereNoneHeld(const QString& kind, const QString& name)
{
    // What the update makes is granted as it is made.
    if (!older_.contains(kind + QLatin1Char(':') + up(name)))
        return;
    // Runs each grant at once through exec.
    for (const QString& sql : grantsOn(kind, name, true))
        exec(sql);
}

} // namespace upgrade
