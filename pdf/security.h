#pragma once
// PDF passwords and permissions: the standard security handler, revision 3, 128-bit RC4, with
// MD5 and RC4 of our own.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <string>

class TfrxMD5 {
public:
    TfrxMD5();
    void Update(const void *data, std::size_t size);
    void Update(const QByteArray &data) { Update(data.constData(), std::size_t(data.size())); }
    // The 16-byte digest; the object is spent afterwards.
    QByteArray Final();
    static QByteArray Digest(const QByteArray &data);

private:
    void Block(const std::uint8_t *block);
    std::array<std::uint32_t, 4> FState;
    std::uint64_t FLength = 0;
    std::array<std::uint8_t, 64> FBuffer{};
};

class TfrxRC4 {
public:
    explicit TfrxRC4(const QByteArray &key);
    // Encrypts (or decrypts) in place, continuing the key stream.
    void Crypt(char *data, std::size_t size);
    static QByteArray Crypt(const QByteArray &key, QByteArray data);

private:
    std::array<std::uint8_t, 256> S;
    std::uint8_t i = 0, j = 0;
};

// Text as the system code page holds it (Windows-1252 here), "?" for what it cannot hold.
QByteArray frxToCodePage(const QString &text);

// The keys of one encrypted export.
class TfrxPDFSecurity {
public:
    // permissions: the ePrint/eModify/eCopy/eAnnot bits; id: the document ID's 16 bytes.
    void Prepare(const QString &ownerPassword, const QString &userPassword, int permissions,
                 const QByteArray &id);

    static int PermissionValue(int permissions) { return -64 + 4 * permissions; }
    static QByteArray Pad(const QString &password);

    QByteArray ObjectKey(int object) const;
    QByteArray EncryptStream(int object, const QByteArray &data) const;
    // The literal string of a text encrypted under the object's key, parentheses included.
    std::string EncryptString(int object, const QString &text) const;
    // The "/Encrypt << ... >>" lines of the trailer.
    std::string Dictionary() const;

    QByteArray O, U, Key;
    int P = -4;
};

// Bytes as the body of a literal string: line feed "\n", carriage return "\r", "(", ")" and
// backslash escaped, every other byte as it is.
std::string frxEscapeLiteral(const QByteArray &bytes);
