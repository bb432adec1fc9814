/*
 * Holds a prepared report as an XML document in a private store and rebuilds its pages on demand.
 * Page nodes under "previewpages" are named either "page<n>", pointing at source page n, or
 * "TfrxReportPage" for a page stored whole. Their children name template objects by alias through
 * the dictionary, and pages held as text are stored packed or in the file cache. GetPage builds a
 * TfrxReportPage, first straight from the stored text and otherwise from the node tree, and keeps
 * recent pages in a small most-recently-used cache. Drawing, hit-testing and output read pages
 * through it, while editing clears it. Loading fills a fresh store and swaps it in only after
 * every check has passed.
 */
#include "engine/preview_pages.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <sys/stat.h>

#include "engine/preview_pages_p.h"
#include "engine/report.h"
#include "engine/resources.h"
#include "engine/scope_guard.h"
#include "engine/stored_limits_p.h"
#include "engine/views.h"
#include "platform/erro/Erro.h"
#include "platform/arquivos/caminho_local.h"
#include "platform/arquivos/gravacao_segura.h"
#include "platform/arquivos/leitura_entrada.h"

namespace {

std::function<bool(TfrxPreviewPages *)> &printHandler() {
    // One handler shared by every instance. SetPrintHandler replaces it and Print calls it.
    static std::function<bool(TfrxPreviewPages *)> handler;
    return handler;
}

// Page nodes are "page" followed by the index of their source page.
bool sourceIndexOfNode(const QString &name, int &index) {
    // Examples: "page3" and "Page3" give 3. "page" fails the size check, "pagex" fails toInt, and
    // "page-1" fails the sign check. index is written even when false is returned.
    if (name.size() < 5 || !name.startsWith(QLatin1String("page"), Qt::CaseInsensitive))
        return false;
    bool ok = false;
    index = name.mid(4).toInt(&ok);
    return ok && index >= 0;
}

QString damaged(const QString &detail) {
    return QStringLiteral("O arquivo de relatório preparado está danificado ou não é válido: %1")
        .arg(detail);
}

}  // namespace

TfrxPreviewPages::TfrxPreviewPages(TfrxReport *report)
    : d(std::make_unique<Private>()), FReport(report) {
    // Registers itself only when the report has no preview pages yet. The destructor unregisters
    // only while it is still the registered one.
    if (FReport && !FReport->PreviewPages) FReport->PreviewPages = this;
}

TfrxPreviewPages::~TfrxPreviewPages() {
    // Clears the aliases given to the templates this store attached, so the source objects keep no
    // names that point into it.
    for (TfrxComponent *t : d->attachedTemplates) t->Alias.clear();
    if (FReport && FReport->PreviewPages == this) FReport->PreviewPages = nullptr;
}

void TfrxPreviewPages::SetPrintHandler(std::function<bool(TfrxPreviewPages *)> handler) {
    printHandler() = std::move(handler);
}

int TfrxPreviewPages::Count() const { return d->count(); }

// ---- filling -------------------------------------------------------------------------------

void TfrxPreviewPages::Clear() {
    // Detaches the templates (alias and back link) before the store is reset, and FCurPage -1
    // means no page is current.
    for (TfrxComponent *t : d->attachedTemplates) {
        t->Alias.clear();
        t->OriginalComponent = nullptr;
    }
    d->attachedTemplates.clear();
    d->reset();
    FCurPage = -1;
}

// ---- logical page numbers, anchors, outline -------------------------------------------------

int TfrxPreviewPages::LogicalPageNumber() const {
    const int i = d->doc.Root()->Find(QStringLiteral("logicalpagenumbers"));
    // A logicalpagenumbers entry for the current page wins. Otherwise the number is counted from
    // d->firstPage, so with FCurPage 4 and firstPage 2 it is 3.
    if (i >= 0 && FCurPage >= 0 && FCurPage < d->doc.Root()->Items(i)->Count())
        return static_cast<int>(
            frxStrToInt(d->doc.Root()->Items(i)->Items(FCurPage)->Prop(QStringLiteral("n"))));
    return FCurPage - d->firstPage + 1;
}

int TfrxPreviewPages::LogicalTotalPages() const {
    const int i = d->doc.Root()->Find(QStringLiteral("logicalpagenumbers"));
    if (i >= 0 && FCurPage >= 0 && FCurPage < d->doc.Root()->Items(i)->Count())
        return static_cast<int>(
            frxStrToInt(d->doc.Root()->Items(i)->Items(FCurPage)->Prop(QStringLiteral("t"))));
    // Without an engine the total is taken as 0.
    const int total = FReport && FReport->Engine ? FReport->Engine->TotalPages : 0;
    return total - d->firstPage;
}

bool TfrxPreviewPages::FindAnchor(const QString &text, int &page, int &top) {
    TfrxXMLItem *anchors = d->anchors();
    // Searches from the last anchor backwards, so when texts repeat the one added last wins. Texts
    // are compared without case.
    for (int i = anchors->Count() - 1; i >= 0; --i) {
        const TfrxXMLItem *item = anchors->Items(i);
        if (item->Prop(QStringLiteral("text")).compare(text, Qt::CaseInsensitive) == 0) {
            page = static_cast<int>(frxStrToInt(item->Prop(QStringLiteral("page"))));
            top = static_cast<int>(frxStrToInt(item->Prop(QStringLiteral("top"))));
            return true;
        }
    }
    return false;
}

