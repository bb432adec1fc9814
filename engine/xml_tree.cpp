/*
 * Reads and writes a simple XML tree of TfrxXMLItem nodes, each owning its children and keeping
 * its attributes as raw escaped text that the Prop functions search and edit in place through
 * frxLocateAttribute. Saving builds the whole subtree into one presized string after the
 * declaration and writes it as UTF-8. Loading decodes UTF-8, drops a byte-order mark and runs a
 * recursive parser that throws Erro at the first malformed spot. For the children of one named
 * element below the root, caller hooks can see each child's source text or walk its subtree
 * without building nodes. An "ld" attribute becomes the Unloadable flag on reading and is written
 * back from it.
 */
#include "engine/xml_tree.h"

#include "platform/erro/Erro.h"

#include <QIODevice>

namespace {

// Line breaks are escaped too, so a value with several lines stays on one line of output.
bool needsEscape(char16_t c) {
    return c == u'"' || c == u'&' || c == u'<' || c == u'>' || c == u'\r' || c == u'\n';
}

}  // namespace

// Copies runs of plain characters in one piece and escapes only the six characters above: "a<b"
// becomes "a&#60;b".
void frxAppendXML(QString &out, QStringView s) {
    qsizetype plain = 0;  // start of the run not yet appended
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (!needsEscape(c)) continue;
        out += s.mid(plain, i - plain);
        plain = i + 1;
        switch (c) {
        // Every ampersand is escaped, also in short values and before "quot;": writing it raw
        // would turn a literal "&amp;" or "&#65;" in a memo into another text when read back.
        case u'"': out += QLatin1String("&#34;"); break;
        case u'&': out += QLatin1String("&#38;"); break;
        case u'<': out += QLatin1String("&#60;"); break;
        case u'>': out += QLatin1String("&#62;"); break;
        case u'\r': out += QLatin1String("&#13;"); break;
        // Only '\n' can reach here, since needsEscape admits just these six characters.
        default: out += QLatin1String("&#10;"); break;
        }
    }
    // The run after the last escaped character, or all of s when none was escaped.
    out += s.mid(plain);
}

QString frxStrToXML(QStringView s) {
    QString out;
    // Eight characters of headroom cover a couple of escapes; longer output grows the string.
    out.reserve(s.size() + 8);
    frxAppendXML(out, s);
    return out;
}

// Decodes decimal references ending in ';' and the four named entities; anything else, such as
// "&#x41;" or "&apos;", is copied literally.
QString frxXMLToStr(QStringView s) {
    if (!s.contains(u'&')) return s.toString();
    QString out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = s[i];
        if (c != u'&') {
            out += c;
            continue;
        }
        if (i + 1 < n && s[i + 1] == u'#') {
            qsizetype j = i + 2;
            uint code = 0;
            while (j < n && s[j].isDigit() && j - i < 10) code = code * 10 + (s[j++].unicode() - '0');
            // A reference needs at least one digit and a closing ';'; otherwise the '&' falls
            // through to the named entities.
            if (j > i + 2 && j < n && s[j] == u';') {
                // Codes above 0xFFFF need a surrogate pair, which fromUcs4 produces.
                if (code > 0xFFFF) {
                    char32_t cp = code;
                    out += QString::fromUcs4(&cp, 1);
                } else {
                    out += QChar(static_cast<char16_t>(code));
                }
                // The loop's ++i then steps past the ';'.
                i = j;
                continue;
            }
        }
        static const struct { const char16_t *name; int len; char16_t ch; } named[] = {
            {u"quot;", 5, u'"'}, {u"amp;", 4, u'&'}, {u"lt;", 3, u'<'}, {u"gt;", 3, u'>'}};
        bool done = false;
        for (const auto &e : named) {
            // mid stops at the end of s, so a truncated entity near the end just does not match.
            if (s.mid(i + 1, e.len) == QStringView(e.name, e.len)) {
                out += QChar(e.ch);
                i += e.len;
                done = true;
                break;
            }
        }
        if (!done) out += c;
    }
    return out;
}

// Pairs come in source order, with values decoded.
std::vector<std::pair<QString, QString>> frxParseAttributes(QStringView t) {
    std::vector<std::pair<QString, QString>> out;
    frxForEachAttribute(t, [&](QStringView name, QStringView value) {
        out.emplace_back(name.toString(), frxXMLToStr(value));
    });
    return out;
}

