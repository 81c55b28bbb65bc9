/*
 * Turns passwords into self-describing hash strings and checks typed text against them. The salt
 * and cost travel inside the string, so verifying needs nothing else stored. Functions that call
 * into libsodium run ensureSodium first; IsPasswordHash only compares prefix and length, so it
 * does not.
 */
#include "data/PasswordHash.h"
#include "data/DbError.h"
#include <sodium.h>

namespace {
// Argon2id with two passes over 19 MiB: the least cost recommended for password storage
// (OWASP), about 40 ms, so that logins and the creation of a database stay quick.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = 19u * 1024u * 1024u;

void ensureSodium()
{
    // The static runs sodium_init once, even with threads racing; a library already initialised
    // gives 1, so only a negative result is failure.
    static const int ready = sodium_init();
    if (ready < 0) throw DbError(QStringLiteral("密码模块初始化失败！"));
}
}  // namespace

QString HashPassword(const QString& plain)
{
    ensureSodium();
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          kOpsLimit, kMemLimit) != 0)
        throw DbError(QStringLiteral("密码加密失败：内存不足！"));
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored)
{
    const QString text = stored.trimmed();
    return text.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)) && text.size() < crypto_pwhash_STRBYTES;
}

bool IsOwnPasswordHash(const QString& stored)
{
    if (!IsPasswordHash(stored)) return false;
    ensureSodium();
    const QByteArray hash = stored.trimmed().toLatin1();
    // Zero means the same cost; 1 (another cost) and -1 (unreadable) both come out as false.
    return crypto_pwhash_str_needs_rehash(hash.constData(), kOpsLimit, kMemLimit) == 0;
}

bool VerifyPassword(const QString& plain, const QString& stored)
{
    ensureSodium();
    const QByteArray hash = stored.trimmed().toLatin1();
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray utf8 = plain.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

bool OperatorPasswordMatches(const QString& typed, const QString& stored)
{
    const QString plain = typed.trimmed();
    // Without this branch a blank stored value would refuse even a blank entry, since
    // VerifyPassword rejects an empty hash.
    if (stored.trimmed().isEmpty()) return plain.isEmpty();
    return VerifyPassword(plain, stored.trimmed());
}
