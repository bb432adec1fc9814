#pragma once

// The inside of the prepared pages, shared by the reader side (preview_pages.cpp) and the band
// engine's writer side (preview_pages_writer.cpp). Nothing outside engine/ includes this.

#include "engine/preview_pages.h"
#include "engine/preview_pages_writer_p.h"

#include <QHash>
#include <QImage>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/bands.h"
#include "engine/diff_text.h"
#include "engine/page_cache.h"
#include "engine/pages.h"
#include "engine/plain_hash.h"
#include "engine/stored_values.h"
#include "engine/xml_tree.h"

namespace frxPrepared {

// Bands, memos, lines, shapes and pictures are rebuilt from their full property text; other
// views start from a fresh object of their class and carry all their properties in the node.
inline bool hasTemplateText(TfrxDiffKind kind) {
    return kind != TfrxDiffKind::View && kind != TfrxDiffKind::Other;
}

// Attribute text as (lower-case name, value) pairs, the form ReadProperty takes.
inline std::vector<std::pair<QString, QString>> readableAttributes(QStringView text) {
    std::vector<std::pair<QString, QString>> attributes = frxParseAttributes(text);
    for (auto &a : attributes) a.first = a.first.toLower();
    return attributes;
}

// A node attribute as a number; an absent attribute means the source object's value.
inline double propFloat(const TfrxXMLItem *item, const char *name, double fallback) {
    const QString n = QString::fromLatin1(name);
    return item->PropExists(n) ? frxStrToFloat(item->Prop(n)) : fallback;
}

}  // namespace frxPrepared

struct TfrxPreviewPages::Private {
    struct Source {
        TfrxComponent *clone = nullptr;  // owned by its source page
        int pageIndex = 0;
        TfrxDiffKind kind = TfrxDiffKind::Other;
        // The template text, parsed once: every placed object of the alias starts from it.
        std::vector<std::pair<QString, QString>> templateAttributes;
        // The clone's class, found once: every placed object of the alias is made by it.
        TfrxComponentMaker make = nullptr;
        // Placed objects are copies of one object read from the template text, made when the
        // alias is first placed; a class without a copier reads the text per object instead.
        TfrxComponentCopier copy = nullptr;
        mutable std::unique_ptr<TfrxComponent> prototype;
        // The alias placed after this one the last time: the rows of a band place their objects
        // in the same order page after page, so the next alias is usually this one and no
        // search is needed (checked against the name before it is taken).
        mutable const std::pair<const QString, Source> *next = nullptr;

        static Source of(TfrxComponent *clone, int pageIndex) {
            Source s{clone, pageIndex, frxDiffKindOf(clone), {}, frxComponentMaker(clone->ClassName()),
                     frxComponentCopier(clone->ClassName()), nullptr};
            if (frxPrepared::hasTemplateText(s.kind)) s.templateAttributes = frxPrepared::readableAttributes(clone->PropertiesText());
            return s;
        }

        // An object of the alias under the parent, as its template text makes it.
        TfrxComponent *Make(TfrxComponent *parent) const {
            if (copy && !prototype && make) {
                prototype.reset(make(nullptr));
                ReadTemplate(prototype.get());
            }
            if (copy && prototype) return copy(*prototype, parent);
            TfrxComponent *object = make ? make(parent) : nullptr;
            if (object) ReadTemplate(object);
            return object;
        }

        void ReadTemplate(TfrxComponent *object) const {
            for (const auto &[property, value] : templateAttributes) object->ReadProperty(property, value);
        }
    };
    struct Cached {
        int index;
        std::unique_ptr<TfrxReportPage> page;
    };

