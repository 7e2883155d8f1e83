/*
 * Hashes and checks passwords in libsodium's crypto_pwhash string form. hashPassword returns the
 * library's self-describing text at the interactive cost limits. verifyPassword accepts only
 * stored values that looksLikeHash passes. Hashing and verifying first start the library through
 * ensureSodium, which throws AppError when it cannot.
 */
#include "PasswordHash.h"

#include "Errors.h"

#include <QByteArray>
#include <sodium.h>

namespace {

void ensureSodium()
{
    // sodium_init() is safe to call more than once; it only has to run before use.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw AppError(QStringLiteral("The password library could not be started"));
}

} // namespace

QString hashPassword(const QString& password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw AppError(QStringLiteral("The password could not be hashed"));
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& password, const QString& stored)
{
    // A stored value without the pwhash prefix, or too long for the library's buffer, is refused
    // without calling the library.
    if (!looksLikeHash(stored))
        return false;
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    const QByteArray hash = stored.trimmed().toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) == 0;
}

bool looksLikeHash(const QString& stored)
{
    return stored.trimmed().startsWith(QLatin1String(crypto_pwhash_STRPREFIX)) &&
           stored.trimmed().size() < crypto_pwhash_STRBYTES;
}
