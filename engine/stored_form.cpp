// The stored form of a component tree: property writing and reading per class, the class
// factory, and the node tree of a component with its children.
#include "engine/bands.h"
#include "engine/component.h"
#include "engine/datasets.h"
#include "engine/pages.h"
#include "engine/report.h"
#include "engine/stored_values.h"
#include "engine/views.h"
#include "engine/xml_tree.h"

#include "platform/erro/Erro.h"

#include <QBuffer>
#include <QDateTime>
#include <QIODevice>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>

// ---- value encodings -------------------------------------------------------------------

QString frxFloatToStr(double v) {
    // Zero is written as "0", so -0.0, which compares equal to 0, gives "0" as well; any other
    // value gets the shortest text that reads back to the same double, e.g. 0.1 gives "0.1" rather
    // than a long expansion.
    if (v == 0) return QStringLiteral("0");
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

double frxStrToFloat(QStringView s) {
    // Stored numbers are short ASCII texts; reading them without QString::toDouble's locale
    // machinery makes rebuilding prepared pages half again as fast. Anything else (other
    // blanks, a sign, non-ASCII) takes the general path below.
    if (s.size() < 40) {
        // The buffer is large enough because the size check leaves at most 39 characters, and
        // skipped blanks only make n smaller.
        char plain[40];
        int n = 0;
        bool ascii = true;
        for (QChar c : s) {
            const char16_t u = c.unicode();
            if (u == u' ' || u == u'\t') continue;
            // A plus sign or any character above 127 sends the text to the general path:
            // from_chars accepts no leading '+', and only ASCII can be copied byte for byte into
            // the buffer.
            if (u > 127 || u == u'+') {
                ascii = false;
                break;
            }
            // A comma is taken as the decimal point, so "3,5" reads as 3.5 on this path just as on
            // the general one.
            plain[n++] = u == u',' ? '.' : static_cast<char>(u);
        }
        double v = 0;
        if (ascii) {
            const auto [end, ec] = std::from_chars(plain, plain + n, v);
            if (ec == std::errc() && end == plain + n && std::isfinite(v)) return v;
        }
    }
    QString t;
    t.reserve(s.size());
    for (QChar c : s) {
        // isSpace drops every Unicode blank here, where the fast path only skipped space and tab.
        if (c.isSpace()) continue;
        t += c == u',' ? u'.' : c;
    }
    bool ok = false;
    double v = t.toDouble(&ok);
    // "nan" and "inf" read as numbers; nothing downstream can do anything sound with them.
    return ok && std::isfinite(v) ? v : 0;
}

bool frxStrToBool(const QString &s) {
    const QString t = s.trimmed();
    // Only "1" or a case-insensitive "True" after trimming is true; "yes", "-1", "2" and an empty
    // text are all false.
    return t == QLatin1String("1") || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

qint64 frxStrToInt(const QString &s) {
    const QString t = s.trimmed();
    bool ok = false;
    qint64 v = t.toLongLong(&ok);
    if (ok) return v;
    // A plain decimal integer is tried first, then a '$' prefix as hexadecimal, e.g. "$FF" gives
    // 255.
    if (t.startsWith(u'$')) return t.mid(1).toLongLong(&ok, 16);
    // A number with a fraction or an exponent: cut towards zero, saturating at the ends of the
    // range (converting a double beyond it would be undefined).
    const double f = frxStrToFloat(t);
    // As a double the first bound rounds to 2^63, so any value at or above it saturates; e.g.
    // "1e30" gives qint64's maximum, while "-2.7" is cut towards zero to -2.
    if (f >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
    if (f <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(f);
}

TColor frxStrToColor(const QString &s) {
    // Named colours are matched case-insensitively after trimming, e.g. " clred " gives 0x0000FF;
    // any other text is read as a number.
    static const struct { const char *name; TColor value; } named[] = {
        {"clNone", clNone}, {"clBlack", clBlack}, {"clWhite", clWhite}, {"clMoneyGreen", clMoneyGreen},
        {"clGradientActiveCaption", clGradientActiveCaption}, {"clRed", 0x0000FF}, {"clGreen", 0x008000},
        {"clBlue", 0xFF0000}, {"clSilver", 0xC0C0C0}, {"clGray", 0x808080}, {"clYellow", 0x00FFFF}};
    const QString t = s.trimmed();
    for (const auto &e : named)
        if (t.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) return e.value;
    // Stored as the platform's signed 32-bit colour value; unsigned text is accepted too.
    return static_cast<TColor>(static_cast<quint32>(frxStrToInt(t)));
}

int frxStrToEnum(const QString &s, std::initializer_list<const char *> names) {
    const QString t = s.trimmed();
    bool ok = false;
    int v = t.toInt(&ok);
    // A number must be a valid index: with three names "2" gives 2, while "3" or "-1" give -1; a
    // name gives its position, matched case-insensitively, and anything else gives -1.
    if (ok) return (v >= 0 && v < static_cast<int>(names.size())) ? v : -1;
    int i = 0;
    for (const char *n : names) {
        if (t.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return i;
        ++i;
    }
    return -1;
}

// The one-letter code stored beside a variable's value lets frxStoredToVariant rebuild its type;
// strings and every other type get an empty code and read back as text.
QString frxVariantTypeCode(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort: return QStringLiteral("i");
    case QMetaType::LongLong: case QMetaType::ULongLong: return QStringLiteral("l");
    case QMetaType::Double: case QMetaType::Float: return QStringLiteral("f");
    case QMetaType::Bool: return QStringLiteral("b");
    case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QTime: return QStringLiteral("d");
    default: return {};
    }
}

QString frxVariantToStored(const QVariant &v) {
    const QString code = frxVariantTypeCode(v);
    if (code == QLatin1String("f")) return frxFloatToStr(v.toDouble());
    if (code == QLatin1String("b")) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // All three date kinds are written via toDateTime in ISO form with milliseconds, the form
    // frxStoredToVariant reads under code "d".
    if (code == QLatin1String("d")) return v.toDateTime().toString(Qt::ISODateWithMs);
    return v.toString();
}

QVariant frxStoredToVariant(const QString &text, const QString &code) {
    // An empty or unknown code keeps the text as a string; "i" narrows frxStrToInt's 64-bit result
    // to int, while "l" keeps all 64 bits.
    if (code == QLatin1String("i")) return QVariant(static_cast<int>(frxStrToInt(text)));
    if (code == QLatin1String("l")) return QVariant(frxStrToInt(text));
    if (code == QLatin1String("f")) return QVariant(frxStrToFloat(text));
    if (code == QLatin1String("b")) return QVariant(frxStrToBool(text));
    if (code == QLatin1String("d")) return QVariant(QDateTime::fromString(text, Qt::ISODateWithMs));
    return QVariant(text);
}

// ---- writer ----------------------------------------------------------------------------

void TfrxPropWriter::Str(const char *name, const QString &value) {
    // Each item takes the writer's current Force flag, which PropTable::Write sets row by row
    // before calling the row's writer.
    Items.push_back({QString::fromLatin1(name), value, Force});
}
void TfrxPropWriter::Float(const char *name, double value) { Str(name, frxFloatToStr(value)); }
void TfrxPropWriter::Int(const char *name, qint64 value) { Str(name, QString::number(value)); }
void TfrxPropWriter::Bool(const char *name, bool value) {
    Str(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}
void TfrxPropWriter::Color(const char *name, TColor value) {
    // Written as a signed 32-bit number, so frxStrToColor's quint32 cast reads back the same
    // colour value.
    Str(name, QString::number(static_cast<qint32>(value)));
}

namespace {

// Lines are joined with CR LF and no final break, which SplitLines reads back to the same list.
QString JoinLines(const QStringList &lines) { return lines.join(QLatin1String("\r\n")); }

// Stored line lists use CR LF, LF or CR; a final line break adds no empty line.
QStringList SplitLines(const QString &text) { return TfrxCustomMemoView::SplitLines(text); }

// Names of objects that a loaded component refers to, resolved once the whole tree is there.
void ResolveReferences(TfrxComponent *root) {
    // The root is put first, so it is found before any descendant with the same name; a name
    // matching nothing, or an object of the wrong class, leaves the reference null.
    std::vector<TfrxComponent *> all = root->AllObjects();
    all.insert(all.begin(), root);
    auto find = [&](const QString &name) -> TfrxComponent * {
        for (TfrxComponent *c : all)
            if (c->Name().compare(name, Qt::CaseInsensitive) == 0) return c;
        return nullptr;
    };
    // Each kind of reference is checked separately, so an object that is several of these classes
    // at once gets each of its references resolved.
    for (TfrxComponent *c : all) {
        if (auto *b = dynamic_cast<TfrxBand *>(c); b && !b->ChildName.isEmpty())
            b->Child = dynamic_cast<TfrxChild *>(find(b->ChildName));
        if (auto *m = dynamic_cast<TfrxCustomMemoView *>(c); m && !m->FlowToName.isEmpty())
            m->FlowTo = dynamic_cast<TfrxCustomMemoView *>(find(m->FlowToName));
        if (auto *s = dynamic_cast<TfrxSubreport *>(c); s && !s->PageName.isEmpty())
            s->SubreportPage = dynamic_cast<TfrxReportPage *>(find(s->PageName));
    }
}

// ---- the declaration tables -------------------------------------------------------------
//
// Each class declares each of its stored properties once: the name it is written under (and
// other names it is read under), how its value is written and how a value is read into it.
// WriteProperties walks the declaration in order; ReadProperty finds the row by name. A class
// reads its base's properties first, as the base's declaration comes first in what it writes.

template <class C>
struct Prop {
    // Written exactly like this; when reading, it is matched in lower case.
    QString name;
    // Null for rows that are only read, which PropTable::Write skips.
    std::function<void(const C &, TfrxPropWriter &, const QString &name)> write;
    std::function<void(C &, const QString &value)> read;
    QStringList aliases = {};  // lower case
    // A forced item is never dropped by PropertiesText's comparison with a fresh object.
    bool forced = false;       // written even when equal to a fresh object's value
};

// Like TfrxPropWriter::Str, but it takes the row's QString name and stamps the writer's current
// Force flag.
void put(TfrxPropWriter &w, const QString &name, const QString &value) {
    w.Items.push_back({name, value, w.Force});
}
QString boolText(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
QString colorText(TColor v) { return QString::number(static_cast<qint32>(v)); }

// The same rules as frxStrToEnum, over a vector that the Enumeration and frame rows capture by
// value.
int enumIndex(const QString &value, const std::vector<const char *> &names) {
    const QString t = value.trimmed();
    bool ok = false;
    const int v = t.toInt(&ok);
    if (ok) return (v >= 0 && v < static_cast<int>(names.size())) ? v : -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (t.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

template <class C>
class PropTable {
public:
    // Groups are flattened in the order given, which becomes the write order; each row gets one
    // key for its lower-cased name and one per alias, and if two keys are equal, Read stops at the
    // earlier one.
    PropTable(std::initializer_list<std::vector<Prop<C>>> groups) {
        for (const auto &group : groups)
            for (const Prop<C> &p : group) FProps.push_back(p);
        for (int i = 0; i < static_cast<int>(FProps.size()); ++i) {
            FKeys.push_back({FProps[i].name.toLower(), i});
            for (const QString &alias : FProps[i].aliases) FKeys.push_back({alias, i});
        }
    }
    void Write(const C &object, TfrxPropWriter &w) const {
        for (const Prop<C> &p : FProps) {
            if (!p.write) continue;
            // Force is set per row so put stamps it on each item the row writes, and reset
            // afterwards so later writes through the same writer are unforced.
            w.Force = p.forced;
            p.write(object, w, p.name);
        }
        w.Force = false;
    }
    // `name` is lower case.
    // Names are compared length first, which rejects nearly every row at once: rebuilding the
    // pages of a prepared report reads each placed object's properties, through its class and
    // every base, and a hash of the name costs more than these comparisons.
    bool Read(C &object, const QString &name, const QString &value) const {
        const qsizetype size = name.size();
        for (const auto &[key, row] : FKeys)
            if (key.size() == size && key == name) {
                FProps[row].read(object, value);
                return true;
            }
        // An unknown name returns false, so FRX_STORED's chain can try the next class's table.
        return false;
    }

private:
    std::vector<Prop<C>> FProps;
    std::vector<std::pair<QString, int>> FKeys;  // lower-case name or alias → row
};

// Row makers. `field` is a generic accessor, [](auto &o) -> auto & { return o.Member; }, so
// one expression serves writing (const object) and reading.
#define FRX_FIELD(expr) [](auto &o) -> auto & { return o.expr; }

template <class C, class F>
std::vector<Prop<C>> Flag(const char *name, F field) {
    // Every maker returns a vector of rows, so one-row makers and many-row makers such as FontRows
    // and FrameRows sit side by side in one table initializer.
    return {{QString::fromLatin1(name), [field](const C &o, TfrxPropWriter &w, const QString &n) { put(w, n, boolText(field(o))); },
             [field](C &o, const QString &v) { field(o) = frxStrToBool(v); }}};
}

template <class C, class F>
std::vector<Prop<C>> Number(const char *name, F field) {
    return {{QString::fromLatin1(name), [field](const C &o, TfrxPropWriter &w, const QString &n) { put(w, n, frxFloatToStr(field(o))); },
             [field](C &o, const QString &v) { field(o) = frxStrToFloat(v); }}};
}

template <class C, class F>
std::vector<Prop<C>> Integer(const char *name, F field) {
    return {{QString::fromLatin1(name),
             [field](const C &o, TfrxPropWriter &w, const QString &n) { put(w, n, QString::number(static_cast<qint64>(field(o)))); },
             [field](C &o, const QString &v) {
                 using T = std::remove_reference_t<decltype(field(o))>;
                 // The 64-bit value is cast to the field's own declared type, so the same maker
                 // serves int, short or wider fields.
                 field(o) = static_cast<T>(frxStrToInt(v));
             }}};
}

template <class C, class F>
std::vector<Prop<C>> Colour(const char *name, F field) {
    return {{QString::fromLatin1(name), [field](const C &o, TfrxPropWriter &w, const QString &n) { put(w, n, colorText(field(o))); },
             [field](C &o, const QString &v) { field(o) = frxStrToColor(v); }}};
}

template <class C, class F>
std::vector<Prop<C>> Text(const char *name, F field) {
    return {{QString::fromLatin1(name), [field](const C &o, TfrxPropWriter &w, const QString &n) { put(w, n, field(o)); },
             [field](C &o, const QString &v) { field(o) = v; }}};
}

// A list of lines stored as one text, lines ended by CR LF.
template <class C, class F>
std::vector<Prop<C>> Lines(const char *name, F field, QStringList aliases = {}) {
    // Reading accepts CR LF, LF or CR between lines, while writing always joins with CR LF, so a
    // file with LF lines is written back with CR LF.
    return {{QString::fromLatin1(name), [field](const C &o, TfrxPropWriter &w, const QString &n) { put(w, n, JoinLines(field(o))); },
             [field](C &o, const QString &v) { field(o) = SplitLines(v); }, aliases}};
}

// Written as its index; read by index or by name, an unknown value leaving the property as it was.
template <class C, class F>
std::vector<Prop<C>> Enumeration(const char *name, F field, std::vector<const char *> names) {
    return {{QString::fromLatin1(name),
             [field](const C &o, TfrxPropWriter &w, const QString &n) { put(w, n, QString::number(static_cast<int>(field(o)))); },
             [field, names](C &o, const QString &v) {
                 using T = std::remove_reference_t<decltype(field(o))>;
                 const int k = enumIndex(v, names);
                 // An out-of-range index or an unknown name gives -1, which leaves the field as it
                 // was.
                 if (k >= 0) field(o) = static_cast<T>(k);
             }}};
}

// A property with its own ways (setters, run-time references kept by name).
template <class C>
std::vector<Prop<C>> Custom(const char *name, std::function<QString(const C &)> get,
                            std::function<void(C &, const QString &)> set, QStringList aliases = {},
                            bool forced = false) {
    // The getter's text is written as it is; the row is forced only when the caller asks for it.
    return {{QString::fromLatin1(name), [get](const C &o, TfrxPropWriter &w, const QString &n) { put(w, n, get(o)); },
             std::move(set), aliases, forced}};
}

// A name only read, for older files.
template <class C>
std::vector<Prop<C>> ReadOnly(const char *name, std::function<void(C &, const QString &)> set) {
    // No write function, so PropTable::Write skips the row and the name is never written back;
    // reading it still calls set.
    return {{QString::fromLatin1(name), nullptr, std::move(set)}};
}

// One property of a structured value (a font, a frame side) that a class holds: `get` gives the
// value to write, `edit` changes it through the class's setter when the property is read, `when`
// (optional) says whether it is written at all. No `text`: read only.
template <class C, class V>
Prop<C> Part(const QString &name, std::function<const V &(const C &)> get,
             std::function<void(C &, const std::function<void(V &)> &)> edit,
             std::function<QString(const V &)> text, std::function<void(V &, const QString &)> set,
             bool forced, std::function<bool(const C &, const V &)> when = {}) {
    // Reading goes through edit, so the owning class decides how a changed part is applied, e.g. a
    // component's font is copied, changed and handed to SetFont.
    Prop<C> row{name, nullptr, [edit, set](C &o, const QString &v) { edit(o, [&](V &value) { set(value, v); }); },
                {}, forced};
    // Without a text function the row stays read-only; with when, a false answer skips writing
    // that part for this object.
    if (text)
        row.write = [get, text, when](const C &o, TfrxPropWriter &w, const QString &n) {
            const V &value = get(o);
            if (when && !when(o, value)) return;
            put(w, n, text(value));
        };
    return row;
}

// The font's properties under a prefix ("Font", "Highlight.Font").
template <class C>
std::vector<Prop<C>> FontRows(const char *prefix, std::function<const TfrxFont &(const C &)> get,
                              std::function<void(C &, const std::function<void(TfrxFont &)> &)> edit, bool forced,
                              std::function<bool(const C &, const TfrxFont &)> when = {}) {
    // Names are built as prefix plus dot, e.g. "Highlight.Font" gives "Highlight.Font.Name",
    // "Highlight.Font.Size" and so on.
    const QString p = QString::fromLatin1(prefix) + u'.';
    using F = TfrxFont;
    // Style keeps only its low four bits when read, e.g. "17" gives 1; the Height row has no text,
    // so it is only read, and it goes through SetHeight.
    return {
        Part<C, F>(p + "Name", get, edit, [](const F &f) { return f.Name; }, [](F &f, const QString &v) { f.Name = v; }, forced, when),
        Part<C, F>(p + "Size", get, edit, [](const F &f) { return QString::number(f.Size); },
                   [](F &f, const QString &v) { f.Size = static_cast<int>(frxStrToInt(v)); }, forced, when),
        Part<C, F>(p + "Color", get, edit, [](const F &f) { return colorText(f.Color); },
                   [](F &f, const QString &v) { f.Color = frxStrToColor(v); }, forced, when),
        Part<C, F>(p + "Style", get, edit, [](const F &f) { return QString::number(f.Style); },
                   [](F &f, const QString &v) { f.Style = static_cast<TFontStyles>(frxStrToInt(v) & 15); }, forced, when),
        Part<C, F>(p + "Charset", get, edit, [](const F &f) { return QString::number(f.Charset); },
                   [](F &f, const QString &v) { f.Charset = static_cast<int>(frxStrToInt(v)); }, forced, when),
        // Older files give the height in pixels instead of the size.
        Part<C, F>(p + "Height", get, edit, nullptr, [](F &f, const QString &v) { f.SetHeight(static_cast<int>(frxStrToInt(v))); },
                   forced, when),
    };
}

// The position is the stored index: "fsDot" and "2" both read as the third style.
const std::vector<const char *> kFrameStyles{"fsSolid", "fsDash", "fsDot", "fsDashDot", "fsDashDotDot", "fsDouble"};

// Frame types as a number, or as a set written by name: [ftLeft,ftTop].
TfrxFrameTypes frameTypes(const QString &value) {
    const QString v = value.trimmed();
    // A number keeps its low four bits, e.g. "21" gives 5; a set such as "[ftLeft,ftTop]" sets
    // bits 0 and 2, also giving 5, and names it does not know are skipped.
    if (!v.startsWith(u'[')) return static_cast<TfrxFrameTypes>(frxStrToInt(v) & 15);
    TfrxFrameTypes t = 0;
    // The first and last characters are cut off as the brackets, and the rest is split on commas
    // with empty parts skipped.
    for (const QString &part : v.mid(1, v.size() - 2).split(u',', Qt::SkipEmptyParts)) {
        const int k = enumIndex(part, {"ftLeft", "ftRight", "ftTop", "ftBottom"});
        if (k >= 0) t |= static_cast<TfrxFrameTypes>(1 << k);
    }
    return t;
}

// The frame's properties; with `sides`, each side's colour, style and width too, written when
// they differ from the frame-level value, which reading sets first.
template <class C>
std::vector<Prop<C>> FrameRows(std::function<const TfrxFrame &(const C &)> get,
                               std::function<void(C &, const std::function<void(TfrxFrame &)> &)> edit, bool sides) {
    using F = TfrxFrame;
    const QString p = QStringLiteral("Frame.");
    // The frame-level rows come first, so when reading, SetColor, SetStyle and SetWidth run before
    // any side value that follows them in the text.
    std::vector<Prop<C>> rows = {
        Part<C, F>(p + "Color", get, edit, [](const F &f) { return colorText(f.Color()); },
                   [](F &f, const QString &v) { f.SetColor(frxStrToColor(v)); }, false),
        Part<C, F>(p + "DropShadow", get, edit, [](const F &f) { return boolText(f.DropShadow); },
                   [](F &f, const QString &v) { f.DropShadow = frxStrToBool(v); }, false),
        Part<C, F>(p + "ShadowColor", get, edit, [](const F &f) { return colorText(f.ShadowColor); },
                   [](F &f, const QString &v) { f.ShadowColor = frxStrToColor(v); }, false),
        Part<C, F>(p + "ShadowWidth", get, edit, [](const F &f) { return frxFloatToStr(f.ShadowWidth); },
                   [](F &f, const QString &v) { f.ShadowWidth = frxStrToFloat(v); }, false),
        Part<C, F>(p + "Style", get, edit, [](const F &f) { return QString::number(static_cast<int>(f.Style())); },
                   [](F &f, const QString &v) {
                       const int k = enumIndex(v, kFrameStyles);
                       if (k >= 0) f.SetStyle(static_cast<TfrxFrameStyle>(k));
                   }, false),
        Part<C, F>(p + "Typ", get, edit, [](const F &f) { return QString::number(f.Typ); },
                   [](F &f, const QString &v) { f.Typ = frameTypes(v); }, false),
        Part<C, F>(p + "Width", get, edit, [](const F &f) { return frxFloatToStr(f.Width()); },
                   [](F &f, const QString &v) { f.SetWidth(frxStrToFloat(v)); }, false),
    };
    if (!sides) return rows;
    using Line = TfrxFrameLine F::*;
    // Member pointers let one loop build the colour, style and width rows of all four sides.
    const std::pair<const char *, Line> lines[] = {{"LeftLine", &F::LeftLine}, {"TopLine", &F::TopLine},
                                                   {"RightLine", &F::RightLine}, {"BottomLine", &F::BottomLine}};
    for (const auto &side : lines) {
        // Not a structured binding: lambdas below capture it, which clang before 16 refuses.
        const Line line = side.second;
        const QString s = p + QString::fromLatin1(side.first) + u'.';
        // Side rows are forced, so a side that differs from the frame is written even when a fresh
        // object's side has the same value; when writes it only if it differs from the frame's own
        // value.
        rows.push_back(Part<C, F>(s + "Color", get, edit, [line](const F &f) { return colorText((f.*line).Color); },
                                  [line](F &f, const QString &v) { (f.*line).Color = frxStrToColor(v); }, true,
                                  [line](const C &, const F &f) { return (f.*line).Color != f.Color(); }));
        rows.push_back(Part<C, F>(s + "Style", get, edit,
                                  [line](const F &f) { return QString::number(static_cast<int>((f.*line).Style)); },
                                  [line](F &f, const QString &v) {
                                      const int k = enumIndex(v, kFrameStyles);
                                      if (k >= 0) (f.*line).Style = static_cast<TfrxFrameStyle>(k);
                                  }, true, [line](const C &, const F &f) { return (f.*line).Style != f.Style(); }));
        rows.push_back(Part<C, F>(s + "Width", get, edit, [line](const F &f) { return frxFloatToStr((f.*line).Width); },
                                  [line](F &f, const QString &v) { (f.*line).Width = frxStrToFloat(v); }, true,
                                  [line](const C &, const F &f) { return (f.*line).Width != f.Width(); }));
    }
    return rows;
}

// A null picture gives an empty text; otherwise the picture is saved as PNG into memory and
// written as base64.
QString pngText(const QImage &picture) {
    QByteArray png;
    if (!picture.isNull()) {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        picture.save(&b, "PNG");
    }
    return QString::fromLatin1(png.toBase64());
}

void readPng(QImage &picture, const QString &value) {
    // The picture is cleared first, so an empty value, or data that fails to load as PNG, leaves a
    // null image.
    picture = QImage();
    if (!value.isEmpty()) picture.loadFromData(QByteArray::fromBase64(value.toLatin1()), "PNG");
}

}  // namespace

// ---- component -------------------------------------------------------------------------

namespace {

const PropTable<TfrxComponent> &componentProps() {
    using C = TfrxComponent;
    // Built once on first use and shared by every component, like each table below.
    static const PropTable<C> table{
        {Prop<C>{QStringLiteral("Name"),
                 [](const C &o, TfrxPropWriter &w, const QString &n) {
                     // An empty name writes nothing; Name is forced, so a non-empty name is always
                     // written even when a fresh object would have the same one.
                     if (!o.Name().isEmpty()) put(w, n, o.Name());
                 },
                 [](C &o, const QString &v) { o.SetName(v); }, {}, true}},
        Custom<C>("Left", [](const C &o) { return frxFloatToStr(o.Left()); },
                  [](C &o, const QString &v) { o.SetLeft(frxStrToFloat(v)); }, {"l"}),
        Custom<C>("Top", [](const C &o) { return frxFloatToStr(o.Top()); },
                  [](C &o, const QString &v) { o.SetTop(frxStrToFloat(v)); }, {"t"}),
        Custom<C>("Width", [](const C &o) { return frxFloatToStr(o.Width()); },
                  [](C &o, const QString &v) { o.SetWidth(frxStrToFloat(v)); }, {"w"}),
        Custom<C>("Height", [](const C &o) { return frxFloatToStr(o.Height()); },
                  [](C &o, const QString &v) { o.SetHeight(frxStrToFloat(v)); }, {"h"}),
        Custom<C>("Visible", [](const C &o) { return boolText(o.Visible()); },
                  [](C &o, const QString &v) { o.SetVisible(frxStrToBool(v)); }),
        // Written only when the component has its own font, and then whole: reading a font
        // property clears ParentFont.
        FontRows<C>(
            "Font", [](const C &o) -> const TfrxFont & { return o.Font(); },
            [](C &o, const std::function<void(TfrxFont &)> &change) {
                // The whole font is copied, changed in one part and set back, so SetFont sees a
                // complete font for every font property read.
                TfrxFont f = o.Font();
                change(f);
                o.SetFont(f);
            },
            true, [](const C &o, const TfrxFont &) { return !o.ParentFont(); }),
        Custom<C>("ParentFont", [](const C &o) { return boolText(o.ParentFont()); },
                  [](C &o, const QString &v) { o.SetParentFont(frxStrToBool(v)); }),
        Integer<C>("Tag", FRX_FIELD(Tag)),
    };
    return table;
}

}  // namespace

void TfrxComponent::WriteProperties(TfrxPropWriter &w) const { componentProps().Write(*this, w); }

bool TfrxComponent::ReadProperty(const QString &name, const QString &value) {
    return componentProps().Read(*this, name, value);
}

QString TfrxComponent::PropertiesText() const {
    // Each written item is compared with what a fresh object of the same class writes, and
    // unforced items with the same value are left out, e.g. Visible="1" is dropped when a new
    // object is visible too. An item the fresh object does not write is kept, and a class the
    // factory cannot make has no defaults, so all its items are written.
    TfrxPropWriter mine;
    WriteProperties(mine);
    std::unique_ptr<TfrxComponent> fresh(frxCreateComponent(ClassName(), nullptr));
    TfrxPropWriter defaults;
    if (fresh) fresh->WriteProperties(defaults);
    QString out;
    for (const auto &it : mine.Items) {
        bool same = false;
        if (!it.Forced)
            for (const auto &d : defaults.Items)
                if (d.Name == it.Name) {
                    // Only the first default with that name is compared.
                    same = d.Value == it.Value;
                    break;
                }
        if (same) continue;
        // Each item becomes a space, the name, and the value in double quotes escaped by
        // frxStrToXML.
        out += u' ' + it.Name + QLatin1String("=\"") + frxStrToXML(it.Value) + u'"';
    }
    return out;
}

void TfrxComponent::ApplyPropertiesText(QStringView text) {
    // Names are lower-cased first, as PropTable::Read expects; a name that no table in the chain
    // knows is ignored.
    for (const auto &[name, value] : frxParseAttributes(text)) ReadProperty(name.toLower(), value);
}

void TfrxComponent::WriteNode(TfrxXMLItem &Item, bool SaveChildren) const {
    Item.Name = ClassName();
    Item.Text = PropertiesText();
    // Without SaveChildren only this object's own node is written.
    if (!SaveChildren) return;
    for (TfrxComponent *c : FObjects) c->WriteNode(*Item.Add(), true);
}

void TfrxComponent::ReadNode(const TfrxXMLItem &Item) {
    ApplyPropertiesText(Item.Text);
    for (int i = 0; i < Item.Count(); ++i) {
        const TfrxXMLItem &ci = *Item.Items(i);
        // The child is created with this object as its parent before its own node, and so its own
        // children, are read.
        TfrxComponent *c = frxCreateComponent(ci.Name, this);
        if (!c) continue;  // a class this engine does not know (designer-only objects)
        c->ReadNode(ci);
    }
}

void TfrxComponent::SaveToStream(QIODevice *Stream, bool SaveChildren) const {
    TfrxXMLDocument doc;
    doc.AutoIndent = true;
    WriteNode(*doc.Root(), SaveChildren);
    doc.SaveToStream(Stream);
}

void TfrxComponent::LoadFromStream(QIODevice *Stream) {
    TfrxXMLDocument doc;
    // The class check comes before Clear, so a file for another class throws and leaves this
    // object as it was; references are resolved only once the whole tree has been read.
    doc.LoadFromStream(Stream);  // fails before anything of this object changes
    if (doc.Root()->Name.compare(ClassName(), Qt::CaseInsensitive) != 0)
        throw Erro(QStringLiteral("Arquivo inválido: esperado %1, encontrado %2").arg(ClassName(), doc.Root()->Name));
    Clear();
    ReadNode(*doc.Root());
    ResolveReferences(this);
}

// ---- views -----------------------------------------------------------------------------

namespace {

const PropTable<TfrxView> &viewProps() {
    using C = TfrxView;
    // Every view reads and writes these rows; FrameRows with sides adds each side's colour, style
    // and width.
    static const PropTable<C> table{
        Enumeration<C>("Align", FRX_FIELD(Align), {"baNone", "baLeft", "baRight", "baCenter", "baWidth", "baBottom", "baClient"}),
        Enumeration<C>("BrushStyle", FRX_FIELD(BrushStyle),
                       {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"}),
        Colour<C>("Color", FRX_FIELD(Color)),
        Integer<C>("Cursor", FRX_FIELD(Cursor)),
        FrameRows<C>([](const C &o) -> const TfrxFrame & { return o.Frame; },
                     [](C &o, const std::function<void(TfrxFrame &)> &change) { change(o.Frame); }, true),
        Integer<C>("GroupIndex", FRX_FIELD(GroupIndex)),
        Text<C>("Hint", FRX_FIELD(Hint)),
        Flag<C>("Printable", FRX_FIELD(Printable)),
        Integer<C>("Restrictions", FRX_FIELD(Restrictions)),
        Enumeration<C>("ShiftMode", FRX_FIELD(ShiftMode), {"smDontShift", "smAlways", "smWhenOverlapped"}),
        Flag<C>("ShowHint", FRX_FIELD(ShowHint)),
        Text<C>("TagStr", FRX_FIELD(TagStr)),
        Text<C>("URL", FRX_FIELD(URL)),
        Text<C>("OnAfterData", FRX_FIELD(OnAfterData)),
        Text<C>("OnAfterPrint", FRX_FIELD(OnAfterPrint)),
        Text<C>("OnBeforePrint", FRX_FIELD(OnBeforePrint)),
        Text<C>("OnPreviewClick", FRX_FIELD(OnPreviewClick)),
        Text<C>("OnPreviewDblClick", FRX_FIELD(OnPreviewDblClick)),
    };
    return table;
}

const PropTable<TfrxStretcheable> &stretcheableProps() {
    using C = TfrxStretcheable;
    // Only the stretch mode belongs to this level; memos and lines add their own rows on top of
    // it.
    static const PropTable<C> table{
        Enumeration<C>("StretchMode", FRX_FIELD(StretchMode), {"smDontStretch", "smActualHeight", "smMaxHeight"}),
    };
    return table;
}

const PropTable<TfrxCustomMemoView> &memoProps() {
    using C = TfrxCustomMemoView;
    // Memo is written as Memo.UTF8 and read under that name or any of its four aliases.
    static const PropTable<C> table{
        Flag<C>("AutoWidth", FRX_FIELD(AutoWidth)),
        Flag<C>("AllowExpressions", FRX_FIELD(AllowExpressions)),
        Flag<C>("AllowHTMLTags", FRX_FIELD(AllowHTMLTags)),
        Number<C>("CharSpacing", FRX_FIELD(CharSpacing)),
        Flag<C>("Clipped", FRX_FIELD(Clipped)),
        Text<C>("DataField", FRX_FIELD(DataField)),
        Custom<C>("DataSetName", [](const C &o) { return o.DataSetName(); },
                  [](C &o, const QString &v) { o.SetDataSetName(v); }, {"dataset"}),
        Enumeration<C>("DisplayFormat.Kind", FRX_FIELD(DisplayFormat.Kind), {"fkText", "fkNumeric", "fkDateTime", "fkBoolean"}),
        Text<C>("DisplayFormat.DecimalSeparator", FRX_FIELD(DisplayFormat.DecimalSeparator)),
        Text<C>("DisplayFormat.ThousandSeparator", FRX_FIELD(DisplayFormat.ThousandSeparator)),
        Text<C>("DisplayFormat.FormatStr", FRX_FIELD(DisplayFormat.FormatStr)),
        Text<C>("ExpressionDelimiters", FRX_FIELD(ExpressionDelimiters)),
        // Kept by name until the whole tree is there (ResolveReferences).
        Custom<C>("FlowTo", [](const C &o) { return o.FlowTo ? o.FlowTo->Name() : o.FlowToName; },
                  [](C &o, const QString &v) {
                      // Reading a name drops any old pointer, so no stale object is kept;
                      // ResolveReferences fills it once the tree is complete, and writing falls
                      // back to the name while the pointer is null.
                      o.FlowToName = v;
                      o.FlowTo = nullptr;
                  }),
        Number<C>("GapX", FRX_FIELD(GapX)),
        Number<C>("GapY", FRX_FIELD(GapY)),
        Enumeration<C>("HAlign", FRX_FIELD(HAlign), {"haLeft", "haRight", "haCenter", "haBlock"}),
        Flag<C>("HideZeros", FRX_FIELD(HideZeros)),
        Flag<C>("Highlight.Active", FRX_FIELD(Highlight.Active)),
        Colour<C>("Highlight.Color", FRX_FIELD(Highlight.Color)),
        Text<C>("Highlight.Condition", FRX_FIELD(Highlight.Condition)),
        FontRows<C>("Highlight.Font", [](const C &o) -> const TfrxFont & { return o.Highlight.Font; },
                    [](C &o, const std::function<void(TfrxFont &)> &change) { change(o.Highlight.Font); }, false),
        Number<C>("LineSpacing", FRX_FIELD(LineSpacing)),
        Lines<C>("Memo.UTF8", FRX_FIELD(Memo), {"memo.utf8w", "memo.text", "text", "u"}),
        Number<C>("ParagraphGap", FRX_FIELD(ParagraphGap)),
        Integer<C>("Rotation", FRX_FIELD(Rotation)),
        Flag<C>("RTLReading", FRX_FIELD(RTLReading)),
        Text<C>("Style", FRX_FIELD(Style)),
        Flag<C>("SuppressRepeated", FRX_FIELD(SuppressRepeated)),
        Flag<C>("Underlines", FRX_FIELD(Underlines)),
        Flag<C>("UseDefaultCharset", FRX_FIELD(UseDefaultCharset)),
        Flag<C>("WordBreak", FRX_FIELD(WordBreak)),
        Flag<C>("WordWrap", FRX_FIELD(WordWrap)),
        Flag<C>("Wysiwyg", FRX_FIELD(Wysiwyg)),
        Enumeration<C>("VAlign", FRX_FIELD(VAlign), {"vaTop", "vaBottom", "vaCenter"}),
        Flag<C>("FirstParaBreak", FRX_FIELD(FirstParaBreak)),
        Flag<C>("LastParaBreak", FRX_FIELD(LastParaBreak)),
    };
    return table;
}

const PropTable<TfrxCustomLineView> &lineProps() {
    using C = TfrxCustomLineView;
    static const PropTable<C> table{
        Flag<C>("Diagonal", FRX_FIELD(Diagonal)),
        Flag<C>("ArrowStart", FRX_FIELD(ArrowStart)),
        Flag<C>("ArrowEnd", FRX_FIELD(ArrowEnd)),
        Flag<C>("ArrowSolid", FRX_FIELD(ArrowSolid)),
        Integer<C>("ArrowLength", FRX_FIELD(ArrowLength)),
        Integer<C>("ArrowWidth", FRX_FIELD(ArrowWidth)),
    };
    return table;
}

const PropTable<TfrxShapeView> &shapeProps() {
    using C = TfrxShapeView;
    static const PropTable<C> table{
        Integer<C>("Curve", FRX_FIELD(Curve)),
        Enumeration<C>("Shape", FRX_FIELD(Shape),
                       {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle", "skDiamond", "skDiagonal1", "skDiagonal2"}),
    };
    return table;
}

const PropTable<TfrxPictureView> &pictureProps() {
    using C = TfrxPictureView;
    // The picture is stored as a single PNG-in-base64 attribute, read back by readPng.
    static const PropTable<C> table{
        Flag<C>("AutoSize", FRX_FIELD(AutoSize)),
        Flag<C>("Center", FRX_FIELD(Center)),
        Flag<C>("KeepAspectRatio", FRX_FIELD(KeepAspectRatio)),
        Flag<C>("Stretched", FRX_FIELD(Stretched)),
        Flag<C>("Transparent", FRX_FIELD(Transparent)),
        Integer<C>("ImageIndex", FRX_FIELD(ImageIndex)),
        Custom<C>("Picture.PNG", [](const C &o) { return pngText(o.Picture); },
                  [](C &o, const QString &v) { readPng(o.Picture, v); }),
    };
    return table;
}

const PropTable<TfrxSubreport> &subreportProps() {
    using C = TfrxSubreport;
    static const PropTable<C> table{
        // Kept by name until the whole tree is there (ResolveReferences).
        Custom<C>("Page", [](const C &o) { return o.SubreportPage ? o.SubreportPage->Name() : o.PageName; },
                  [](C &o, const QString &v) {
                      // As with FlowTo, the page is kept by name and its pointer cleared until
                      // ResolveReferences runs.
                      o.PageName = v;
                      o.SubreportPage = nullptr;
                  }),
        Flag<C>("PrintOnParent", FRX_FIELD(PrintOnParent)),
    };
    return table;
}

}  // namespace

// Each class writes its base's properties first and reads them first.
#define FRX_STORED(cls, base, props)                                                             \
    void cls::WriteProperties(TfrxPropWriter &w) const {                                        \
        base::WriteProperties(w);                                                               \
        props().Write(*this, w);                                                                \
    }                                                                                           \
    bool cls::ReadProperty(const QString &name, const QString &value) {                         \
        return base::ReadProperty(name, value) || props().Read(*this, name, value);             \
    }

// Read stops at the first table in the chain that knows the name, base first, so a derived row
// with the same name as a base row would never be reached.
FRX_STORED(TfrxView, TfrxReportComponent, viewProps)
FRX_STORED(TfrxStretcheable, TfrxView, stretcheableProps)
FRX_STORED(TfrxCustomMemoView, TfrxStretcheable, memoProps)
FRX_STORED(TfrxCustomLineView, TfrxStretcheable, lineProps)
FRX_STORED(TfrxShapeView, TfrxView, shapeProps)
FRX_STORED(TfrxPictureView, TfrxView, pictureProps)
FRX_STORED(TfrxSubreport, TfrxView, subreportProps)

// ---- bands -----------------------------------------------------------------------------

namespace {

const PropTable<TfrxBand> &bandProps() {
    using C = TfrxBand;
    // The band's rows follow TfrxReportComponent's in what is written, as the FRX_STORED chain
    // puts the base first.
    static const PropTable<C> table{
        Flag<C>("Vertical", FRX_FIELD(Vertical)),
        Integer<C>("Restrictions", FRX_FIELD(Restrictions)),
        Flag<C>("AllowSplit", FRX_FIELD(AllowSplit)),
        // Kept by name until the whole tree is there (ResolveReferences).
        Custom<C>("Child", [](const C &o) { return o.Child ? o.Child->Name() : o.ChildName; },
                  [](C &o, const QString &v) {
                      // Kept by name, with the pointer cleared, until ResolveReferences finds the
                      // child band.
                      o.ChildName = v;
                      o.Child = nullptr;
                  }),
        Flag<C>("KeepChild", FRX_FIELD(KeepChild)),
        Text<C>("OutlineText", FRX_FIELD(OutlineText)),
        Flag<C>("PrintChildIfInvisible", FRX_FIELD(PrintChildIfInvisible)),
        Flag<C>("ReprintOnNewPage", FRX_FIELD(ReprintOnNewPage)),
        Flag<C>("StartNewPage", FRX_FIELD(StartNewPage)),
        Flag<C>("Stretched", FRX_FIELD(Stretched)),
        Text<C>("OnAfterCalcHeight", FRX_FIELD(OnAfterCalcHeight)),
        Text<C>("OnAfterPrint", FRX_FIELD(OnAfterPrint)),
        Text<C>("OnBeforePrint", FRX_FIELD(OnBeforePrint)),
    };
    return table;
}

const PropTable<TfrxDataBand> &dataBandProps() {
    using C = TfrxDataBand;
    // Data bands add their column layout and data set to the band rows; DataSetName is also read
    // under "dataset".
    static const PropTable<C> table{
        Integer<C>("Columns", FRX_FIELD(Columns)),
        Number<C>("ColumnWidth", FRX_FIELD(ColumnWidth)),
        Number<C>("ColumnGap", FRX_FIELD(ColumnGap)),
        Custom<C>("DataSetName", [](const C &o) { return o.DataSetName(); },
                  [](C &o, const QString &v) { o.SetDataSetName(v); }, {"dataset"}),
        Flag<C>("FooterAfterEach", FRX_FIELD(FooterAfterEach)),
        Flag<C>("KeepFooter", FRX_FIELD(KeepFooter)),
        Flag<C>("KeepHeader", FRX_FIELD(KeepHeader)),
        Flag<C>("KeepTogether", FRX_FIELD(KeepTogether)),
        Flag<C>("PrintIfDetailEmpty", FRX_FIELD(PrintIfDetailEmpty)),
        Integer<C>("RowCount", FRX_FIELD(RowCount)),
        Text<C>("OnMasterDetail", FRX_FIELD(OnMasterDetail)),
    };
    return table;
}

const PropTable<TfrxGroupFooter> &groupFooterProps() {
    using C = TfrxGroupFooter;
    // One flag over the band rows; the other single-row tables below work the same way.
    static const PropTable<C> table{Flag<C>("HideIfSingleDataRecord", FRX_FIELD(HideIfSingleDataRecord))};
    return table;
}

const PropTable<TfrxPageHeader> &pageHeaderProps() {
    using C = TfrxPageHeader;
    static const PropTable<C> table{Flag<C>("PrintOnFirstPage", FRX_FIELD(PrintOnFirstPage))};
    return table;
}

const PropTable<TfrxPageFooter> &pageFooterProps() {
    using C = TfrxPageFooter;
    static const PropTable<C> table{
        Flag<C>("PrintOnFirstPage", FRX_FIELD(PrintOnFirstPage)),
        Flag<C>("PrintOnLastPage", FRX_FIELD(PrintOnLastPage)),
    };
    return table;
}

const PropTable<TfrxOverlay> &overlayProps() {
    using C = TfrxOverlay;
    static const PropTable<C> table{Flag<C>("PrintOnTop", FRX_FIELD(PrintOnTop))};
    return table;
}

const PropTable<TfrxGroupHeader> &groupHeaderProps() {
    using C = TfrxGroupHeader;
    static const PropTable<C> table{
        Text<C>("Condition", FRX_FIELD(Condition)),
        Flag<C>("DrillDown", FRX_FIELD(DrillDown)),
        Flag<C>("ExpandDrillDown", FRX_FIELD(ExpandDrillDown)),
        Flag<C>("KeepTogether", FRX_FIELD(KeepTogether)),
        Flag<C>("ResetPageNumbers", FRX_FIELD(ResetPageNumbers)),
        Flag<C>("ShowFooterIfDrillDown", FRX_FIELD(ShowFooterIfDrillDown)),
        Flag<C>("ShowChildIfDrillDown", FRX_FIELD(ShowChildIfDrillDown)),
        Text<C>("DrillName", FRX_FIELD(DrillName)),
    };
    return table;
}

}  // namespace

// The bands defined plain below add no rows of their own and forward both directions straight to
// their base.
FRX_STORED(TfrxBand, TfrxReportComponent, bandProps)
FRX_STORED(TfrxDataBand, TfrxBand, dataBandProps)
FRX_STORED(TfrxGroupFooter, TfrxBand, groupFooterProps)
FRX_STORED(TfrxPageHeader, TfrxBand, pageHeaderProps)
FRX_STORED(TfrxPageFooter, TfrxBand, pageFooterProps)
FRX_STORED(TfrxOverlay, TfrxBand, overlayProps)
FRX_STORED(TfrxGroupHeader, TfrxBand, groupHeaderProps)

#define FRX_PLAIN_BAND_PROPS(cls, base)                                                          \
    void cls::WriteProperties(TfrxPropWriter &w) const { base::WriteProperties(w); }            \
    bool cls::ReadProperty(const QString &name, const QString &value) { return base::ReadProperty(name, value); }
FRX_PLAIN_BAND_PROPS(TfrxMasterData, TfrxDataBand)
FRX_PLAIN_BAND_PROPS(TfrxDetailData, TfrxDataBand)
FRX_PLAIN_BAND_PROPS(TfrxSubdetailData, TfrxDataBand)
FRX_PLAIN_BAND_PROPS(TfrxDataBand4, TfrxDataBand)
FRX_PLAIN_BAND_PROPS(TfrxDataBand5, TfrxDataBand)
FRX_PLAIN_BAND_PROPS(TfrxDataBand6, TfrxDataBand)
FRX_PLAIN_BAND_PROPS(TfrxReportTitle, TfrxBand)
FRX_PLAIN_BAND_PROPS(TfrxReportSummary, TfrxBand)
FRX_PLAIN_BAND_PROPS(TfrxHeader, TfrxBand)
FRX_PLAIN_BAND_PROPS(TfrxFooter, TfrxBand)
FRX_PLAIN_BAND_PROPS(TfrxChild, TfrxBand)
FRX_PLAIN_BAND_PROPS(TfrxColumnHeader, TfrxBand)
FRX_PLAIN_BAND_PROPS(TfrxColumnFooter, TfrxBand)
FRX_PLAIN_BAND_PROPS(TfrxPage, TfrxComponent)
#undef FRX_PLAIN_BAND_PROPS

// ---- pages -----------------------------------------------------------------------------

namespace {

const PropTable<TfrxDialogPage> &dialogPageProps() {
    using C = TfrxDialogPage;
    // A dialog page adds only its caption to the plain page rows.
    static const PropTable<C> table{Text<C>("Caption", FRX_FIELD(Caption))};
    return table;
}

const PropTable<TfrxReportPage> &reportPageProps() {
    using C = TfrxReportPage;
    // Orientation swaps the paper and rotates the margins, and paper dimensions change the
    // paper code: all of them are written, in the order that rebuilds the same page.
    auto forced = [](std::vector<Prop<C>> rows) {
        // Every row of the group is marked forced, so these are written even when they match a
        // fresh page's values.
        for (Prop<C> &p : rows) p.forced = true;
        return rows;
    };
    static const PropTable<C> table{
        forced(Custom<C>("Orientation", [](const C &o) { return QString::number(static_cast<int>(o.Orientation())); },
                         [](C &o, const QString &v) {
                             // Orientation is written, and so read, before paper sizes and
                             // margins, since the attributes are read in the order they were
                             // written and it swaps the paper and rotates the margins.
                             const int k = enumIndex(v, {"poPortrait", "poLandscape"});
                             if (k >= 0) o.SetOrientation(static_cast<TPrinterOrientation>(k));
                         })),
        forced(Custom<C>("PaperWidth", [](const C &o) { return frxFloatToStr(o.PaperWidth()); },
                         [](C &o, const QString &v) { o.SetPaperWidth(frxStrToFloat(v)); })),
        forced(Custom<C>("PaperHeight", [](const C &o) { return frxFloatToStr(o.PaperHeight()); },
                         [](C &o, const QString &v) { o.SetPaperHeight(frxStrToFloat(v)); })),
        forced(Custom<C>("PaperSize", [](const C &o) { return QString::number(o.PaperSize()); },
                         [](C &o, const QString &v) { o.SetPaperSize(static_cast<int>(frxStrToInt(v))); })),
        forced(Number<C>("LeftMargin", FRX_FIELD(LeftMargin))),
        forced(Number<C>("RightMargin", FRX_FIELD(RightMargin))),
        forced(Number<C>("TopMargin", FRX_FIELD(TopMargin))),
        forced(Number<C>("BottomMargin", FRX_FIELD(BottomMargin))),
        Flag<C>("MirrorMargins", FRX_FIELD(MirrorMargins)),
        Integer<C>("Columns", FRX_FIELD(Columns)),
        Number<C>("ColumnWidth", FRX_FIELD(ColumnWidth)),
        Lines<C>("ColumnPositions.Text", FRX_FIELD(ColumnPositions)),
        Integer<C>("Bin", FRX_FIELD(Bin)),
        Integer<C>("BinOtherPages", FRX_FIELD(BinOtherPages)),
        Flag<C>("BackPictureVisible", FRX_FIELD(BackPictureVisible)),
        Flag<C>("BackPicturePrintable", FRX_FIELD(BackPicturePrintable)),
        Integer<C>("PageCount", FRX_FIELD(PageCount)),
        Custom<C>("Color", [](const C &o) { return colorText(o.Color()); },
                  [](C &o, const QString &v) { o.SetColor(frxStrToColor(v)); }),
        FrameRows<C>([](const C &o) -> const TfrxFrame & { return o.Frame(); },
                     [](C &o, const std::function<void(TfrxFrame &)> &change) { change(o.Frame()); }, false),
        Custom<C>("DataSetName", [](const C &o) { return o.DataSetName(); },
                  [](C &o, const QString &v) { o.SetDataSetName(v); }, {"dataset"}),
        Flag<C>("EndlessHeight", FRX_FIELD(EndlessHeight)),
        Flag<C>("EndlessWidth", FRX_FIELD(EndlessWidth)),
        Text<C>("OutlineText", FRX_FIELD(OutlineText)),
        Flag<C>("PrintIfEmpty", FRX_FIELD(PrintIfEmpty)),
        Flag<C>("PrintOnPreviousPage", FRX_FIELD(PrintOnPreviousPage)),
        Flag<C>("ResetPageNumbers", FRX_FIELD(ResetPageNumbers)),
        Flag<C>("TitleBeforeHeader", FRX_FIELD(TitleBeforeHeader)),
        Flag<C>("LargeDesignHeight", FRX_FIELD(LargeDesignHeight)),
        Text<C>("OnBeforePrint", FRX_FIELD(OnBeforePrint)),
        Text<C>("OnAfterPrint", FRX_FIELD(OnAfterPrint)),
        Text<C>("OnManualBuild", FRX_FIELD(OnManualBuild)),
        // Written only when there is a picture.
        {Prop<C>{QStringLiteral("BackPicture.PNG"),
                 [](const C &o, TfrxPropWriter &w, const QString &n) {
                     // Written only when the page has a background picture view holding an image.
                     if (o.BackPictureView() && !o.BackPictureView()->Picture.isNull())
                         put(w, n, pngText(o.BackPictureView()->Picture));
                 },
                 [](C &o, const QString &v) { readPng(o.BackPictureView()->Picture, v); }}},
    };
    return table;
}

}  // namespace

FRX_STORED(TfrxDialogPage, TfrxPage, dialogPageProps)

void TfrxReportPage::WriteProperties(TfrxPropWriter &w) const {
    TfrxPage::WriteProperties(w);
    reportPageProps().Write(*this, w);
}

bool TfrxReportPage::ReadProperty(const QString &name, const QString &value) {
    // The page's own Width and Height follow from the paper; stored values are not taken.
    if (name == QLatin1String("width") || name == QLatin1String("height") || name == QLatin1String("w") ||
        name == QLatin1String("h"))
        return true;
    return TfrxPage::ReadProperty(name, value) || reportPageProps().Read(*this, name, value);
}

// ---- datasets --------------------------------------------------------------------------

namespace {

const PropTable<TfrxDataSet> &dataSetProps() {
    using C = TfrxDataSet;
    static const PropTable<C> table{
        {Prop<C>{QStringLiteral("UserName"), [](const C &o, TfrxPropWriter &w, const QString &n) { put(w, n, o.UserName()); },
                 [](C &o, const QString &v) { o.SetUserName(v); }, {}, true}},
        Flag<C>("Enabled", FRX_FIELD(Enabled)),
        Enumeration<C>("RangeBegin", FRX_FIELD(RangeBegin), {"rbFirst", "rbCurrent"}),
        Enumeration<C>("RangeEnd", FRX_FIELD(RangeEnd), {"reLast", "reCurrent", "reCount"}),
        Integer<C>("RangeEndCount", FRX_FIELD(RangeEndCount)),
    };
    return table;
}

const PropTable<TfrxCustomDBDataSet> &dbDataSetProps() {
    using C = TfrxCustomDBDataSet;
    static const PropTable<C> table{
        Flag<C>("CloseDataSource", FRX_FIELD(CloseDataSource)),
        Flag<C>("OpenDataSource", FRX_FIELD(OpenDataSource)),
        Lines<C>("FieldAliases.Text", FRX_FIELD(FieldAliases)),
    };
    return table;
}

const PropTable<TfrxDBDataset> &dbDatasetProps() {
    using C = TfrxDBDataset;
    static const PropTable<C> table{Flag<C>("BCDToCurrency", FRX_FIELD(BCDToCurrency))};
    return table;
}

}  // namespace

FRX_STORED(TfrxDataSet, TfrxDialogComponent, dataSetProps)
FRX_STORED(TfrxCustomDBDataSet, TfrxDataSet, dbDataSetProps)
FRX_STORED(TfrxDBDataset, TfrxCustomDBDataSet, dbDatasetProps)

// ---- report ----------------------------------------------------------------------------

namespace {

const PropTable<TfrxReport> &reportProps() {
    using C = TfrxReport;
    // The report writes its options as dotted names such as "EngineOptions.NewSilentMode", each on
    // the report itself.
    static const PropTable<C> table{
        Text<C>("Version", FRX_FIELD(Version)),
        Custom<C>("DataSetName", [](const C &o) { return o.DataSetName(); },
                  [](C &o, const QString &v) { o.SetDataSetName(v); }, {"dataset"}),
        Flag<C>("DotMatrixReport", FRX_FIELD(DotMatrixReport)),
        Flag<C>("EngineOptions.ConvertNulls", FRX_FIELD(EngineOptions.ConvertNulls)),
        Flag<C>("EngineOptions.DoublePass", FRX_FIELD(EngineOptions.DoublePass)),
        Integer<C>("EngineOptions.MaxMemSize", FRX_FIELD(EngineOptions.MaxMemSize)),
        Flag<C>("EngineOptions.PrintIfEmpty", FRX_FIELD(EngineOptions.PrintIfEmpty)),
        Flag<C>("EngineOptions.SilentMode", FRX_FIELD(EngineOptions.SilentMode)),
        Enumeration<C>("EngineOptions.NewSilentMode", FRX_FIELD(EngineOptions.NewSilentMode),
                       {"simMessageBoxes", "simSilent", "simReThrow"}),
        Text<C>("EngineOptions.TempDir", FRX_FIELD(EngineOptions.TempDir)),
        Flag<C>("EngineOptions.UseFileCache", FRX_FIELD(EngineOptions.UseFileCache)),
        Flag<C>("EngineOptions.IgnoreDevByZero", FRX_FIELD(EngineOptions.IgnoreDevByZero)),
        Text<C>("IniFile", FRX_FIELD(IniFile)),
        Flag<C>("OldStyleProgress", FRX_FIELD(OldStyleProgress)),
        Flag<C>("PreviewOptions.AllowEdit", FRX_FIELD(PreviewOptions.AllowEdit)),
        Integer<C>("PreviewOptions.Buttons", FRX_FIELD(PreviewOptions.Buttons)),
        Flag<C>("PreviewOptions.DoubleBuffered", FRX_FIELD(PreviewOptions.DoubleBuffered)),
        Flag<C>("PreviewOptions.Maximized", FRX_FIELD(PreviewOptions.Maximized)),
        Flag<C>("PreviewOptions.MDIChild", FRX_FIELD(PreviewOptions.MDIChild)),
        Flag<C>("PreviewOptions.Modal", FRX_FIELD(PreviewOptions.Modal)),
        Flag<C>("PreviewOptions.OutlineExpand", FRX_FIELD(PreviewOptions.OutlineExpand)),
        Flag<C>("PreviewOptions.OutlineVisible", FRX_FIELD(PreviewOptions.OutlineVisible)),
        Integer<C>("PreviewOptions.OutlineWidth", FRX_FIELD(PreviewOptions.OutlineWidth)),
        Integer<C>("PreviewOptions.PagesInCache", FRX_FIELD(PreviewOptions.PagesInCache)),
        Flag<C>("PreviewOptions.ShowCaptions", FRX_FIELD(PreviewOptions.ShowCaptions)),
        Flag<C>("PreviewOptions.ThumbnailVisible", FRX_FIELD(PreviewOptions.ThumbnailVisible)),
        Number<C>("PreviewOptions.Zoom", FRX_FIELD(PreviewOptions.Zoom)),
        Enumeration<C>("PreviewOptions.ZoomMode", FRX_FIELD(PreviewOptions.ZoomMode),
                       {"zmDefault", "zmWholePage", "zmPageWidth", "zmManyPages"}),
        Integer<C>("PrintOptions.Copies", FRX_FIELD(PrintOptions.Copies)),
        Flag<C>("PrintOptions.Collate", FRX_FIELD(PrintOptions.Collate)),
        Text<C>("PrintOptions.PageNumbers", FRX_FIELD(PrintOptions.PageNumbers)),
        Text<C>("PrintOptions.Printer", FRX_FIELD(PrintOptions.Printer)),
        Integer<C>("PrintOptions.PrintOnSheet", FRX_FIELD(PrintOptions.PrintOnSheet)),
        Enumeration<C>("PrintOptions.PrintPages", FRX_FIELD(PrintOptions.PrintPages), {"ppAll", "ppOdd", "ppEven"}),
        Flag<C>("PrintOptions.Reverse", FRX_FIELD(PrintOptions.Reverse)),
        Flag<C>("PrintOptions.ShowDialog", FRX_FIELD(PrintOptions.ShowDialog)),
        Text<C>("ReportOptions.Author", FRX_FIELD(ReportOptions.Author)),
        Flag<C>("ReportOptions.Compressed", FRX_FIELD(ReportOptions.Compressed)),
        Text<C>("ReportOptions.ConnectionName", FRX_FIELD(ReportOptions.ConnectionName)),
        Number<C>("ReportOptions.CreateDate", FRX_FIELD(ReportOptions.CreateDate)),
        Lines<C>("ReportOptions.Description.Text", FRX_FIELD(ReportOptions.Description)),
        Number<C>("ReportOptions.LastChange", FRX_FIELD(ReportOptions.LastChange)),
        Text<C>("ReportOptions.Name", FRX_FIELD(ReportOptions.Name)),
        Text<C>("ReportOptions.Password", FRX_FIELD(ReportOptions.Password)),
        Text<C>("ReportOptions.VersionBuild", FRX_FIELD(ReportOptions.VersionBuild)),
        Text<C>("ReportOptions.VersionMajor", FRX_FIELD(ReportOptions.VersionMajor)),
        Text<C>("ReportOptions.VersionMinor", FRX_FIELD(ReportOptions.VersionMinor)),
        Text<C>("ReportOptions.VersionRelease", FRX_FIELD(ReportOptions.VersionRelease)),
        Text<C>("ScriptLanguage", FRX_FIELD(ScriptLanguage)),
        Lines<C>("ScriptText.Text", FRX_FIELD(ScriptText)),
        Flag<C>("ShowProgress", FRX_FIELD(ShowProgress)),
        Flag<C>("StoreInDFM", FRX_FIELD(StoreInDFM)),
        Text<C>("OnStartReport", FRX_FIELD(OnStartReport)),
        Text<C>("OnStopReport", FRX_FIELD(OnStopReport)),
    };
    return table;
}

}  // namespace

FRX_STORED(TfrxReport, TfrxComponent, reportProps)
#undef FRX_STORED

void TfrxReport::WriteNode(TfrxXMLItem &Item, bool SaveChildren) const {
    // The data set list and the variables are written as child nodes before the components, and
    // are written even without SaveChildren.
    Item.Name = ClassName();
    Item.Text = PropertiesText();
    TfrxXMLItem *ds = Item.Add(QStringLiteral("Datasets"));
    for (int k = 0; k < DataSets.Count(); ++k) {
        const TfrxDataSetItem &it = DataSets.Items(k);
        TfrxXMLItem *n = ds->Add(QStringLiteral("item"));
        // An entry without a data set component stores only its DataSetName.
        if (it.DataSet) n->SetProp(QStringLiteral("DataSet"), it.DataSet->Name());
        n->SetProp(QStringLiteral("DataSetName"), it.DataSetName());
    }
    TfrxXMLItem *vars = Item.Add(QStringLiteral("Variables"));
    for (int k = 0; k < Variables.Count(); ++k) {
        const TfrxVariable &v = Variables.Items(k);
        TfrxXMLItem *n = vars->Add(QStringLiteral("item"));
        n->SetProp(QStringLiteral("Name"), v.Name);
        // A null value writes no Value, so it reads back as a null QVariant; Type is added only
        // for codes frxVariantTypeCode knows, e.g. 3.5 is stored as Value "3.5" with Type "f".
        if (!v.Value.isNull()) {
            n->SetProp(QStringLiteral("Value"), frxVariantToStored(v.Value));
            const QString code = frxVariantTypeCode(v.Value);
            if (!code.isEmpty()) n->SetProp(QStringLiteral("Type"), code);
        }
    }
    if (!SaveChildren) return;
    for (TfrxComponent *c : Objects()) c->WriteNode(*Item.Add(), true);
}

void TfrxReport::ReadNode(const TfrxXMLItem &Item) {
    ApplyPropertiesText(Item.Text);
    for (int i = 0; i < Item.Count(); ++i) {
        const TfrxXMLItem &ci = *Item.Items(i);
        if (ci.Name.compare(QLatin1String("Datasets"), Qt::CaseInsensitive) == 0) {
            DataSets.Clear();
            for (int k = 0; k < ci.Count(); ++k) {
                const TfrxXMLItem &n = *ci.Items(k);
                const QString user = n.Prop(QStringLiteral("DataSetName"));
                const QString comp = n.Prop(QStringLiteral("DataSet"));
                TfrxDataSet *found = nullptr;
                // The last data set whose component name matches wins; with no match, the stored
                // DataSetName is looked up through FindGlobal, and the entry is added with
                // whatever that gives.
                for (TfrxDataSet *d : TfrxDataSet::AllDataSets())
                    if (!comp.isEmpty() && d->Name().compare(comp, Qt::CaseInsensitive) == 0) found = d;
                if (!found) found = TfrxDataSet::FindGlobal(user);
                DataSets.AddName(user, found);
            }
        } else if (ci.Name.compare(QLatin1String("Variables"), Qt::CaseInsensitive) == 0) {
            Variables.Clear();
            for (int k = 0; k < ci.Count(); ++k) {
                const TfrxXMLItem &n = *ci.Items(k);
                QVariant v;
                // PropExists tells a missing Value, which leaves v null, from an empty one, which
                // is read with the stored type.
                if (n.PropExists(QStringLiteral("Value")))
                    v = frxStoredToVariant(n.Prop(QStringLiteral("Value")), n.Prop(QStringLiteral("Type")));
                Variables.Add(n.Prop(QStringLiteral("Name")), v);
            }
        } else if (TfrxComponent *c = frxCreateComponent(ci.Name, this)) {
            c->ReadNode(ci);
        }
    }
    // Called here as well as by LoadFromStream, so reading a report node alone also leaves its
    // references resolved.
    ResolveReferences(this);
}

// ---- class factory ---------------------------------------------------------------------

struct TfrxComponentCopying {
    template <class C>
    static TfrxComponent *copy(const TfrxComponent &prototype, TfrxComponent *AParent) {
        // Copy-constructs the concrete class from the prototype, which must really be a C for the
        // cast to hold, then AttachCopy places the copy under AParent.
        auto *object = new C(static_cast<const C &>(prototype));
        object->AttachCopy(AParent);
        return object;
    }
};

namespace {

struct ComponentClass {
    // Matched case-insensitively against the class name asked for.
    const char *name;
    TfrxComponentMaker make;
    // Null for classes that are not copied.
    TfrxComponentCopier copy;
};

// Only what prepared pages place, views and bands, is copied; a class holding state that cannot
// be copied has no copier and is read from its template text instead.
template <class C>
constexpr TfrxComponentCopier copierOf() {
    // A copier exists only for copy-constructible view and band classes; every other class gets
    // nullptr.
    if constexpr ((std::is_base_of_v<TfrxView, C> || std::is_base_of_v<TfrxBand, C>) &&
                  std::is_copy_constructible_v<C>)
        return &TfrxComponentCopying::copy<C>;
    else
        return nullptr;
}

const ComponentClass *componentClass(const QString &className) {
    // Each entry pairs a class name with a maker that creates it under a parent and with its
    // copier, if any.
    static const ComponentClass classes[] = {
#define FRX_CLASS(c) {#c, [](TfrxComponent *p) -> TfrxComponent * { return new c(p); }, copierOf<c>()}
        FRX_CLASS(TfrxMemoView), FRX_CLASS(TfrxSysMemoView), FRX_CLASS(TfrxLineView),
        FRX_CLASS(TfrxShapeView), FRX_CLASS(TfrxPictureView), FRX_CLASS(TfrxSubreport),
        FRX_CLASS(TfrxReportTitle), FRX_CLASS(TfrxReportSummary), FRX_CLASS(TfrxPageHeader),
        FRX_CLASS(TfrxPageFooter), FRX_CLASS(TfrxHeader), FRX_CLASS(TfrxFooter),
        FRX_CLASS(TfrxMasterData), FRX_CLASS(TfrxDetailData), FRX_CLASS(TfrxSubdetailData),
        FRX_CLASS(TfrxDataBand4), FRX_CLASS(TfrxDataBand5), FRX_CLASS(TfrxDataBand6),
        FRX_CLASS(TfrxGroupHeader), FRX_CLASS(TfrxGroupFooter), FRX_CLASS(TfrxChild),
        FRX_CLASS(TfrxColumnHeader), FRX_CLASS(TfrxColumnFooter), FRX_CLASS(TfrxOverlay),
        FRX_CLASS(TfrxNullBand), FRX_CLASS(TfrxReportPage), FRX_CLASS(TfrxDataPage),
        FRX_CLASS(TfrxDialogPage), FRX_CLASS(TfrxReport), FRX_CLASS(TfrxUserDataSet),
        FRX_CLASS(TfrxDBDataset),
#undef FRX_CLASS
    };
    // A case-insensitive linear search; an unknown name gives nullptr, and so a null maker, copier
    // and component.
    for (const ComponentClass &c : classes)
        if (className.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

}  // namespace

TfrxComponentMaker frxComponentMaker(const QString &className) {
    const ComponentClass *c = componentClass(className);
    return c ? c->make : nullptr;
}

TfrxComponentCopier frxComponentCopier(const QString &className) {
    const ComponentClass *c = componentClass(className);
    return c ? c->copy : nullptr;
}

TfrxComponent *frxCreateComponent(const QString &className, TfrxComponent *AParent) {
    const TfrxComponentMaker make = frxComponentMaker(className);
    // A null maker gives a null component, which ReadNode's callers skip.
    return make ? make(AParent) : nullptr;
}
