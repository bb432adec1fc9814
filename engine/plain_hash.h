#pragma once
// A plain hash of a text (FNV-1a over its UTF-16 units) for tables looked up once per placed
// object or drawn line: aliases and lines of a few dozen characters, for which it costs a
// fraction of Qt's seeded hash. Transparent, so a view looks up a QString key without a copy.
#include <QStringView>

#include <cstddef>

struct TfrxPlainHash {
    using is_transparent = void;
    std::size_t operator()(QStringView s) const noexcept {
        std::size_t h = 14695981039346656037ull;
        for (QChar c : s) h = (h ^ c.unicode()) * 1099511628211ull;
        return h;
    }
};

struct TfrxPlainEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};
