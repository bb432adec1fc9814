#pragma once
// PDF passwords and permissions: what the writer asks of a security handler, and the standard
// security handler, revision 3, 128-bit RC4, with MD5 and RC4 of our own. (AES 256 bits is in
// pdf/security_aes.h.)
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

// One encrypted export as the writer sees it: keys made, every stream and string passes here.
class TfrxPDFCipher {
public:
    virtual ~TfrxPDFCipher() = default;
    // The data of stream object n as written between "stream" and "endstream"; its length may
    // differ from the data's, so the /Length entry is taken from the result.
    virtual QByteArray EncryptStream(int object, const QByteArray &data) const = 0;
    // A string of object n given as bytes (a date), written with its delimiters.
    virtual std::string EncryptBytes(int object, const QByteArray &bytes) const = 0;
    // A text string of object n (document information, outline titles), with its delimiters.
    virtual std::string EncryptString(int object, const QString &text) const = 0;
    // The "/Encrypt << ... >>" lines of the trailer.
    virtual std::string Dictionary() const = 0;
};

// The keys of one export protected with RC4 128 bits.
class TfrxPDFSecurity : public TfrxPDFCipher {
public:
    // permissions: the ePrint/eModify/eCopy/eAnnot bits; id: the document ID's 16 bytes.
    void Prepare(const QString &ownerPassword, const QString &userPassword, int permissions,
                 const QByteArray &id);

    static int PermissionValue(int permissions) { return -64 + 4 * permissions; }
    static QByteArray Pad(const QString &password);

    QByteArray ObjectKey(int object) const;
    // The same length as the data.
    QByteArray EncryptStream(int object, const QByteArray &data) const override;
    std::string EncryptBytes(int object, const QByteArray &bytes) const override;
    // The text in the system code page, encrypted under the object's key, as a literal string.
    std::string EncryptString(int object, const QString &text) const override;
    std::string Dictionary() const override;

    QByteArray O, U, Key;
    int P = -4;
};

// Bytes as the body of a literal string: line feed "\n", carriage return "\r", "(", ")" and
// backslash escaped, every other byte as it is.
std::string frxEscapeLiteral(const QByteArray &bytes);