// The child is owned by this item; the returned pointer stays valid until it is taken out or
// cleared.
TfrxXMLItem *TfrxXMLItem::Add(const QString &name) {
    auto item = std::make_unique<TfrxXMLItem>(name);
    TfrxXMLItem *p = item.get();
    Append(std::move(item));
    return p;
}

// index must lie in 0..Count(), as for vector insertion.
void TfrxXMLItem::Insert(int index, std::unique_ptr<TfrxXMLItem> item) {
    item->FParent = this;
    FItems.insert(FItems.begin() + index, std::move(item));
}

// Ownership passes to the caller and the parent link is cleared; index must name an existing
// child.
std::unique_ptr<TfrxXMLItem> TfrxXMLItem::Take(int index) {
    std::unique_ptr<TfrxXMLItem> item = std::move(FItems[index]);
    FItems.erase(FItems.begin() + index);
    item->FParent = nullptr;
    return item;
}

void TfrxXMLItem::Clear() { FItems.clear(); }

int TfrxXMLItem::IndexOf(const TfrxXMLItem *item) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[i].get() == item) return i;
    return -1;
}

// The first child whose name matches ignoring case.
int TfrxXMLItem::Find(const QString &name) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[i]->Name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A missing child is created, so this never returns null.
TfrxXMLItem *TfrxXMLItem::FindItem(const QString &name) {
    int i = Find(name);
    return i >= 0 ? Items(i) : Add(name);
}

// Walks the name="value" pairs in order. nameStart is the blank before the name, so removing
// nameStart..valueEnd drops the separator too: in ` a="1" b="2"`, "b" gives nameStart 6,
// valueStart 10, valueEnd 11. A pair without '=' or without an opening quote ends the search with
// false, hiding any attributes after it.
bool frxLocateAttribute(QStringView text, QStringView name, qsizetype &nameStart, qsizetype &valueStart,
                        qsizetype &valueEnd) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype ws = i;
        while (i < n && text[i].isSpace()) ++i;
        const qsizetype ns = i;
        while (i < n && text[i] != u'=' && !text[i].isSpace()) ++i;
        const qsizetype ne = i;
        while (i < n && text[i].isSpace()) ++i;
        if (i >= n || text[i] != u'=') return false;
        ++i;
        while (i < n && text[i].isSpace()) ++i;
        if (i >= n || text[i] != u'"') return false;
        const qsizetype vs = ++i;
        while (i < n && text[i] != u'"') ++i;
        // Same length and a case-insensitive match.
        if (ne - ns == name.size() && text.mid(ns, ne - ns).compare(name, Qt::CaseInsensitive) == 0) {
            nameStart = ws;
            valueStart = vs;
            valueEnd = i;
            return true;
        }
        // Steps over the closing quote.
        ++i;
    }
    return false;
}

QString TfrxXMLItem::Prop(const QString &name) const {
    qsizetype ns, vs, ve;
    // A missing attribute gives an empty string; PropExists tells it apart from an empty value.
    if (!frxLocateAttribute(Text, name, ns, vs, ve)) return {};
    return frxXMLToStr(QStringView(Text).mid(vs, ve - vs));
}

bool TfrxXMLItem::PropExists(const QString &name) const {
    qsizetype ns, vs, ve;
    return frxLocateAttribute(Text, name, ns, vs, ve);
}

void TfrxXMLItem::SetProp(const QString &name, const QString &value) {
    qsizetype ns, vs, ve;
    const QString escaped = frxStrToXML(value);
    if (frxLocateAttribute(Text, name, ns, vs, ve)) {
        // Only the value is replaced, keeping the stored spelling and position of the name.
        Text.replace(vs, ve - vs, escaped);
    } else {
        // A leading blank matches the layout the parser stores, where Text starts with the blanks
        // after the element name.
        Text += u' ' + name + QLatin1String("=\"") + escaped + u'"';
    }
}

void TfrxXMLItem::DeleteProp(const QString &name) {
    qsizetype ns, vs, ve;
    // The removed span runs from the leading blank through the closing quote.
    if (frxLocateAttribute(Text, name, ns, vs, ve)) Text.remove(ns, ve + 1 - ns);
}

std::vector<std::pair<QString, QString>> TfrxXMLItem::Attributes() const {
    return frxParseAttributes(Text);
}

// The old tree is freed and the root becomes an unnamed empty item.
void TfrxXMLDocument::Clear() { FRoot = std::make_unique<TfrxXMLItem>(); }

