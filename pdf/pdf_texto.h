#pragma once
// The number and text forms of the PDF file. Every number goes through here, so a comma locale
// can never reach the file: numbers are written by hand, not by the C library or QLocale.
#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <string>

namespace pdf {

// Largest magnitude fmt writes. Loading refuses numbers anywhere near it; this only keeps a
// value that slipped through (NaN included, written as 0.00) from overflowing the conversion.
inline constexpr double kMaiorNumero = 1e15;

// Fixed point with exactly two decimals and a full stop (963.78, 0.00, -3.50); halves away from
// zero; a value that rounds to zero is written without a sign. `depois`, when given, follows the
// number in the same append (an operand's separating blank).
inline void fmt(std::string &s, double v, char depois = 0)
{
    if (!(v <= kMaiorNumero && v >= -kMaiorNumero))
        v = v > 0 ? kMaiorNumero : v < 0 ? -kMaiorNumero : 0.0;
    // Half away from zero, without a library call: this runs for every coordinate of a page, so
    // the digits are laid out backwards on the stack and appended at once.
    const double h = v * 100.0;
    long long c = static_cast<long long>(h < 0 ? h - 0.5 : h + 0.5);
    const bool negativo = c < 0;
    if (negativo)
        c = -c;
    char tmp[26];
    char *fim = tmp + sizeof tmp - 1;
    if (depois)
        *fim++ = depois;
    char *p = tmp + sizeof tmp - 1;
    // Two digits per division, from a table of the hundred pairs.
    static constexpr char pares[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    const int frac = int(c % 100);
    *--p = pares[2 * frac + 1];
    *--p = pares[2 * frac];
    *--p = '.';
    unsigned long long inteiro = static_cast<unsigned long long>(c / 100);
    while (inteiro >= 100) {
        const unsigned par = unsigned(inteiro % 100);
        inteiro /= 100;
        *--p = pares[2 * par + 1];
        *--p = pares[2 * par];
    }
    if (inteiro >= 10) {
        *--p = pares[2 * inteiro + 1];
        *--p = pares[2 * inteiro];
    } else {
        *--p = char('0' + inteiro);
    }
    if (negativo)
        *--p = '-';
    s.append(p, std::size_t(fim - p));
}

inline std::string fmt(double v)
{
    std::string s;
    fmt(s, v);
    return s;
}

inline void inteiro(std::string &s, long long valor)
{
    // Unsigned, so that the most negative value has a magnitude too.
    unsigned long long v = static_cast<unsigned long long>(valor);
    if (valor < 0) {
        s += '-';
        v = 0 - v;
    }
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (n)
        s += tmp[--n];
}

inline void hex4(std::string &s, unsigned v)
{
    static const char digitos[] = "0123456789ABCDEF";
    s += digitos[(v >> 12) & 15];
    s += digitos[(v >> 8) & 15];
    s += digitos[(v >> 4) & 15];
    s += digitos[v & 15];
}

// A text string of the document information or the outline, unencrypted: the byte-order mark and
// every UTF-16 code unit as four upper-case hexadecimal digits, between angle brackets.
inline std::string textoHex(const QString &texto)
{
    std::string s = "<FEFF";
    for (QChar c : texto)
        hex4(s, c.unicode());
    s += '>';
    return s;
}

} // namespace pdf
