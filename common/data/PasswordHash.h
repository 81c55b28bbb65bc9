#pragma once
#include <QString>

// Operator passwords are kept as salted hashes (Argon2id via libsodium), never in the clear.
// The text is hashed as given: trimming is the caller's rule.
QString HashPassword(const QString& plain);
// Whether the stored text is a hash made by HashPassword (and not a password in the clear).
bool IsPasswordHash(const QString& stored);
// Whether the stored text is a hash of exactly HashPassword's kind and cost: a dearer one would
// hold every check of it up.
bool IsOwnPasswordHash(const QString& stored);
// True when the plain text matches the stored hash; false for anything that is not one.
bool VerifyPassword(const QString& plain, const QString& stored);
// The operators' rule: the typed text trimmed against the stored hash; a blank stored value
// admits only a blank entry.
bool OperatorPasswordMatches(const QString& typed, const QString& stored);
