/*
 * Implements MD5 and RC4 and, on top of them, the 128-bit RC4 standard security handler (V 2, R
 * 3). Prepare turns the passwords, permissions and file identifier into P, O, U and the document
 * key Key. It must run before ObjectKey, the Encrypt methods or Dictionary, since all of these
 * read those members. Each object's data is then encrypted with RC4 under a key taken from Key and
 * the object number, and Dictionary writes the values a reader needs to rebuild Key.
 */
#include "pdf/security.h"

#include "pdf/passwords.h"

#include <cstring>

// ---- MD5 ------------------------------------------------------------------------------------

namespace {

constexpr std::uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

inline std::uint32_t rotl(std::uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

// The password padding string of the standard security handler.
constexpr std::uint8_t kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                       0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                       0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

} // namespace

TfrxMD5::TfrxMD5() : FState{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void TfrxMD5::Block(const std::uint8_t *block)
{
    // Each 64-byte block is read as sixteen 32-bit words, least significant byte first.
    std::uint32_t M[16];
    for (int k = 0; k < 16; ++k)
        M[k] = std::uint32_t(block[4 * k]) | std::uint32_t(block[4 * k + 1]) << 8
               | std::uint32_t(block[4 * k + 2]) << 16 | std::uint32_t(block[4 * k + 3]) << 24;
    // Sixty-four steps in four rounds of sixteen, each round with its own mixing function and
    // message-word order, all working on a copy of the state.
    std::uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3];
    for (int k = 0; k < 64; ++k) {
        std::uint32_t f;
        int g;
        if (k < 16) {
            f = (b & c) | (~b & d);
            g = k;
        } else if (k < 32) {
            f = (d & b) | (~d & c);
            g = (5 * k + 1) % 16;
        } else if (k < 48) {
            f = b ^ c ^ d;
            g = (3 * k + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * k) % 16;
        }
        const std::uint32_t t = d;
        d = c;
        c = b;
        b = b + rotl(a + f + kT[k] + M[g], kShift[k]);
        a = t;
    }
    // The block's result is added to the state that went in, so blocks chain.
    FState[0] += a;
    FState[1] += b;
    FState[2] += c;
    FState[3] += d;
}

void TfrxMD5::Update(const void *data, std::size_t size)
{
    const auto *p = static_cast<const std::uint8_t *>(data);
    // FLength counts every byte ever fed in, so its remainder by 64 is how much of the current
    // block is already buffered. For example, 100 bytes fed into a fresh object fill and process
    // one block and leave 36 bytes waiting.
    std::size_t used = std::size_t(FLength % 64);
    FLength += size;
    while (size > 0) {
        const std::size_t n = std::min(size, 64 - used);
        std::memcpy(FBuffer.data() + used, p, n);
        used += n;
        p += n;
        size -= n;
        if (used == 64) {
            Block(FBuffer.data());
            used = 0;
        }
    }
}

QByteArray TfrxMD5::Final()
{
    // The bit count is taken before padding, because the padding Updates below also raise FLength.
    const std::uint64_t bits = FLength * 8;
    const std::uint8_t one = 0x80, zero = 0;
    Update(&one, 1);
    // Zero bytes follow the 0x80 until 8 bytes short of a block. The 8-byte length then completes
    // it, so Update processes the last block.
    while (FLength % 64 != 56)
        Update(&zero, 1);
    std::uint8_t length[8];
    for (int k = 0; k < 8; ++k)
        length[k] = std::uint8_t(bits >> (8 * k));
    Update(length, 8);
    QByteArray out(16, Qt::Uninitialized);
    // The digest is the four state words, each written least significant byte first.
    for (int k = 0; k < 16; ++k)
        out[k] = char(FState[std::size_t(k / 4)] >> (8 * (k % 4)));
    return out;
}

QByteArray TfrxMD5::Digest(const QByteArray &data)
{
    TfrxMD5 md5;
    md5.Update(data);
    return md5.Final();
}

// ---- RC4 ------------------------------------------------------------------------------------

TfrxRC4::TfrxRC4(const QByteArray &key)
{
    for (int k = 0; k < 256; ++k)
        S[std::size_t(k)] = std::uint8_t(k);
    // The key is repeated cyclically across the 256 steps of the key schedule.
    std::uint8_t b = 0;
    for (int a = 0; a < 256; ++a) {
        b = std::uint8_t(b + S[std::size_t(a)] + std::uint8_t(key[a % key.size()]));
        std::swap(S[std::size_t(a)], S[b]);
    }
}

void TfrxRC4::Crypt(char *data, std::size_t size)
{
    for (std::size_t k = 0; k < size; ++k) {
        // i, j and S carry over between calls, so successive calls on one object continue a single
        // keystream.
        i = std::uint8_t(i + 1);
        j = std::uint8_t(j + S[i]);
        std::swap(S[i], S[j]);
        data[k] = char(std::uint8_t(data[k]) ^ S[std::uint8_t(S[i] + S[j])]);
    }
}

// data is taken by value and encrypted in place, so the caller's array is left untouched and the
// encrypted copy is returned.
QByteArray TfrxRC4::Crypt(const QByteArray &key, QByteArray data)
{
    TfrxRC4 rc4(key);
    rc4.Crypt(data.data(), std::size_t(data.size()));
    return data;
}

// ---- the security handler -------------------------------------------------------------------

QByteArray frxToCodePage(const QString &text)
{
    // Windows-1252: Latin-1 with printable characters where Latin-1 has C1 controls.
    static const char16_t high[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                      0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // ASCII and 0xA0–0xFF map to the same byte. Code points 0x80–0x9F are not in the table, so
        // they fall through to '?', as does anything outside Windows-1252 (U+4E2D → '?').
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += char(u);
            continue;
        }
        char c = '?';
        for (int k = 0; k < 32; ++k)
            if (high[k] == u && u != 0) {
                c = char(0x80 + k);
                break;
            }
        out += c;
    }
    return out;
}