int TfrxPreviewPages::GetAnchorPage(const QString &text) {
    int page = 0, top = 0;
    // Turns the 0-based page into a 1-based one, and an unknown anchor gives page 1.
    return FindAnchor(text, page, top) ? page + 1 : 1;
}

std::vector<TfrxOutlineEntry> TfrxPreviewPages::OutlineEntries() {
    // A std::function lets the lambda call itself, so each outline node becomes an entry whose
    // Children mirror its own child nodes at any depth.
    std::function<std::vector<TfrxOutlineEntry>(const TfrxXMLItem *)> walk =
        [&](const TfrxXMLItem *item) {
            std::vector<TfrxOutlineEntry> out;
            for (int i = 0; i < item->Count(); ++i) {
                const TfrxXMLItem *c = item->Items(i);
                TfrxOutlineEntry e;
                e.Text = c->Prop(QStringLiteral("text"));
                e.Page = static_cast<int>(frxStrToInt(c->Prop(QStringLiteral("page"))));
                e.Top = static_cast<int>(frxStrToInt(c->Prop(QStringLiteral("top"))));
                e.Children = walk(c);
                out.push_back(std::move(e));
            }
            return out;
        };
    return walk(d->outline());
}


// ---- reading pages back ---------------------------------------------------------------------

namespace {

void applyText(TfrxComponent *c, QStringView text) {
    // Empty text is not passed to ApplyPropertiesText at all.
    if (!text.isEmpty()) c->ApplyPropertiesText(text);
}

// A placed object's difference text, as ApplyPropertiesText reads it: position, size and a
// memo's text (nearly all a listing's rows hold) are set straight, anything else goes through
// the class's property table.
void applyDifference(TfrxComponent *c, TfrxDiffKind kind, QStringView text) {
    frxForEachAttribute(text, [&](QStringView name, QStringView raw) {
        // A value containing '&' is unescaped into a copy; any other value is read in place,
        // without a copy.
        QString unescaped;
        const bool escaped = raw.contains(u'&');
        if (escaped) unescaped = frxXMLToStr(raw);
        const QStringView value = escaped ? QStringView(unescaped) : raw;
        // Names are matched in any case. A one-letter l, t, w or h sets the geometry directly, and
        // u on a memo sets its lines. Every other name, including u on a non-memo, goes to
        // ReadProperty lower-cased.
        if (name.size() == 1) {
            switch (name[0].toLower().unicode()) {
            case u'l': c->SetLeft(frxStrToFloat(value)); return;
            case u't': c->SetTop(frxStrToFloat(value)); return;
            case u'w': c->SetWidth(frxStrToFloat(value)); return;
            case u'h': c->SetHeight(frxStrToFloat(value)); return;
            case u'u':
                if (kind == TfrxDiffKind::Memo) {
                    // The static_cast depends on the Memo kind being recorded only for memo
                    // templates.
                    static_cast<TfrxCustomMemoView *>(c)->Memo =
                        TfrxCustomMemoView::SplitLines(escaped ? unescaped : raw.toString());
                    return;
                }
                break;
            default: break;
            }
        }
        c->ReadProperty(name.toString().toLower(), escaped ? unescaped : value.toString());
    });
}

bool hasImageIndex(QStringView text) {
    // Parses the text into a throwaway item only to learn whether ImageIndex is written out
    // explicitly.
    TfrxXMLItem probe;
    probe.Text = text.toString();
    return probe.PropExists(QStringLiteral("ImageIndex"));
}

}  // namespace

// One placed object under its parent from its node's name and attribute text: the template
// object of the alias plus what differs, or an object of the named class. Null for a class this
// engine does not know; the node's children are then skipped.
TfrxComponent *TfrxPreviewPages::Private::placeObject(TfrxComponent *parent, QStringView name,
                                                      QStringView text, const AliasEntry *&previous) {
    Private *d = this;
    TfrxComponent *object = nullptr;
    const AliasEntry *entry = nullptr;
    // Each alias entry remembers the alias that followed it last time. Rows usually repeat the
    // same sequence, so the hash lookup is skipped when that link matches. Example: for rows a1,
    // a2, a1, a2…, after the first pair a1.next is a2 and a2.next is a1, and every later object
    // hits the link.
    if (previous && previous->second.next && previous->second.next->first == name) {
        entry = previous->second.next;
    } else {
        entry = d->aliasEntry(name);
        if (previous && entry) previous->second.next = entry;
    }
    // previous advances only on a known alias, so objects of plain classes leave the chain as it
    // was.
    if (entry) previous = entry;
    // An alias's objects are of its template's class, whose kind is known.
    bool mayBePicture = true;
    if (entry) {
        const Source &s = entry->second;
        mayBePicture = s.kind == TfrxDiffKind::Picture;
        // With readTemplates set, the object is built from its template's full read plus the whole
        // text. Otherwise Make copies the template and only the differences are applied. Both
        // paths take the name, alias and back link from the template clone.
        if (d->readTemplates) {
            object = s.make ? s.make(parent) : nullptr;
            // Returning null makes both page builders skip this node's children.
            if (!object) return nullptr;
            s.ReadTemplate(object);
            applyText(object, text);
        } else {
            object = s.Make(parent);
            if (!object) return nullptr;
            applyDifference(object, s.kind, text);
        }
        object->SetName(s.clone->Name());
        object->Alias = entry->first;
        object->OriginalComponent = s.clone;
    } else {
        // Without an alias, the node name is taken as a class name.
        object = frxCreateComponent(name.toString(), parent);
        if (!object) return nullptr;
        applyText(object, text);
    }
    // The dynamic_cast is skipped for aliases whose kind is not Picture. The cached image replaces
    // the picture only when the index is in range and either the object has no picture yet or the
    // row sets ImageIndex itself, so a template's own picture otherwise stays.
    if (auto *picture = mayBePicture ? dynamic_cast<TfrxPictureView *>(object) : nullptr) {
        if (picture->ImageIndex >= 0 && picture->ImageIndex < static_cast<int>(d->pictures.size()) &&
            (picture->Picture.isNull() || hasImageIndex(text)))
            picture->Picture = d->pictures[picture->ImageIndex];
    }
    return object;
}

