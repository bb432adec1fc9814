#pragma once
// Whether two texts are equal, answered at once when they share their characters: names and
// font names are copied from one prototype onto every object of every page, so the usual
// comparison is of a text with a copy of itself.
#include <QString>

inline bool frxSameText(const QString &a, const QString &b) {
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}