namespace {

// One string for the whole subtree: pages are packed into text as they are finished, and
// returning a string per node copied every node's text once per level above it.
void appendItemText(QString &out, const TfrxXMLItem &item, bool indent, int level) {
    // Elements without children or value close themselves as "/>".
    if (indent) out += QString(level * 2, u' ');
    out += u'<';
    out += item.Name;
    out += item.Text;
    if (item.Unloadable) out += QLatin1String(" ld=\"0\"");
    if (item.Count() == 0 && item.Value.isEmpty()) {
        out += QLatin1String("/>");
        if (indent) out += QLatin1String("\r\n");
        return;
    }
    out += u'>';
    // The value is written escaped, ahead of any children.
    if (!item.Value.isEmpty()) frxAppendXML(out, item.Value);
    if (item.Count() > 0 && indent) out += QLatin1String("\r\n");
    for (int i = 0; i < item.Count(); ++i) appendItemText(out, *item.Items(i), indent, level + 1);
    // The closing tag is indented only after children, so a value-only element stays on one line.
    if (item.Count() > 0 && indent) out += QString(level * 2, u' ');
    out += QLatin1String("</");
    out += item.Name;
    out += u'>';
    if (indent) out += QLatin1String("\r\n");
}

qsizetype textSizeOf(const TfrxXMLItem &item) {
    // The name is counted twice for the opening and closing tag; escapes and indentation are not
    // counted.
    qsizetype n = 2 * item.Name.size() + item.Text.size() + item.Value.size() + 16;
    for (int i = 0; i < item.Count(); ++i) n += textSizeOf(*item.Items(i));
    return n;
}

}  // namespace

QString TfrxXMLDocument::ItemToText(const TfrxXMLItem &item, bool indent, int level) {
    QString out;
    // A close guess of the size spares the string's regrowing; indentation adds to it.
    out.reserve(textSizeOf(item) + (indent ? 64 : 0));
    appendItemText(out, item, indent, level);
    return out;
}

QByteArray TfrxXMLDocument::SaveToBytes() const {
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    if (AutoIndent) text += QLatin1String("\r\n");
    text += ItemToText(*FRoot, AutoIndent);
    return text.toUtf8();
}

void TfrxXMLDocument::SaveToStream(QIODevice *stream) const {
    const QByteArray bytes = SaveToBytes();
    // A short write counts as failure and throws with the device's error text.
    if (stream->write(bytes) != bytes.size())
        throw Erro(QStringLiteral("Falha ao gravar: ") + stream->errorString());
}

namespace {

// Recursive descent over s with the cursor i; every malformed case ends in Fail, which throws with
// the 1-based position.
class Parser {
public:
    explicit Parser(const QString &t, const QString &heldParent = {},
                    const TfrxXMLDocument::HeldChildren *held = nullptr)
        : s(t), heldParent(heldParent), held(held) {}

    // Declarations and comments before the root are skipped; exactly one root is read and anything
    // but blanks after it is refused.
    std::unique_ptr<TfrxXMLItem> Document() {
        SkipBlanks();
        while (Starts(u"<?") || Starts(u"<!--")) {
            if (Starts(u"<?")) SkipPast(u"?>");
            else SkipPast(u"-->");
            SkipBlanks();
        }
        auto root = Element(0, Make::Node);
        SkipBlanks();
        if (i < s.size()) Fail();
        return root;
    }

private:
    // A held child is made as a node and asked whether its subtree is walked; below a walked
    // child nothing is made, but every element is read as strictly as a made one.
    enum class Make { Node, HeldNode, Nothing };