// The page object with its source page's properties and its node's own.
std::unique_ptr<TfrxReportPage> TfrxPreviewPages::Private::startPage(const QString &name,
                                                                    const QString &text) {
    Private *d = this;
    auto page = std::make_unique<TfrxReportPage>();
    int sourceIndex = -1;
    // The source page's properties go first and the node's own go second, so the node overrides
    // them. With no valid source index, only the node's text is applied.
    if (sourceIndexOfNode(name, sourceIndex) && sourceIndex < static_cast<int>(d->sourcePages.size())) {
        applyText(page.get(), d->sourcePageText[sourceIndex]);
        page->SetName(d->sourcePages[sourceIndex]->Name());
    }
    applyText(page.get(), text);
    return page;
}

namespace {

std::unique_ptr<TfrxReportPage> finishPage(std::unique_ptr<TfrxReportPage> page) {
    page->ApplyAlignment();
    // The background covers the printable area, whichever side the wider margin is on.
    if (TfrxPictureView *background = page->BackPictureView())
        background->SetBounds(0, 0, page->PrintableWidth(), page->PrintableHeight());
    return page;
}

}  // namespace

// A packed page read straight from its text into objects, without the node tree in between:
// most pages of a long report are held packed, and every reader rebuilds each page it shows,
// prints or exports. It walks the text as the node parser does and gives up (null) wherever the
// parser would refuse it; the caller then takes the node path, which reports the fault.
class TfrxPreviewPages::Private::PageTextBuilder {
public:
    PageTextBuilder(Private *d, QStringView text) : d(d), s(text) {}

    std::unique_ptr<TfrxReportPage> Build() {
        SkipBlanks();
        QStringView name, attributes;
        bool closed = false;
        // Anything that is not an element at the start makes Build give up, and the caller falls
        // back to the node path.
        if (!Head(name, attributes, closed)) return nullptr;
        // The page's own text as the node parser keeps it: trailing blanks and "ld" dropped.
        TfrxXMLItem head(name.toString());
        head.Text = attributes.toString();
        while (!head.Text.isEmpty() && head.Text.back().isSpace()) head.Text.chop(1);
        if (head.PropExists(QStringLiteral("ld"))) head.DeleteProp(QStringLiteral("ld"));
        std::unique_ptr<TfrxReportPage> page = d->startPage(head.Name, head.Text);
        if (!closed && !Content(name, page.get(), 1)) return nullptr;
        SkipBlanks();
        // Text left after the page's end tag also sends the page down the node path.
        if (i < s.size()) return nullptr;
        return page;
    }

private:
    // At "<": the element's name and attribute text; `closed` when it ends in "/>".
    bool Head(QStringView &name, QStringView &attributes, bool &closed) {
        if (i >= s.size() || s[i] != u'<') return false;
        ++i;
        const qsizetype ns = i;
        while (i < s.size() && !s[i].isSpace() && s[i] != u'/' && s[i] != u'>') ++i;
        // Refuses "<>" and "< x": an element must have a name.
        if (i == ns) return false;
        name = s.mid(ns, i - ns);
        const qsizetype as = i;
        bool inQuote = false;
        // A quoted value may hold '>' or "/>" without ending the head. Example: <m u="a>b"/> gives
        // name "m", attributes ` u="a>b"` and closed.
        while (i < s.size() &&
               (inQuote || (s[i] != u'>' && !(s[i] == u'/' && i + 1 < s.size() && s[i + 1] == u'>')))) {
            if (s[i] == u'"') inQuote = !inQuote;
            ++i;
        }
        if (i >= s.size()) return false;
        attributes = s.mid(as, i - as);
        closed = s[i] == u'/';
        i += closed ? 2 : 1;
        return true;
    }

    // The children of element `name` up to its end tag, placed under `parent` (none: skipped).
    bool Content(QStringView name, TfrxComponent *parent, int depth) {
        for (;;) {
            // Text between elements carries nothing a page object reads.
            while (i < s.size() && s[i] != u'<') ++i;
            // Running out of text before the end tag counts as a fault.
            if (i >= s.size()) return false;
            // Compared by hand: a library call per element was a visible part of rebuilding.
            const bool end = i + 1 < s.size() && s[i + 1] == u'/';
            if (end) {
                i += 2;
                const qsizetype es = i;
                while (i < s.size() && s[i] != u'>') ++i;
                // The end tag must name this same element (surrounding blanks allowed); otherwise
                // the whole build is abandoned.
                if (i >= s.size() || s.mid(es, i - es).trimmed() != name) return false;
                ++i;
                return true;
            }
            // Comments are skipped whole, and an unclosed comment is a fault.
            if (i + 3 < s.size() && s[i + 1] == u'!' && s[i + 2] == u'-' && s[i + 3] == u'-') {
                const qsizetype k = s.indexOf(u"-->", i);
                if (k < 0) return false;
                i = k + 3;
                continue;
            }
            // Nesting deeper than 512 gives up rather than recursing further, and the node path
            // then reports it.
            if (depth >= 512) return false;
            QStringView child, attributes;
            bool closed = false;
            if (!Head(child, attributes, closed)) return false;
            // Under an unplaced object (null parent) children are still walked, to find the end
            // tag, but nothing is created.
            TfrxComponent *object = parent ? d->placeObject(parent, child, attributes, previous) : nullptr;
            if (!closed && !Content(child, object, depth + 1)) return false;
        }
    }

