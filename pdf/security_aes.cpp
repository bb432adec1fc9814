/*
 * Implements the revision-6 standard security handler on OpenSSL. Prepare turns its random bytes
 * and the two prepared passwords into U, O, UE, OE and Perms. After that, EncryptStream,
 * EncryptBytes and EncryptString encrypt every object under the one Key, each with a fresh IV. Key
 * is empty until Prepare runs, so Prepare must come before any encryption. Every library failure
 * becomes an Erro.
 */
#include "pdf/security_aes.h"

#include "pdf/passwords.h"
#include "platform/erro/Erro.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

[[noreturn]] void cryptoFailure()
{
    throw Erro(QStringLiteral("Falha da biblioteca de criptografia ao proteger o PDF."));
}

QByteArray digest(const EVP_MD *md, const QByteArray &data)
{
    // EVP_MAX_MD_SIZE holds the largest digest; size reports how many bytes were written, 32, 48
    // or 64 for the SHA-2 digests used here.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.constData(), std::size_t(data.size()), out, &size, md, nullptr) != 1)
        cryptoFailure();
    return QByteArray(reinterpret_cast<const char *>(out), int(size));
}

// AES over the data with the cipher's mode; padded or not (the data then is whole blocks).
QByteArray aes(const EVP_CIPHER *cipher, const QByteArray &key, const QByteArray &iv, const QByteArray &data,
               bool padding)
{
    // The context is freed on every exit, including when cryptoFailure throws.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx
        || EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                              iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char *>(iv.constData()))
               != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0) != 1)
        cryptoFailure();
    // With padding on, up to one extra block is added: 20 bytes give 32 and 32 bytes give 48. The
    // buffer is then cut to what Update and Final wrote.
    QByteArray out(data.size() + 16, Qt::Uninitialized);
    int written = 0, last = 0;
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    if (EVP_EncryptUpdate(ctx.get(), o, &written, reinterpret_cast<const unsigned char *>(data.constData()),
                          int(data.size()))
            != 1
        || EVP_EncryptFinal_ex(ctx.get(), o + written, &last) != 1)
        cryptoFailure();
    out.truncate(written + last);
    return out;
}

const QByteArray kZeroIV(16, '\0');

} // namespace

QByteArray frxRandomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1)
        throw Erro(QStringLiteral("O sistema não forneceu os bytes aleatórios que a criptografia do PDF precisa."));
    return out;
}

QByteArray TfrxPDFSecurityAES256::Hash(const QByteArray &password, const QByteArray &salt, const QByteArray &userValue)
{
    QByteArray k = digest(EVP_sha256(), password + salt + userValue);
    QByteArray e;
    // At least 64 rounds; after that, as many as the last byte of the round's cipher text asks.
    for (int round = 0; round < 64 || quint8(e.back()) > round - 32; ++round) {
        const QByteArray once = password + k + userValue;
        QByteArray k1;
        // Sixty-four copies give a length that is a multiple of 16 whatever the password's length,
        // so the CBC below needs no padding.
        k1.reserve(64 * once.size());
        for (int n = 0; n < 64; ++n)
            k1 += once;
        // The first 16 bytes of k are the key and the next 16 the IV; every digest here is at
        // least 32 bytes.
        e = aes(EVP_aes_128_cbc(), k.left(16), k.mid(16, 16), k1, false);
        // The first 16 bytes as a big-endian number, modulo 3: as 256 leaves 1 modulo 3, the sum
        // of the bytes gives the same remainder.
        int sum = 0;
        for (int i = 0; i < 16; ++i)
            sum += quint8(e[i]);
        const EVP_MD *next[] = {EVP_sha256(), EVP_sha384(), EVP_sha512()};
        k = digest(next[sum % 3], e);
    }
    // After a SHA-384 or SHA-512 round k is longer; only its first 32 bytes are the result.
    return k.left(32);
}

void TfrxPDFSecurityAES256::Prepare(const QString &ownerPassword, const QString &userPassword, int permissions)
{
    Prepare(ownerPassword, userPassword, permissions, frxRandomBytes(kRandomBytes));
}

