#pragma once
// A plain hash of a text (an FNV-style multiply over its UTF-16 units, four at a time) for
// tables looked up once per placed object or drawn line: aliases and lines of a few dozen
// characters, for which it costs a fraction of Qt's seeded hash. Transparent, so a view looks
// up a QString key without a copy.
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <cstring>

struct TfrxPlainHash {
    using is_transparent = void;
    std::size_t operator()(QStringView s) const noexcept {
        // Four code units at a time, then the rest one by one, with a final mix so that the
        // low bits the table uses depend on every unit.
        const char16_t *p = s.utf16();
        qsizetype n = s.size();
        std::uint64_t h = 14695981039346656037ull ^ std::uint64_t(n);
        for (; n >= 4; n -= 4, p += 4) {
            std::uint64_t w;
            std::memcpy(&w, p, sizeof w);
            h = (h ^ w) * 1099511628211ull;
            h ^= h >> 29;
        }
        for (; n > 0; --n, ++p) h = (h ^ *p) * 1099511628211ull;
        h ^= h >> 32;
        h *= 0x9E3779B97F4A7C15ull;
        return std::size_t(h ^ (h >> 29));
    }
};

struct TfrxPlainEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};