    void SkipBlanks() {
        while (i < s.size() && s[i].isSpace()) ++i;
    }

    Private *d;
    QStringView s;
    qsizetype i = 0;
    // A single alias chain runs through the whole page, across nesting levels.
    const AliasEntry *previous = nullptr;
};

TfrxReportPage *TfrxPreviewPages::GetPage(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    // While d->running is set, the cache is not consulted and the page is always rebuilt.
    if (!d->running)
        for (auto it = d->cache.begin(); it != d->cache.end(); ++it)
            if (it->index == index) {
                // A hit moves to the front, so the back holds the page used least recently.
                d->cache.splice(d->cache.begin(), d->cache, it);
                return d->cache.front().page.get();
            }

    std::unique_ptr<TfrxReportPage> page = frxBuildPreparedPage(*this, index);
    // Drops any older copy of this index, so the cache never holds two copies of one page.
    d->dropCached(index);
    d->cache.push_front({index, std::move(page)});
    while (static_cast<int>(d->cache.size()) > std::max(PagesInCache, 1)) d->cache.pop_back();
    return d->cache.front().page.get();
}

std::unique_ptr<TfrxReportPage> frxBuildPreparedPage(TfrxPreviewPages &pages, int index) {
    if (index < 0 || index >= pages.Count()) return nullptr;
    TfrxPreviewPages::Private *d = pages.d.get();
    const TfrxXMLItem *stored = d->pagesItem()->Items(index);
    // Nodes not Loaded are held as text and are tried through the text builder first. A leading
    // byte-order mark is removed so the first '<' is found.
    if (!stored->Loaded) {
        QString text = QString::fromUtf8(d->nodeBytes(stored));
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        if (std::unique_ptr<TfrxReportPage> page = TfrxPreviewPages::Private::PageTextBuilder(d, text).Build())
            return finishPage(std::move(page));
    }

    // holder keeps alive any node readablePage has to make for this call.
    std::unique_ptr<TfrxXMLItem> holder;
    const TfrxXMLItem *node = d->readablePage(index, holder);
    std::unique_ptr<TfrxReportPage> page = d->startPage(node->Name, node->Text);
    const TfrxPreviewPages::Private::AliasEntry *previous = nullptr;
    std::function<void(TfrxComponent *, const TfrxXMLItem *)> build = [&](TfrxComponent *parent,
                                                                          const TfrxXMLItem *n) {
        for (int i = 0; i < n->Count(); ++i) {
            const TfrxXMLItem *child = n->Items(i);
            // Children of an object that could not be placed are skipped with it.
            if (TfrxComponent *object = d->placeObject(parent, child->Name, child->Text, previous))
                build(object, child);
        }
    };
    build(page.get(), node);
    return finishPage(std::move(page));
}

std::unique_ptr<TfrxReportPage> frxBuildPreparedPageByReading(TfrxPreviewPages &pages, int index) {
    TfrxPreviewPages::Private *d = pages.d.get();
    // The flag holds for this one build only: Finally clears it whether the build returns or
    // throws.
    d->readTemplates = true;
    const frx::Finally back([d] { d->readTemplates = false; });
    return frxBuildPreparedPage(pages, index);
}

QSize TfrxPreviewPages::PageSize(int index) {
    // Avoids building the page when its source page is known.
    if (index < 0 || index >= Count()) return {0, 0};
    TfrxXMLItem *node = d->pagesItem()->Items(index);
    int sourceIndex = -1;
    if (sourceIndexOfNode(node->Name, sourceIndex) &&
        sourceIndex < static_cast<int>(d->sourcePages.size())) {
        const TfrxReportPage *source = d->sourcePages[sourceIndex].get();
        // An endless page records its own paper size on its node.
        if (node->PropExists(QStringLiteral("PaperWidth")) ||
            node->PropExists(QStringLiteral("PaperHeight"))) {
            // Paper written on the node overrides the source page's, and a missing side falls back
            // to the source page.
            const double w = frxPrepared::propFloat(node, "PaperWidth", source->PaperWidth());
            const double h = frxPrepared::propFloat(node, "PaperHeight", source->PaperHeight());
            return {nint(w * fr01cm), nint(h * fr01cm)};
        }
        return {nint(source->Width()), nint(source->Height())};
    }
    TfrxReportPage *page = GetPage(index);
    return page ? QSize(nint(page->Width()), nint(page->Height())) : QSize(0, 0);
}

