/*
 * Creates a new Firebird database and fills it: the DDL objects are committed first, then the seed
 * rows, then the first user with a hashed password. createDatabase checks its inputs, creates the
 * file, restricts a local file to its owner, and builds the schema on a uniquely named connection
 * with forced writes off. On any failure it closes that connection and drops the database, or
 * removes the local file. offerToCreateMissingDatabase asks first and then creates the database at
 * a local path.
 */
#include "CreateDatabase.h"

#include "Errors.h"
#include "PasswordHash.h"
#include "SchemaDdl.h"
#include "UiService.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace schema {

namespace {

// Numbers the connections, so each creation opens under its own name. Because the counter is
// atomic, two calls never get the same number.
QAtomicInt g_counter;

// Adds the first user in a transaction of its own. The area id is looked up by name inside the
// INSERT, so the area must already exist, which is why the seed rows come first.
void insertFirstUser(QSqlDatabase& db, const QString& userName, const QString& passwordHash)
{
    if (!db.transaction())
        throw DbError(db.lastError().text());
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO DB_USERS (DB_USER_NAME, DB_USER_PASSWORD, DB_USER_AREA_ID) "
                             "VALUES (?, ?, (SELECT AREA_ID FROM AREA WHERE AREA_NAME = 'ALL'))"));
    q.addBindValue(userName);
    q.addBindValue(passwordHash);
    // The error text is read before the rollback, so the message reported is the one from the
    // INSERT.
    if (!q.exec()) {
        const QString text = q.lastError().text();
        db.rollback();
        throw DbError(text);
    }
    if (!db.commit())
        throw DbError(db.lastError().text());
}

void buildSchema(QSqlDatabase& db)
{
    // Firebird applies DDL at commit: objects in one transaction, then the rows.
    QStringList ddl;
    QStringList rows;
    // Seed and Other objects go into rows; every other kind goes into ddl. Example: a table goes
    // to ddl, while its seed INSERT goes to rows.
    for (const DdlObject& o : freshSchema()) {
        if (o.kind == Kind::Seed || o.kind == Kind::Other)
            rows << o.sql;
        else
            ddl << o.sql;
    }
    fb::executeImmediateBatch(db, ddl);
    fb::executeImmediateBatch(db, rows);
}

} // namespace

void createDatabase(const fb::Location& where, const QString& userName, const QString& password)
{
    // The name is trimmed before it is checked and stored; the password is used exactly as given,
    // and is refused only when it is empty.
    const QString name = userName.trimmed();
    if (name.isEmpty())
        throw AppError(QStringLiteral("A user name is needed for the first user."));
    if (password.isEmpty())
        throw AppError(QStringLiteral("A password is needed for the first user."));
    if (where.path.trimmed().isEmpty())
        throw AppError(QStringLiteral("No database file name was given."));
    // The existence check is made only for a local file; for a server location the creation itself
    // decides.
    if (where.host.isEmpty() && QFileInfo::exists(where.path))
        throw AppError(QStringLiteral("The file %1 already exists; it was left as it is.")
                           .arg(QDir::toNativeSeparators(where.path)));

    // Hash first: a failure here leaves no file.
    const QString hash = hashPassword(password);
    fb::createDatabase(where);
    // The engine makes the file readable by its group: it holds every
    // programme's people and the users' password hashes, so it is the owner's only.
    if (where.host.isEmpty())
        QFile::setPermissions(where.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Example: the first call uses "wm_create_0" and the next uses "wm_create_1".
    const QString conn = QStringLiteral("wm_create_%1").arg(g_counter.fetchAndAddRelaxed(1));
    try {
        // Synchronous writes make the bulk DDL many times slower; the finished
        // database gets them back.
        fb::setForcedWrites(where, false);
        {
            // The handle is in its own scope, so it is released before fb::close removes the
            // connection.
            QSqlDatabase db = fb::open(conn, where);
            buildSchema(db);
            insertFirstUser(db, name, hash);
        }
        fb::close(conn);
        fb::setForcedWrites(where, true);
    } catch (...) {
        fb::close(conn);
        try {
            fb::dropDatabase(where);
        } catch (...) {
            if (where.host.isEmpty())
                QFile::remove(where.path);
        }
        throw;
    }
}

QString missingDatabaseQuestion(const QString& path, const QString& userName)
{
    return QStringLiteral("No database was found at %1. Create a new, empty database with %2 as its first user?")
        .arg(QDir::toNativeSeparators(path), userName);
}

bool offerToCreateMissingDatabase(const QString& path, const QString& userName, const QString& password)
{
    // On No nothing is created and no file is touched.
    if (!ui().confirmYesNo(missingDatabaseQuestion(path, userName), appTitle(), MsgIcon::Question))
        return false;
    // Only the path is set and the host is left empty, so the database is always created locally.
    fb::Location where;
    where.path = path;
    createDatabase(where, userName, password);
    return true;
}

} // namespace schema
