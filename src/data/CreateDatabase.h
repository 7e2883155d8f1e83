#pragma once
// Creating a fresh, empty database at the current schema version.
#include "Firebird.h"

#include <QString>

namespace schema {

// Creates a new database at `where` with every table, procedure, trigger and
// seed row, DB_VERSION = RequiredSchemaVersion, and one first user in the area
// "ALL" whose password is stored as a salted hash.
// Refuses an existing file, an empty user name and an empty password (AppError).
// On any failure nothing is left behind: a half-made database is dropped.
void createDatabase(const fb::Location& where, const QString& userName, const QString& password);

// Single-user sign-on when the database file is missing: asks
// "No database was found at <path>. Create a new, empty database with <user name>
// as its first user?" and, on Yes, creates it with that user and password.
// Returns true when the database was created, false when the user said No.
// Creation errors propagate.
bool offerToCreateMissingDatabase(const QString& path, const QString& userName, const QString& password);

// The question asked by offerToCreateMissingDatabase().
QString missingDatabaseQuestion(const QString& path, const QString& userName);

} // namespace schema