void TfrxPreviewPages::DrawPage(int index, QPainter *canvas, double scaleX, double scaleY,
                                double offsetX, double offsetY) {
    TfrxReportPage *page = GetPage(index);
    if (!page || !canvas) return;
    // A printer is recognised either by the flag or by the device's type.
    const bool printer = DrawingOnPrinter || (canvas->device() &&
                                              canvas->device()->devType() == QInternal::Printer);
    // Mirrored margins swap sides on even pages; the page keeps its own.
    const bool mirrored = page->MirrorMargins && index % 2 == 1;
    const double leftMargin = mirrored ? page->RightMargin : page->LeftMargin;

    canvas->save();
    if (!printer) {
        const QPoint from(nint(offsetX), nint(offsetY));
        // The -1 makes the inclusive QRect end on the paper's last pixel. On a printer there is no
        // clipping.
        const QPoint to(nint(offsetX + page->PaperWidth() * fr01cm * scaleX - 1),
                        nint(offsetY + page->PaperHeight() * fr01cm * scaleY - 1));
        canvas->setClipRect(QRect(from, to), Qt::IntersectClip);
    }

    const double left = offsetX + leftMargin * fr01cm * scaleX;
    const double top = offsetY + page->TopMargin * fr01cm * scaleY;
    if (TfrxPictureView *background = page->BackPictureView()) {
        // On a printer the background is drawn only when BackPicturePrintable.
        if (!printer || page->BackPicturePrintable) background->Draw(canvas, scaleX, scaleY, left, top);
    }

    QRectF visible;
    if (canvas->device()) {
        visible = QRectF(0, 0, canvas->device()->width(), canvas->device()->height());
        // Maps the device's rectangle back through the inverse transform, so visible is in the
        // same coordinates as the objects. Without a device it stays empty and every object is
        // drawn.
        visible = canvas->deviceTransform().inverted().mapRect(visible);
    }
    if (canvas->hasClipping()) visible = visible.intersected(canvas->clipBoundingRect());

    // The markers are resolved for this drawing only: the cached page keeps them, so every copy
    // and every later count is drawn right.
    const TfrxMemoOutput output{Count(), CopyNo, PrintScale};
    for (TfrxComponent *c : page->AllObjects()) {
        if (!c->IsView()) continue;
        auto *view = static_cast<TfrxView *>(c);
        if (printer && !view->Printable) continue;
        // Each object's box is grown by 20 on every side before the test, so objects just outside
        // the visible area are still drawn.
        const QRectF rect(left + view->AbsLeft() * scaleX - 20, top + view->AbsTop() * scaleY - 20,
                          view->Width() * scaleX + 40, view->Height() * scaleY + 40);
        if (!visible.isEmpty() && !visible.intersects(rect)) continue;
        // Memos go through DrawOutput, which resolves their page-count and copy markers from
        // output for this drawing only.
        if (view->Kinds() & okMemo)
            static_cast<TfrxCustomMemoView *>(view)->DrawOutput(canvas, scaleX, scaleY, left, top, output);
        else
            view->Draw(canvas, scaleX, scaleY, left, top);
    }
    canvas->restore();
}

TfrxComponent *TfrxPreviewPages::ObjectAt(int index, double x, double y) {
    TfrxReportPage *page = GetPage(index);
    if (!page) return nullptr;
    // The left margin is not mirrored here, and coordinates are unscaled page pixels.
    const double left = page->LeftMargin * fr01cm, top = page->TopMargin * fr01cm;
    const std::vector<TfrxComponent *> all = page->AllObjects();
    // Searches from the last object, which is drawn on top, and the edges count as inside.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        auto *view = dynamic_cast<TfrxView *>(*it);
        if (!view) continue;
        const double l = left + view->AbsLeft(), t = top + view->AbsTop();
        if (x >= l && x <= l + view->Width() && y >= t && y <= t + view->Height()) return view;
    }
    return nullptr;
}

// ---- editing ---------------------------------------------------------------------------------

void TfrxPreviewPages::InsertEmptyPage(int index) {
    if (index < 0 || index >= Count()) return;
    TfrxXMLItem *pages = d->pagesItem();
    // Copies only the name and attributes of the page at index, so the new page keeps the same
    // source and size but has no objects.
    auto node = std::make_unique<TfrxXMLItem>(pages->Items(index)->Name);
    node->Text = pages->Items(index)->Text;
    pages->Insert(index, std::move(node));
    // Recomputes Unloadable by position, so the first two pages always stay loaded.
    for (int i = 0; i < pages->Count(); ++i) pages->Items(i)->Unloadable = i >= 2;
    TfrxXMLItem *logical = d->logical();
    // Only the new page gets a logical number (index + 1); the entries after it keep theirs.
    if (index <= logical->Count()) {
        auto n = std::make_unique<TfrxXMLItem>(QStringLiteral("page"));
        n->SetProp(QStringLiteral("n"), QString::number(index + 1));
        logical->Insert(index, std::move(n));
    }
    d->clearCache();
}

void TfrxPreviewPages::DeletePage(int index) {
    // The last remaining page can never be deleted.
    if (Count() < 2 || index < 0 || index >= Count()) return;
    TfrxXMLItem *pages = d->pagesItem();
    // The packed text is keyed by the node's pointer, so it is erased before the node goes away.
    d->packed.erase(pages->Items(index));
    pages->Delete(index);
    TfrxXMLItem *logical = d->logical();
    if (index < logical->Count()) logical->Delete(index);
    if (FCurPage >= Count()) FCurPage = Count() - 1;
    d->clearCache();
}

void TfrxPreviewPages::ReplacePage(int index, TfrxReportPage *page) {
    if (!page || index < 0 || index >= Count()) return;
    TfrxXMLItem *node = d->pagesItem()->Items(index);
    // The node is emptied and marked Loaded with no offset, so later reads take its children
    // instead of any old stored text.
    d->packed.erase(node);
    node->Clear();
    node->Loaded = true;
    node->Offset = -1;
    // Stored whole: the page no longer needs its source page to be read back.
    page->WriteNode(*node, true);
    node->Name = QStringLiteral("TfrxReportPage");
    d->clearCache();
}

