#pragma once
// Passwords kept in the INI files (app.ini, pripojeni.ini) are never written in the clear: each one is the
// Base64 text of its CAST-256 encryption (CFB with 8-bit feedback) under a key made from the passphrase of
// the settings object. The format is the one the Windows program wrote, so its files keep working.
#include <QByteArray>
#include <QString>

// The stored text of a password; an empty password gives an empty text.
QString EncryptStoredPassword(const QString& passphrase, const QString& password);
// The password of a stored text. Never fails: a text written under another passphrase or changed by hand
// decrypts into other text, and characters outside the Base64 alphabet are skipped.
QString DecryptStoredPassword(const QString& passphrase, const QString& storedText);

namespace StoredPassword {
// The Base64 reading used for stored texts: groups of four alphabet characters, characters outside the
// alphabet skipped, an incomplete last group dropped, "=" in the third place ending the group after one
// byte and in the fourth after two ("=" earlier in a group gives no byte).
QByteArray DecodeBase64(const QString& text);
// The raw cipher over 8-bit text (the passphrase is taken as bytes too); exposed for the tests.
QByteArray Encrypt(const QByteArray& passphrase, const QByteArray& plain);
QByteArray Decrypt(const QByteArray& passphrase, const QByteArray& cipher);
} // namespace StoredPassword
