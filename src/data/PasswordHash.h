#pragma once
// Salted password hashes (Argon2id, libsodium's string format) for DB_USERS.
#include <QString>

// The longest password: the sign-on box and the users screen take the same, so
// what one stores the other signs on with.
constexpr int kPasswordMaxLength = 128;

// A fresh salted hash of `password` (about 100 ASCII characters; fits
// DB_USERS.DB_USER_PASSWORD). Throws AppError when hashing fails (out of memory).
QString hashPassword(const QString& password);

// True when `password` matches `stored`, a hash made by hashPassword().
bool verifyPassword(const QString& password, const QString& stored);

// True when `stored` has the form of a hash made by hashPassword() (as opposed
// to a password kept in the clear by an older database).
bool looksLikeHash(const QString& stored);