void TfrxPreviewPages::AddFrom(TfrxReport *report) {
    auto *other = report ? dynamic_cast<TfrxPreviewPages *>(report->PreviewPages) : nullptr;
    // Adding a store to itself is refused, since its count grows with every added page.
    if (!other || other == this) return;
    for (int i = 0; i < other->Count(); ++i) {
        TfrxReportPage *page = other->GetPage(i);
        if (!page) continue;
        TfrxXMLItem *node = d->pagesItem()->Add();
        // Each page is written whole, with no source page, and gets the next logical number. Pages
        // from the third on may be held as text.
        page->WriteNode(*node, true);
        node->Name = QStringLiteral("TfrxReportPage");
        node->Unloadable = Count() >= 3;
        d->logical()->Add(QStringLiteral("page"))->SetProp(QStringLiteral("n"),
                                                           QString::number(Count()));
    }
    d->clearCache();
}

// ---- the prepared-report file ----------------------------------------------------------------

void TfrxPreviewPages::SaveToStream(QIODevice *stream) {
    auto write = [&](const QByteArray &bytes) {
        // A short write throws, so a partial file is never taken as complete.
        if (stream->write(bytes) != bytes.size())
            throw Erro(QStringLiteral("Não foi possível gravar o relatório preparado: %1")
                           .arg(stream->errorString()));
    };
    auto text = [&](const TfrxXMLItem &item) {
        write(TfrxXMLDocument::ItemToText(item, false).toUtf8());
    };

    write(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport>"));

    TfrxXMLItem settings(FReport ? FReport->ClassName() : QStringLiteral("TfrxReport"));
    if (FReport) {
        settings.SetProp(QStringLiteral("DotMatrixReport"), FReport->DotMatrixReport ? "1" : "0");
        settings.SetProp(QStringLiteral("PreviewOptions.OutlineVisible"),
                         FReport->PreviewOptions.OutlineVisible ? "1" : "0");
        settings.SetProp(QStringLiteral("PreviewOptions.OutlineWidth"),
                         QString::number(FReport->PreviewOptions.OutlineWidth));
        settings.SetProp(QStringLiteral("ReportOptions.Name"), FReport->ReportOptions.Name);
    }
    text(settings);

    TfrxXMLItem *root = d->root();
    for (int i = 0; i < root->Count(); ++i) {
        const TfrxXMLItem *child = root->Items(i);
        // "cutted" is never written.
        if (child->Name == QLatin1String("cutted")) continue;
        if (child->Name != QLatin1String("previewpages")) {
            text(*child);
            continue;
        }
        // Pages are written one by one, so swapped-out pages come straight from their text.
        write(QByteArrayLiteral("<previewpages>"));
        // nodeBytes gives each page's text whether it is held as nodes, packed or in the file
        // cache.
        for (int p = 0; p < child->Count(); ++p) write(d->nodeBytes(child->Items(p)));
        write(QByteArrayLiteral("</previewpages>"));
    }

    TfrxXMLItem sources(QStringLiteral("sourcepages"));
    for (const auto &page : d->sourcePages) page->WriteNode(*sources.Add(), true);
    text(sources);

    TfrxXMLItem dictionary(QStringLiteral("dictionary"));
    std::vector<QString> aliases;
    aliases.reserve(d->dictionary.size());
    for (const auto &entry : d->dictionary) aliases.push_back(entry.first);
    // Orders by first letter, then by the number after it, so "m2" comes before "m10", which plain
    // text order would reverse.
    std::sort(aliases.begin(), aliases.end(), [](const QString &a, const QString &b) {
        if (a.left(1) != b.left(1)) return a < b;
        return a.mid(1).toInt() < b.mid(1).toInt();
    });
    for (const QString &alias : aliases) {
        const Private::Source &s = d->dictionary.at(alias);
        // Written as Page<index>.<name>, the form LoadFromBytes parses back.
        dictionary.Add(alias)->SetProp(
            QStringLiteral("name"),
            QStringLiteral("Page%1.%2").arg(s.pageIndex).arg(s.clone->Name()));
    }
    text(dictionary);

    TfrxXMLItem pictures(QStringLiteral("picturecache"));
    for (const QImage &image : d->pictures) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // An image that fails to save is written with empty data, which keeps the positions that
        // ImageIndex points at.
        image.save(&buffer, "PNG");
        pictures.Add(QStringLiteral("item"))
            ->SetProp(QStringLiteral("data"), QString::fromLatin1(png.toBase64()));
    }
    text(pictures);
    write(QByteArrayLiteral("</preparedreport>"));
}

void TfrxPreviewPages::LoadFromStream(QIODevice *stream, bool allowPartialLoading) {
    LoadFromBytes(stream->readAll(), allowPartialLoading);
}