QByteArray TfrxPDFSecurity::Pad(const QString &password)
{
    // At most 32 bytes of the password are kept, and the rest is filled from the start of the
    // padding string. A 5-byte password gets 27 padding bytes; a password of 32 bytes or more gets
    // none.
    QByteArray p = frxPasswordRC4(password).left(32);
    p.append(reinterpret_cast<const char *>(kPadding), 32 - p.size());
    return p;
}

void TfrxPDFSecurity::Prepare(const QString &ownerPassword, const QString &userPassword, int permissions,
                              const QByteArray &id)
{
    P = PermissionValue(permissions);
    const QByteArray user = Pad(userPassword);

    // With no owner password, the user password serves for both.
    QByteArray ownerKey = TfrxMD5::Digest(Pad(ownerPassword.isEmpty() ? userPassword : ownerPassword));
    for (int k = 0; k < 50; ++k)
        ownerKey = TfrxMD5::Digest(ownerKey);
    QByteArray o = TfrxRC4::Crypt(ownerKey, user);
    // Nineteen more RC4 passes, each keyed with every byte of the owner key XORed with the pass
    // number.
    for (int n = 1; n <= 19; ++n) {
        QByteArray key = ownerKey;
        for (char &c : key)
            c = char(c ^ n);
        o = TfrxRC4::Crypt(key, o);
    }
    O = o;

    TfrxMD5 md5;
    md5.Update(user);
    md5.Update(O);
    // P goes into the hash as four bytes, least significant first. For P = -4 these are FC FF FF
    // FF.
    const std::uint32_t p = std::uint32_t(P);
    const char pBytes[4] = {char(p), char(p >> 8), char(p >> 16), char(p >> 24)};
    md5.Update(pBytes, 4);
    md5.Update(id);
    Key = md5.Final();
    // Fifty rehashes of the full 16-byte digest give the 128-bit document key.
    for (int k = 0; k < 50; ++k)
        Key = TfrxMD5::Digest(Key);

    // U hashes the padding string with the identifier and then encrypts the digest with Key in the
    // same 20-pass scheme as O.
    TfrxMD5 u;
    u.Update(kPadding, 32);
    u.Update(id);
    QByteArray value = TfrxRC4::Crypt(Key, u.Final());
    for (int n = 1; n <= 19; ++n) {
        QByteArray key = Key;
        for (char &c : key)
            c = char(c ^ n);
        value = TfrxRC4::Crypt(key, value);
    }
    // Sixteen zero bytes bring U to the 32 bytes the dictionary carries.
    U = value + QByteArray(16, '\0');
}

QByteArray TfrxPDFSecurity::ObjectKey(int object) const
{
    // Key, then the low three bytes of the object number, then two zero generation bytes. The
    // 16-byte MD5 of these is the whole per-object key.
    QByteArray data = Key;
    data += char(object & 0xFF);
    data += char((object >> 8) & 0xFF);
    data += char((object >> 16) & 0xFF);
    data += '\0';
    data += '\0';
    return TfrxMD5::Digest(data);
}

QByteArray TfrxPDFSecurity::EncryptStream(int object, const QByteArray &data) const
{
    return TfrxRC4::Crypt(ObjectKey(object), data);
}

std::string frxEscapeLiteral(const QByteArray &bytes)
{
    std::string s;
    s.reserve(std::size_t(bytes.size()) + 8);
    // Only newline, carriage return, parentheses and backslash are escaped. Every other encrypted
    // byte goes into the literal string unchanged.
    for (char c : bytes) {
        switch (c) {
        case '\n': s += "\\n"; break;
        case '\r': s += "\\r"; break;
        case '(': s += "\\("; break;
        case ')': s += "\\)"; break;
        case '\\': s += "\\\\"; break;
        default: s += c; break;
        }
    }
    return s;
}

std::string TfrxPDFSecurity::EncryptBytes(int object, const QByteArray &bytes) const
{
    return "(" + frxEscapeLiteral(EncryptStream(object, bytes)) + ")";
}

std::string TfrxPDFSecurity::EncryptString(int object, const QString &text) const
{
    // The text is first reduced to Windows-1252 bytes, then encrypted under the object's key and
    // written as a literal string.
    return EncryptBytes(object, frxToCodePage(text));
}

std::string TfrxPDFSecurity::Dictionary() const
{
    // P, O and U must be the values from the same Prepare call that produced Key, or a reader
    // cannot rebuild the key.
    return "/Encrypt <<\r\n/Filter /Standard\r\n/V 2\r\n/R 3\r\n/Length 128\r\n/P " + std::to_string(P)
           + "\r\n/O (" + frxEscapeLiteral(O) + ")\r\n/U (" + frxEscapeLiteral(U) + ")\r\n>>\r\n";
}