    std::unique_ptr<TfrxXMLItem> Element(int depth, Make make) {
        // Deeply nested input is refused instead of exhausting the stack.
        if (depth > 512 || i >= s.size() || s[i] != u'<') Fail();
        ++i;
        const qsizetype ns = i;
        while (i < s.size() && !s[i].isSpace() && s[i] != u'/' && s[i] != u'>') ++i;
        if (i == ns) Fail();
        const QStringView name = QStringView(s).mid(ns, i - ns);
        const qsizetype as = i;
        bool inQuote = false;
        // A '>' or "/>" inside a quoted value does not end the tag.
        while (i < s.size() && (inQuote || (s[i] != u'>' && !(s[i] == u'/' && i + 1 < s.size() && s[i + 1] == u'>')))) {
            if (s[i] == u'"') inQuote = !inQuote;
            ++i;
        }
        if (i >= s.size()) Fail();
        qsizetype ae = i;
        while (ae > as && s[ae - 1].isSpace()) --ae;
        const QStringView attributes = QStringView(s).mid(as, ae - as);

        std::unique_ptr<TfrxXMLItem> item;
        Make below = make;
        if (make == Make::Nothing) {
            // Nothing arises only below a walked held child, so held is set here.
            if (held->visit) held->visit(name, attributes);
        } else {
            item = std::make_unique<TfrxXMLItem>(name.toString());
            item->Text = attributes.toString();
            qsizetype ls, vs, ve;
            if (frxLocateAttribute(item->Text, u"ld", ls, vs, ve)) {
                // Only "0" sets Unloadable, and the attribute is removed from Text whatever its
                // value.
                item->Unloadable = frxXMLToStr(QStringView(item->Text).mid(vs, ve - vs)) == QLatin1String("0");
                item->Text.remove(ls, ve + 1 - ls);
            }
            // walkOnly decides for each held child whether its subtree is read without nodes.
            below = make == Make::HeldNode && held->walkOnly && held->walkOnly(*item) ? Make::Nothing : Make::Node;
        }
        if (s[i] == u'/') {
            i += 2;
            // A self-closing element; item is null when nothing is made.
            return item;
        }
        ++i;
        // Only the children of the depth-1 element named heldParent, compared ignoring case, are
        // held.
        const bool holding = held && depth == 1 && make == Make::Node &&
                             name.compare(heldParent, Qt::CaseInsensitive) == 0;
        for (;;) {
            qsizetype vs0 = i;
            while (i < s.size() && s[i] != u'<') ++i;
            if (i >= s.size()) Fail();
            QStringView content = QStringView(s).mid(vs0, i - vs0);
            // Blank-only text between tags is dropped; other runs are decoded and joined, even
            // across child elements.
            if (item && !content.trimmed().isEmpty()) item->Value += frxXMLToStr(content);
            if (Starts(u"</")) {
                i += 2;
                qsizetype es = i;
                while (i < s.size() && s[i] != u'>') ++i;
                // The closing name must match the opening one exactly, case included, after
                // trimming blanks.
                if (i >= s.size() || QStringView(s).mid(es, i - es).trimmed() != name) Fail();
                ++i;
                return item;
            }
            if (Starts(u"<!--")) {
                SkipPast(u"-->");
                continue;
            }
            const qsizetype start = i;
            std::unique_ptr<TfrxXMLItem> child = Element(depth + 1, holding ? Make::HeldNode : below);
            // A walked child gives no node, so a walk-only item keeps no children.
            if (!child) continue;
            // The hook gets the child's exact source span, markup included.
            if (holding && held->read) held->read(*child, QStringView(s).mid(start, i - start));
            item->Append(std::move(child));
        }
    }

    // By hand: asked twice per element, a library call with a length count each time was a
    // visible part of reading a long file.
    template <qsizetype N>
    bool Starts(const char16_t (&t)[N]) const {
        // N - 1 leaves out the literal's terminating null.
        if (i + N - 1 > s.size()) return false;
        for (qsizetype k = 0; k < N - 1; ++k)
            if (s[i + k] != QChar(t[k])) return false;
        return true;
    }
    template <qsizetype N>
    void SkipPast(const char16_t (&t)[N]) {
        qsizetype k = s.indexOf(QStringView(t, N - 1), i);
        // An unclosed comment or declaration is refused.
        if (k < 0) Fail();
        i = k + N - 1;
    }
    void SkipBlanks() {
        while (i < s.size() && s[i].isSpace()) ++i;
    }
    [[noreturn]] void Fail() const {
        throw Erro(QStringLiteral("Arquivo inválido: estrutura XML incorreta na posição %1").arg(i + 1));
    }

    // s is only referenced, so the string must outlive the parser.
    const QString &s;
    const QString heldParent;
    const TfrxXMLDocument::HeldChildren *held;
    qsizetype i = 0;
};

}  // namespace

void TfrxXMLDocument::LoadFromBytes(const QByteArray &bytes) { LoadFromBytes(bytes, {}, {}); }

void TfrxXMLDocument::LoadFromBytes(QByteArray bytes, const QString &parentName, const HeldChildren &held) {
    QString text = QString::fromUtf8(bytes);
    // Drops this copy of the bytes once decoded, so they are not held beside the text while
    // parsing.
    bytes = QByteArray();
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // The held-children hooks apply only when a parent name is given.
    Parser p(text, parentName, parentName.isEmpty() ? nullptr : &held);
    // FRoot is replaced only when parsing succeeds; a Fail leaves the previous tree in place.
    FRoot = p.Document();
}

void TfrxXMLDocument::LoadFromStream(QIODevice *stream) { LoadFromBytes(stream->readAll()); }