void TfrxPreviewPages::LoadFromBytes(QByteArray bytes, bool allowPartialLoading) {
    int start = 0;
    // Skips a UTF-8 byte-order mark and any leading blanks before looking for '<'.
    if (bytes.startsWith("\xEF\xBB\xBF")) start = 3;
    while (start < bytes.size() && QChar::isSpace(uchar(bytes[start]))) ++start;
    // Anything but text is taken for a compressed stream, which this program cannot read.
    if (start >= bytes.size() || bytes[start] != '<')
        throw Erro(frxGet(QStringLiteral("clDecompressError")));

    // Everything is read into a fresh store first; this one changes only when all went well.
    auto fresh = std::make_unique<Private>();
    // With partial loading, a page that may be held as text is kept as its text as soon as it is
    // read: the whole file as nodes at once would cost many times its size, and the memory a
    // process once took is not given back.
    // Every page is checked as it is read: one kept as text is never seen as nodes again until
    // it is drawn, and its numbers must be refused before that.
    // A page kept as text is only walked, element by element, for that check: it never becomes
    // nodes at all.
    int pageNumber = 0;
    std::optional<TfrxStoredPageCheck> check;
    TfrxXMLDocument::HeldChildren keepAsText;
    keepAsText.walkOnly = [&](const TfrxXMLItem &page) {
        // A fresh check per page node, numbered from 1. The return value decides whether the page
        // is kept as text.
        check.emplace(++pageNumber);
        check->Element(page.Name, page.Text);
        return allowPartialLoading && page.Unloadable;
    };
    // Every element of a page kept as text is checked here, as it is walked.
    keepAsText.visit = [&check](QStringView name, QStringView attributes) { check->Element(name, attributes); };
    keepAsText.read = [&](TfrxXMLItem &page, QStringView text) {
        const bool keptAsText = allowPartialLoading && page.Unloadable;
        // A page kept as nodes is checked over its whole tree. Either way a problem aborts the
        // load before anything changes.
        if (!keptAsText) check->Below(page);
        if (!check->Problem().isEmpty()) throw Erro(check->Problem());
        if (!keptAsText) return;
        // The text is packed and keyed by the node's pointer. Loaded false and Offset -1 mark it
        // as held in memory, not in the file cache.
        fresh->packed.insert_or_assign(&page, TfrxPackedText(text.toUtf8()));
        page.Loaded = false;
        page.Offset = -1;
    };
    try {
        // Parser errors are rewrapped as the damaged-file message.
        fresh->doc.LoadFromBytes(std::move(bytes), QStringLiteral("previewpages"), keepAsText);
    } catch (const Erro &e) {
        throw Erro(damaged(e.mensagem()));
    }
    TfrxXMLItem *root = fresh->root();
    if (root->Name.compare(QLatin1String("preparedreport"), Qt::CaseInsensitive) != 0)
        throw Erro(damaged(QStringLiteral("falta o elemento \"preparedreport\"")));
    if (const QString problem = frxStoredNumberProblem(*root); !problem.isEmpty())
        throw Erro(damaged(problem));

    // Taking these children out of root means the root children that SaveToStream writes back
    // verbatim do not repeat them.
    auto take = [&](const char *name) -> std::unique_ptr<TfrxXMLItem> {
        const int i = root->Find(QString::fromLatin1(name));
        return i < 0 ? nullptr : root->Take(i);
    };
    // Settings are found under "report" or under the report's class name.
    std::unique_ptr<TfrxXMLItem> settings = take("report");
    if (!settings && FReport) {
        const int i = root->Find(FReport->ClassName());
        if (i >= 0) settings = root->Take(i);
    }
    std::unique_ptr<TfrxXMLItem> sources = take("sourcepages");
    std::unique_ptr<TfrxXMLItem> dictionary = take("dictionary");
    std::unique_ptr<TfrxXMLItem> pictures = take("picturecache");
    take("cutted");

    if (sources) {
        for (int i = 0; i < sources->Count(); ++i) {
            const TfrxXMLItem *item = sources->Items(i);
            auto page = std::make_unique<TfrxReportPage>();
            try {
                page->ReadNode(*item);
            } catch (const Erro &e) {
                throw Erro(damaged(e.mensagem()));
            }
            // Written without children, this is the property text startPage applies to each page
            // built from this source.
            TfrxXMLItem bare;
            page->WriteNode(bare, false);
            fresh->sourcePageText.push_back(bare.Text);
            fresh->sourcePages.push_back(std::move(page));
        }
    }
    if (dictionary) {
        for (int i = 0; i < dictionary->Count(); ++i) {
            const TfrxXMLItem *item = dictionary->Items(i);
            const QString name = item->Prop(QStringLiteral("name"));
            const qsizetype dot = name.indexOf(u'.');
            bool ok = false;
            // Example: "Page0.Memo1" gives index 0 and object "Memo1". dot > 4 requires at least
            // one character between "Page" and the dot.
            const int pageIndex = name.startsWith(QLatin1String("Page"), Qt::CaseInsensitive) && dot > 4
                                      ? name.mid(4, dot - 4).toInt(&ok)
                                      : -1;
            if (!ok || pageIndex < 0 || pageIndex >= static_cast<int>(fresh->sourcePages.size()))
                throw Erro(damaged(QStringLiteral("o apelido \"%1\" aponta para \"%2\"")
                                       .arg(item->Name, name)));
            TfrxComponent *clone = fresh->sourcePages[pageIndex]->FindObject(name.mid(dot + 1));
            if (!clone)
                throw Erro(damaged(QStringLiteral("o objeto \"%1\" não existe nas páginas de origem")
                                       .arg(name.mid(dot + 1))));
            clone->Alias = item->Name;
            fresh->dictionary.insert_or_assign(item->Name, Private::Source::of(clone, pageIndex));
        }
    }
    const int pagesAt = root->Find(QStringLiteral("previewpages"));
    TfrxXMLItem *pages = pagesAt < 0 ? fresh->pagesItem() : root->Items(pagesAt);
    for (int i = 0; i < pages->Count(); ++i) {
        const QString &name = pages->Items(i)->Name;
        int sourceIndex = -1;
        // Each page must either be stored whole or name a source page that exists. Checked here,
        // GetPage never meets a dangling index.
        const bool whole = name.compare(QLatin1String("TfrxReportPage"), Qt::CaseInsensitive) == 0;
        if (!whole && (!sourceIndexOfNode(name, sourceIndex) ||
                       sourceIndex >= static_cast<int>(fresh->sourcePages.size())))
            throw Erro(damaged(QStringLiteral("a página %1 (\"%2\") não tem página de origem")
                                   .arg(i + 1)
                                   .arg(name)));
    }
    if (pictures) {
        for (int i = 0; i < pictures->Count(); ++i) {
            // A picture that fails to load is still pushed, as a null image, so later indexes keep
            // their places.
            QImage image;
            image.loadFromData(
                QByteArray::fromBase64(pictures->Items(i)->Prop(QStringLiteral("data")).toLatin1()),
                "PNG");
            fresh->pictures.push_back(image);
        }
    }

    // From here on nothing can fail.
    Clear();
    d = std::move(fresh);
    // The last page becomes current.
    FCurPage = Count() - 1;
    if (FReport) {
        PagesInCache = FReport->PreviewOptions.PagesInCache;
        d->fileCache.SetTempDir(FReport->EngineOptions.TempDir);
        if (settings) {
            // DotMatrixReport is always set, while the outline settings are changed only when
            // present.
            FReport->DotMatrixReport = frxStrToBool(settings->Prop(QStringLiteral("DotMatrixReport")));
            if (settings->PropExists(QStringLiteral("PreviewOptions.OutlineVisible")))
                FReport->PreviewOptions.OutlineVisible =
                    frxStrToBool(settings->Prop(QStringLiteral("PreviewOptions.OutlineVisible")));
            if (settings->PropExists(QStringLiteral("PreviewOptions.OutlineWidth")))
                FReport->PreviewOptions.OutlineWidth = static_cast<int>(
                    frxStrToInt(settings->Prop(QStringLiteral("PreviewOptions.OutlineWidth"))));
            FReport->ReportOptions.Name = settings->Prop(QStringLiteral("ReportOptions.Name"));
        }
    }
}

