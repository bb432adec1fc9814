#include "pdf/passwords.h"

#include <QStringList>

#include <algorithm>
#include <string>

namespace {

// The PDF's single-byte encoding where it leaves Latin-1: its spacing accents at 0x18 to 0x1F,
// its typographic signs at 0x80 to 0x9E and the euro at 0xA0 (where Latin-1 has the no-break
// space, which therefore has no byte here).
constexpr struct {
    char16_t unicode;
    unsigned char byte;
} kPdfDocHigh[] = {
    {0x02D8, 0x18}, {0x02C7, 0x19}, {0x02C6, 0x1A}, {0x02D9, 0x1B}, {0x02DD, 0x1C}, {0x02DB, 0x1D},
    {0x02DA, 0x1E}, {0x02DC, 0x1F}, {0x2022, 0x80}, {0x2020, 0x81}, {0x2021, 0x82}, {0x2026, 0x83},
    {0x2014, 0x84}, {0x2013, 0x85}, {0x0192, 0x86}, {0x2044, 0x87}, {0x2039, 0x88}, {0x203A, 0x89},
    {0x2212, 0x8A}, {0x2030, 0x8B}, {0x201E, 0x8C}, {0x201C, 0x8D}, {0x201D, 0x8E}, {0x2018, 0x8F},
    {0x2019, 0x90}, {0x201A, 0x91}, {0x2122, 0x92}, {0xFB01, 0x93}, {0xFB02, 0x94}, {0x0141, 0x95},
    {0x0152, 0x96}, {0x0160, 0x97}, {0x0178, 0x98}, {0x017D, 0x99}, {0x0131, 0x9A}, {0x0142, 0x9B},
    {0x0153, 0x9C}, {0x0161, 0x9D}, {0x017E, 0x9E}, {0x20AC, 0xA0}};

// The byte of a character in the PDF's single-byte encoding, or −1.
int pdfDocByte(char32_t u)
{
    if (u == 0x09 || u == 0x0A || u == 0x0D || (u >= 0x20 && u <= 0x7E) || (u >= 0xA1 && u <= 0xFF && u != 0xAD))
        return int(u);
    for (const auto &h : kPdfDocHigh)
        if (h.unicode == u)
            return h.byte;
    return -1;
}

struct Range {
    char32_t first, last;
};

bool inRanges(char32_t u, std::initializer_list<Range> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(), [u](const Range &r) { return u >= r.first && u <= r.last; });
}

// Removed before normalisation: joiners, variation selectors, the soft hyphen and other marks
// that do not show.
bool mappedToNothing(char32_t u)
{
    return inRanges(u, {{0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x1806, 0x1806}, {0x180B, 0x180D}, {0x200B, 0x200D},
                        {0x2060, 0x2060}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}});
}

// Spaces other than the ASCII one, which they become.
bool otherSpace(char32_t u)
{
    return inRanges(u, {{0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A}, {0x202F, 0x202F}, {0x205F, 0x205F},
                        {0x3000, 0x3000}});
}

// Controls, private use, non-characters, surrogates, replacement and description characters,
// direction and tag marks: none may be part of a prepared password; nor may a code point that
// Unicode has not assigned.
bool prohibited(char32_t u)
{
    if ((u & 0xFFFE) == 0xFFFE || QChar::category(u) == QChar::Other_NotAssigned)
        return true;
    return inRanges(u, {{0x0000, 0x001F}, {0x007F, 0x009F}, {0x0340, 0x0341}, {0x06DD, 0x06DD},
                        {0x070F, 0x070F}, {0x180E, 0x180E}, {0x200C, 0x200F}, {0x2028, 0x202E},
                        {0x2060, 0x2063}, {0x206A, 0x206F}, {0x2FF0, 0x2FFB}, {0xD800, 0xF8FF},
                        {0xFDD0, 0xFDEF}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFD}, {0x1D173, 0x1D17A},
                        {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xF0000, 0x10FFFF}});
}

