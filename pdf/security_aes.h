#pragma once
// The standard security handler, revision 6: AES 256 bits with a random file key, passwords as
// prepared UTF-8, the key wrapped under hashes of each password (SHA-256/384/512 rounds) and the
// permissions sealed in /Perms. SHA-2, AES and the random bytes come from OpenSSL's libcrypto.
#include "pdf/security.h"

#include <QByteArray>
#include <QString>

#include <string>

class TfrxPDFSecurityAES256 : public TfrxPDFCipher {
public:
    // The random bytes one export draws: file key (32), user validation and key salts (8 + 8),
    // owner validation and key salts (8 + 8), the last four bytes of /Perms.
    static constexpr int kRandomBytes = 68;

    // permissions: the ePrint/eModify/eCopy/eAnnot bits; an empty owner password is the user's.
    void Prepare(const QString &ownerPassword, const QString &userPassword, int permissions);
    // The same with the random bytes given, so that a computation made apart can check the values.
    void Prepare(const QString &ownerPassword, const QString &userPassword, int permissions,
                 const QByteArray &random);

    // The revision-6 hash of a prepared password (at most 127 bytes) with an 8-byte salt and,
    // for the owner's values, the 48-byte U: 32 bytes.
    static QByteArray Hash(const QByteArray &password, const QByteArray &salt, const QByteArray &userValue);

    // A fresh random 16-byte IV, then the data in AES-256-CBC with PKCS #7 padding.
    QByteArray EncryptStream(int object, const QByteArray &data) const override;
    // Encrypted as a stream, written as a hexadecimal string.
    std::string EncryptBytes(int object, const QByteArray &bytes) const override;
    // UTF-16 with its byte-order mark, as clear text strings are, then EncryptBytes.
    std::string EncryptString(int object, const QString &text) const override;
    std::string Dictionary() const override;

    QByteArray Key;              // 32 bytes
    QByteArray O, U;             // 48 bytes each: hash, validation salt, key salt
    QByteArray OE, UE;           // the file key under the owner's and the user's key, 32 bytes
    QByteArray Perms;            // 16 bytes
    int P = -4;
};

// Random bytes from the system's generator; throws Erro when it cannot give them.
QByteArray frxRandomBytes(int count);