bool TfrxPreviewPages::LoadFromFile(const QString &fileName, bool exceptionIfNotFound) {
    // The name's bytes as given, as every output uses them; only a plain file of a sensible
    // size is read, so a device or a FIFO chosen by mistake neither fills memory nor waits.
    struct stat info {};
    // Only a missing file is reported here; other failures of stat are left to the read below to
    // report.
    if (::stat(caminho::paraBytes(fileName).constData(), &info) != 0 && errno == ENOENT) {
        if (exceptionIfNotFound)
            throw Erro(QStringLiteral("Arquivo não encontrado: %1").arg(fileName));
        return false;
    }
    // The text is held in memory several times over while it is read: a larger file would only
    // end in running out of memory.
    constexpr qint64 MaxPreparedFileSize = qint64(512) * 1024 * 1024;
    // The cap is 512 MiB.
    QByteArray bytes = entrada::lerArquivo(fileName, MaxPreparedFileSize, QStringLiteral("um relatório preparado"));
    // Looked for, not trimmed: trimming copies the whole file.
    if (std::all_of(bytes.cbegin(), bytes.cend(),
                    [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }))
        throw Erro(QStringLiteral("O arquivo está vazio."));
    // Files are always loaded with partial loading allowed.
    LoadFromBytes(std::move(bytes), true);
    return true;
}

void TfrxPreviewPages::SaveToFile(const QString &fileName) {
    // The same safe writer as every other output: the old file stays until the new one is whole,
    // and a name of up to 255 bytes works (a temporary name built from it would not).
    GravacaoSegura gravacao(fileName, QStringLiteral("o relatório preparado"));
    try {
        // The writer is completed only after the whole report has been written, so a failure
        // leaves the old file in place.
        SaveToStream(&gravacao.dispositivo());
    } catch (const Erro &) {
        gravacao.verificarEscrita();  // the system's reason, when a write failed, says more
        throw;
    }
    gravacao.concluir();
}

// ---- output ----------------------------------------------------------------------------------

bool TfrxPreviewPages::Print() {
    // Printers are known to the printing layer only, which installs the handler; without it
    // there is no printer to print on.
    if (printHandler()) return printHandler()(this);
    // With no handler installed, printing always throws.
    throw Erro(frxGet(QStringLiteral("clNoPrinters")));
}

void TfrxPreviewPages::ClearPageCache() { d->clearCache(); }

QString TfrxPreviewPages::Dump() {
    QString out;
    std::function<void(const TfrxXMLItem *, int)> dump = [&](const TfrxXMLItem *item, int level) {
        // Each node is one line, indented two spaces per level, showing its name and attribute
        // text.
        out += QString(level * 2, u' ') + item->Name + item->Text + u'\n';
        for (int i = 0; i < item->Count(); ++i) dump(item->Items(i), level + 1);
    };
    for (int i = 0; i < Count(); ++i) {
        std::unique_ptr<TfrxXMLItem> holder;
        // Every page is dumped as nodes, including pages held as text.
        dump(d->readablePage(i, holder), 0);
    }
    return out;
}

QString TfrxPreviewPages::StoredText(int index) {
    if (index < 0 || index >= Count()) return {};
    // Returns the page's stored text as it would be saved, without building the page.
    return QString::fromUtf8(d->nodeBytes(d->pagesItem()->Items(index)));
}