    TfrxXMLDocument doc;
    std::vector<std::unique_ptr<TfrxReportPage>> sourcePages;
    std::vector<QString> sourcePageText;
    // Rebuilding a page looks up the alias of every node on it.
    std::unordered_map<QString, Source, TfrxPlainHash, TfrxPlainEqual> dictionary;
    // Template objects of the running report, detached again by EndRun.
    std::vector<TfrxComponent *> attachedTemplates;
    std::unordered_map<const TfrxReportPage *, int> sourceIndexOf;
    QHash<QString, bool> bandClass;  // class name → is a band, for nodes without a source

    std::list<Cached> cache;
    TfrxFileCache fileCache;
    // Finished pages from the third on are held as their node text rather than as nodes: a
    // node costs several times its text, and such pages are only read back when shown.
    std::unordered_map<const TfrxXMLItem *, TfrxPackedText> packed;

    std::vector<QImage> pictures;
    QHash<QByteArray, int> pictureIndex;

    TfrxXMLItem *outlineCurrent = nullptr;
    int firstPassPage = -1;
    int firstPassObjects = 0;
    int firstPassOutline = 0;
    qint64 textSize = 0;
    int logicalCounter = 0;
    bool running = false;
    // Rebuild every placed object by reading its template text (frxBuildPreparedPageByReading).
    bool readTemplates = false;
    // Run state of the band engine (see TfrxPreviewPagesWriter).
    TfrxAddPageAction addPageAction = apAdd;
    int firstPage = 0;

    TfrxXMLItem *root() { return doc.Root(); }
    TfrxXMLItem *pagesItem() { return root()->FindItem(QStringLiteral("previewpages")); }
    TfrxXMLItem *anchors() { return root()->FindItem(QStringLiteral("anchors")); }
    TfrxXMLItem *outline() { return root()->FindItem(QStringLiteral("outline")); }
    TfrxXMLItem *logical() { return root()->FindItem(QStringLiteral("logicalpagenumbers")); }

    Private() { reset(); }

    void reset() {
        doc.Clear();
        root()->Name = QStringLiteral("preparedreport");
        pagesItem();
        sourcePages.clear();
        sourcePageText.clear();
        dictionary.clear();
        sourceIndexOf.clear();
        cache.clear();
        fileCache.Reset();
        packed.clear();
        pictures.clear();
        pictureIndex.clear();
        outlineCurrent = nullptr;
        firstPassPage = -1;
        firstPassObjects = 0;
        firstPassOutline = 0;
        textSize = 0;
        logicalCounter = 0;
        addPageAction = apAdd;
        firstPage = 0;
    }

    int count() const {
        const int i = doc.Root()->Find(QStringLiteral("previewpages"));
        return i < 0 ? 0 : doc.Root()->Items(i)->Count();
    }

    bool inFile(const TfrxXMLItem *node) const { return !node->Loaded && node->Offset >= 0; }

    // The node's subtree as text, wherever it is held.
    QByteArray nodeBytes(const TfrxXMLItem *node) {
        if (node->Loaded) return TfrxXMLDocument::ItemToText(*node, false).toUtf8();
        if (node->Offset >= 0) return fileCache.Read(node->Offset);
        auto it = packed.find(node);
        return it == packed.end() ? QByteArray() : it->second.Text();
    }

    static std::unique_ptr<TfrxXMLItem> parseNode(const QByteArray &bytes) {
        TfrxXMLDocument d;
        d.LoadFromBytes(bytes);
        TfrxXMLItem *r = d.Root();
        auto copy = std::make_unique<TfrxXMLItem>(r->Name);
        copy->Text = r->Text;
        copy->Unloadable = r->Unloadable;
        while (r->Count() > 0) copy->Append(r->Take(0));
        return copy;
    }

    void load(TfrxXMLItem *node) {
        if (node->Loaded) return;
        std::unique_ptr<TfrxXMLItem> copy = parseNode(nodeBytes(node));
        while (copy->Count() > 0) node->Append(copy->Take(0));
        node->Loaded = true;
        packed.erase(node);
    }