void TfrxPDFSecurityAES256::Prepare(const QString &ownerPassword, const QString &userPassword, int permissions,
                                    const QByteArray &random)
{
    P = TfrxPDFSecurity::PermissionValue(permissions);
    // The slices follow the layout of kRandomBytes: bytes 0 to 31 the key, 32 to 47 the user's
    // salts, 48 to 63 the owner's, 64 to 67 the tail of Perms.
    Key = random.left(32);
    const QByteArray user = frxPasswordAES(userPassword);
    const QByteArray owner = frxPasswordAES(ownerPassword.isEmpty() ? userPassword : ownerPassword);

    const QByteArray userValidation = random.mid(32, 8), userKeySalt = random.mid(40, 8);
    // U is 32 + 8 + 8 = 48 bytes. The owner's hashes take this U as their third input, so U must
    // be set before O and OE.
    U = Hash(user, userValidation, {}) + userValidation + userKeySalt;
    // The 32-byte key is two whole blocks, so wrapping it under a zero IV without padding yields
    // exactly 32 bytes.
    UE = aes(EVP_aes_256_cbc(), Hash(user, userKeySalt, {}), kZeroIV, Key, false);

    const QByteArray ownerValidation = random.mid(48, 8), ownerKeySalt = random.mid(56, 8);
    O = Hash(owner, ownerValidation, U) + ownerValidation + ownerKeySalt;
    OE = aes(EVP_aes_256_cbc(), Hash(owner, ownerKeySalt, U), kZeroIV, Key, false);

    // P with the lowest byte first, widened to 64 bits with ones; "T": metadata encrypted too;
    // "adb"; four random bytes. Readers compare it with /P, so the permissions cannot be edited.
    const quint32 p = quint32(P);
    QByteArray perms;
    for (int i = 0; i < 4; ++i)
        perms += char(p >> (8 * i));
    perms += QByteArray(4, '\xFF');
    perms += "Tadb";
    perms += random.mid(64, 4);
    // The 16 bytes form a single ECB block; the empty IV is passed as nullptr.
    Perms = aes(EVP_aes_256_ecb(), Key, {}, perms, false);
}

QByteArray TfrxPDFSecurityAES256::EncryptStream(int, const QByteArray &data) const
{
    const QByteArray iv = frxRandomBytes(16);
    // object is unused because every object shares Key; readers decrypt with the IV that leads the
    // result. Twenty bytes of data give 16 + 32 = 48.
    return iv + aes(EVP_aes_256_cbc(), Key, iv, data, true);
}

std::string TfrxPDFSecurityAES256::EncryptBytes(int object, const QByteArray &bytes) const
{
    return '<' + EncryptStream(object, bytes).toHex().toStdString() + '>';
}

std::string TfrxPDFSecurityAES256::EncryptString(int object, const QString &text) const
{
    // Each UTF-16 code unit is written high byte first, and a QString already holds characters
    // beyond U+FFFF as two units. "ab" gives FE FF 00 61 00 62.
    QByteArray utf16("\xFE\xFF", 2);
    utf16.reserve(2 + 2 * text.size());
    for (QChar c : text) {
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xFF);
    }
    return EncryptBytes(object, utf16);
}

std::string TfrxPDFSecurityAES256::Dictionary() const
{
    auto hex = [](const QByteArray &b) { return '<' + b.toHex().toStdString() + '>'; };
    return "/Encrypt <<\r\n/Filter /Standard\r\n/V 5\r\n/R 6\r\n/Length 256\r\n"
           "/CF << /StdCF << /AuthEvent /DocOpen /CFM /AESV3 /Length 32 >> >>\r\n"
           "/StmF /StdCF\r\n/StrF /StdCF\r\n/P "
           + std::to_string(P) + "\r\n/O " + hex(O) + "\r\n/U " + hex(U) + "\r\n/OE " + hex(OE) + "\r\n/UE "
           + hex(UE) + "\r\n/Perms " + hex(Perms) + "\r\n>>\r\n";
}