bool rightToLeft(char32_t u)
{
    const QChar::Direction d = QChar::direction(u);
    return d == QChar::DirR || d == QChar::DirAL;
}

// The character as the user would recognise it, or its code when it does not show.
QString shown(char32_t u)
{
    const QString text = QString::fromUcs4(&u, 1);
    if (QChar::isPrint(u) && !QChar::isSpace(u))
        return QStringLiteral("\"%1\"").arg(text);
    return QStringLiteral("U+%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper();
}

QString listed(const QList<char32_t> &characters)
{
    QStringList names;
    for (char32_t u : characters)
        if (!names.contains(shown(u)))
            names += shown(u);
    return names.join(QLatin1String(", "));
}

// Mapping and normalisation; the characters that may not stay are left in for the caller.
QString prepare(const QString &password)
{
    std::u32string mapped;
    for (char32_t u : password.toUcs4()) {
        if (mappedToNothing(u))
            continue;
        mapped += otherSpace(u) ? U' ' : u;
    }
    return QString::fromUcs4(mapped.data(), qsizetype(mapped.size())).normalized(QString::NormalizationForm_KC);
}

} // namespace

QByteArray frxPasswordRC4(const QString &password)
{
    QByteArray out;
    for (char32_t u : password.toUcs4()) {
        const int b = pdfDocByte(u);
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

QByteArray frxPasswordAES(const QString &password)
{
    return prepare(password).toUtf8().left(127);
}

QString frxPasswordProblem(const QString &password, TfrxPDFEncryption method)
{
    QList<char32_t> refused;
    if (method == TfrxPDFEncryption::RC4_128) {
        for (char32_t u : password.toUcs4())
            if (pdfDocByte(u) < 0)
                refused += u;
        if (refused.isEmpty())
            return {};
        return QStringLiteral("tem caracteres que a criptografia RC4 128 bits não consegue gravar (%1): ela guarda "
                              "cada caractere da senha em um único byte, onde só cabem as letras latinas da Europa "
                              "Ocidental e alguns sinais. A criptografia AES 256 bits aceita qualquer caractere.")
            .arg(listed(refused));
    }

    if (password.isEmpty())
        return {};
    const QList<uint> prepared = prepare(password).toUcs4();
    if (prepared.isEmpty())
        return QStringLiteral("só tem caracteres invisíveis, que as senhas de PDF descartam: ela ficaria vazia e o "
                              "arquivo não seria protegido.");
    for (char32_t u : prepared)
        if (prohibited(u))
            refused += u;
    if (!refused.isEmpty())
        return QStringLiteral("tem caracteres que não podem fazer parte de uma senha de PDF (%1): controles, "
                              "caracteres de uso privado e códigos sem caractere atribuído são recusados.")
            .arg(listed(refused));
    // Right-to-left text must stand alone and start and end the password, so that every reader
    // puts its characters in the same order.
    const bool anyRtl = std::any_of(prepared.begin(), prepared.end(), [](uint u) { return rightToLeft(u); });
    const bool anyLtr = std::any_of(prepared.begin(), prepared.end(),
                                    [](uint u) { return QChar::direction(char32_t(u)) == QChar::DirL; });
    if (anyRtl && (anyLtr || !rightToLeft(prepared.front()) || !rightToLeft(prepared.back())))
        return QStringLiteral("mistura escrita da direita para a esquerda (árabe, hebraico) com outra escrita, ou "
                              "não começa e termina com ela: as senhas de PDF não aceitam essa mistura.");
    return {};
}

QString frxPasswordsProblem(const QString &userPassword, const QString &ownerPassword, TfrxPDFEncryption method,
                            bool *ownerAtFault)
{
    QString problem = frxPasswordProblem(userPassword, method);
    const bool owner = problem.isEmpty();
    if (owner)
        problem = frxPasswordProblem(ownerPassword, method);
    if (ownerAtFault)
        *ownerAtFault = owner;
    if (problem.isEmpty())
        return {};
    return (owner ? QStringLiteral("A senha do proprietário ") : QStringLiteral("A senha do usuário ")) + problem;
}