    void pack(TfrxXMLItem *node) {
        if (!node->Loaded || !node->Unloadable) return;
        packed.insert_or_assign(node, TfrxPackedText(TfrxXMLDocument::ItemToText(*node, false).toUtf8()));
        node->Clear();
        node->Loaded = false;
        node->Offset = -1;
    }

    // Nothing is freed unless the text reached the file.
    void swapOut(TfrxXMLItem *node) {
        if (inFile(node)) return;
        const qint64 offset = fileCache.Write(nodeBytes(node));
        node->Clear();
        packed.erase(node);
        node->Offset = offset;
        node->Loaded = false;
    }

    TfrxXMLItem *pageNode(int index, bool loaded = true) {
        TfrxXMLItem *node = pagesItem()->Items(index);
        if (loaded) load(node);
        return node;
    }

    // A page's nodes for reading only: the node itself when loaded, else a parsed copy.
    const TfrxXMLItem *readablePage(int index, std::unique_ptr<TfrxXMLItem> &holder) {
        TfrxXMLItem *node = pagesItem()->Items(index);
        if (node->Loaded) return node;
        holder = parseNode(nodeBytes(node));
        return holder.get();
    }

    const Source *sourceOf(QStringView alias) const {
        const auto *entry = aliasEntry(alias);
        return entry ? &entry->second : nullptr;
    }
    // The alias as the dictionary holds it, with its source.
    const std::pair<const QString, Source> *aliasEntry(QStringView alias) const {
        auto it = dictionary.find(alias);
        return it == dictionary.end() ? nullptr : &*it;
    }

    bool isBandClass(const QString &className) {
        auto it = bandClass.constFind(className);
        if (it != bandClass.cend()) return it.value();
        std::unique_ptr<TfrxComponent> probe(frxCreateComponent(className, nullptr));
        const bool band = dynamic_cast<TfrxBand *>(probe.get()) != nullptr;
        bandClass.insert(className, band);
        return band;
    }

    // Class name of the object a node stands for.
    QString classOf(const TfrxXMLItem *node) const {
        if (const Source *s = sourceOf(node->Name)) return s->clone->ClassName();
        return node->Name;
    }

    QString newAlias(const QString &prefix) {
        int n = 10000;
        while (n > 1 && !dictionary.contains(prefix + QString::number(n))) n /= 2;
        while (dictionary.contains(prefix + QString::number(n))) ++n;
        return prefix + QString::number(n);
    }

    void clearCache() { cache.clear(); }

    // Rebuilding pages as objects (preview_pages.cpp). A placed object under its parent from its
    // node's name and attribute text, null for a class this engine does not know.
    // `previous` is the alias entry placed before on the same page, and becomes this one's.
    using AliasEntry = std::pair<const QString, Source>;
    TfrxComponent *placeObject(TfrxComponent *parent, QStringView name, QStringView text,
                               const AliasEntry *&previous);
    // The page object with its source page's properties and its node's own.
    std::unique_ptr<TfrxReportPage> startPage(const QString &name, const QString &text);
    class PageTextBuilder;

    void dropCached(int index) {
        for (auto it = cache.begin(); it != cache.end(); ++it)
            if (it->index == index) {
                cache.erase(it);
                return;
            }
    }

    int outlineCountOf(const TfrxXMLItem *item) const {
        int n = 0;
        for (int i = 0; i < item->Count(); ++i) n += 1 + outlineCountOf(item->Items(i));
        return n;
    }

    void outlineList(TfrxXMLItem *item, std::vector<TfrxXMLItem *> &out) {
        for (int i = 0; i < item->Count(); ++i) {
            out.push_back(item->Items(i));
            outlineList(item->Items(i), out);
        }
    }
};

// The page built afresh from its nodes, owned by the caller and apart from the page cache: a
// reader that resolves what drawing resolves (the export driver) changes its own copy, never
// the page the preview shows. Null for an index out of range.
std::unique_ptr<TfrxReportPage> frxBuildPreparedPage(TfrxPreviewPages &pages, int index);
