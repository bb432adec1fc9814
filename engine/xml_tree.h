#pragma once
// The engine's node tree: stored reports and prepared pages are trees of named nodes whose
// attributes are kept as one text (' a="1" b="x"'), read and written by name without regard to
// case. Values inside the text are escaped (frxStrToXML) so that a double quote never appears
// inside one.
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

// Escapes '"', '&', '<', '>', CR and LF as "&#<code>;".
QString frxStrToXML(QStringView s);
// The same, appended to out: prepared pages escape every placed object's values, and building
// a string per value was a good part of their cost.
void frxAppendXML(QString &out, QStringView s);
// Decodes "&#<digits>;" and "&quot;", "&amp;", "&lt;", "&gt;"; any other '&' stays.
QString frxXMLToStr(QStringView s);

class TfrxXMLItem {
public:
    TfrxXMLItem() = default;
    explicit TfrxXMLItem(QString name) : Name(std::move(name)) {}
    TfrxXMLItem(const TfrxXMLItem &) = delete;
    TfrxXMLItem &operator=(const TfrxXMLItem &) = delete;

    QString Name;
    QString Text;   // the attributes, escaped: ' name="value"' each
    QString Value;  // text content between the tags (rarely used)
    bool Loaded = true;
    bool Unloadable = false;
    qint64 Offset = -1;  // position of the swapped-out text in the cache file

    TfrxXMLItem *Parent() const { return FParent; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TfrxXMLItem *Items(int i) const { return FItems[i].get(); }
    TfrxXMLItem *Add(const QString &name = {});
    void Insert(int index, std::unique_ptr<TfrxXMLItem> item);
    void Append(std::unique_ptr<TfrxXMLItem> item) { Insert(Count(), std::move(item)); }
    std::unique_ptr<TfrxXMLItem> Take(int index);
    void Delete(int index) { Take(index); }
    void Clear();  // children only
    int IndexOf(const TfrxXMLItem *item) const;
    // Index of the first child of that name (any case), -1 when absent.
    int Find(const QString &name) const;
    // The first child of that name; created when absent.
    TfrxXMLItem *FindItem(const QString &name);

    // Unescaped value of the attribute (any case); empty when absent.
    QString Prop(const QString &name) const;
    bool PropExists(const QString &name) const;
    // Replaces the attribute's value, or appends the attribute.
    void SetProp(const QString &name, const QString &value);
    void DeleteProp(const QString &name);

    // Every attribute in order, unescaped.
    std::vector<std::pair<QString, QString>> Attributes() const;

private:
    TfrxXMLItem *FParent = nullptr;
    std::vector<std::unique_ptr<TfrxXMLItem>> FItems;
};

// Where the attribute `name` (any case) stands in an attribute text: the start of the blanks
// before its name, its value (after the opening quote) and the value's end (the closing quote).
// Walks attribute by attribute, so that a value ending in ' x=' is never taken for an attribute
// of that name.
bool frxLocateAttribute(QStringView text, QStringView name, qsizetype &nameStart, qsizetype &valueStart,
                        qsizetype &valueEnd);

// Splits an attribute text into (name, unescaped value) pairs, in order.
std::vector<std::pair<QString, QString>> frxParseAttributes(QStringView text);
// The same walk without copies: `visit(name, value)` per attribute, the value still escaped
// (views into the text, valid while it is).
template <class Visit>
void frxForEachAttribute(QStringView t, Visit &&visit) {
    const qsizetype n = t.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && t[i].isSpace()) ++i;
        const qsizetype nameStart = i;
        while (i < n && t[i] != u'=' && !t[i].isSpace()) ++i;
        if (i >= n) break;
        const QStringView name = t.mid(nameStart, i - nameStart);
        while (i < n && t[i].isSpace()) ++i;
        if (i >= n || t[i] != u'=') break;
        ++i;
        while (i < n && t[i].isSpace()) ++i;
        if (i >= n || t[i] != u'"') break;
        const qsizetype v = ++i;
        while (i < n && t[i] != u'"') ++i;
        visit(name, t.mid(v, i - v));
        ++i;
    }
}

class TfrxXMLDocument {
public:
    TfrxXMLDocument() : FRoot(std::make_unique<TfrxXMLItem>()) {}
    TfrxXMLItem *Root() const { return FRoot.get(); }
    bool AutoIndent = false;

    void Clear();
    QByteArray SaveToBytes() const;
    void SaveToStream(QIODevice *stream) const;
    // Fails with an Erro naming the position when the text is not a node tree.
    void LoadFromBytes(const QByteArray &bytes);
    // The children of the root's child named `parentName` (any case), as they are read. A long
    // list of such children then never exists as nodes all at once (prepared pages keep most
    // pages as their text), and a child whose text is all that is kept need not become nodes.
    struct HeldChildren {
        // Asked once a child's own tag is read (name, attributes and flags set, no children yet):
        // true when what lies below it is only walked, not made into nodes. Each element there is
        // then shown to `visit`, in document order, with its name and attributes (still escaped);
        // the text is checked as strictly either way.
        std::function<bool(const TfrxXMLItem &child)> walkOnly;
        std::function<void(QStringView name, QStringView attributes)> visit;
        // The child once its end is read, with its own text; it may be emptied.
        std::function<void(TfrxXMLItem &child, QStringView text)> read;
    };
    // The bytes are given up as soon as they are text.
    void LoadFromBytes(QByteArray bytes, const QString &parentName, const HeldChildren &held);
    void LoadFromStream(QIODevice *stream);

    // One node and its children as text, without the XML declaration.
    static QString ItemToText(const TfrxXMLItem &item, bool indent, int level = 0);

private:
    std::unique_ptr<TfrxXMLItem> FRoot;
};
