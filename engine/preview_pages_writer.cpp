// The band engine's writing into the prepared pages (see preview_pages_writer_p.h).
#include "engine/preview_pages_writer_p.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <cmath>

#include "engine/preview_pages_p.h"
#include "engine/report.h"
#include "engine/views.h"

namespace {

// Rough cost of a node beyond its name and attribute text, counted against MaxMemSize.
constexpr int kNodeOverhead = 16;

bool belongsInPreparedPages(const TfrxComponent *c) {
    if (dynamic_cast<const TfrxBand *>(c)) return true;
    return dynamic_cast<const TfrxView *>(c) && !dynamic_cast<const TfrxSubreport *>(c);
}

QString aliasPrefix(const TfrxComponent *c) {
    if (dynamic_cast<const TfrxBand *>(c)) return QStringLiteral("b");
    const QString base = c->BaseName();
    return base.isEmpty() ? QStringLiteral("x") : base.left(1).toLower();
}

}  // namespace

TfrxPreviewPagesWriter::TfrxPreviewPagesWriter(TfrxPreviewPages &pages) : FPages(pages) {}

int TfrxPreviewPagesWriter::Count() const { return FPages.Count(); }
int TfrxPreviewPagesWriter::CurPage() const { return FPages.CurPage(); }
void TfrxPreviewPagesWriter::SetCurPage(int value) { FPages.FCurPage = value; }
void TfrxPreviewPagesWriter::SetAddPageAction(TfrxAddPageAction value) { d()->addPageAction = value; }
void TfrxPreviewPagesWriter::SetFirstPage(int value) { d()->firstPage = value; }
int TfrxPreviewPagesWriter::GetAnchorPage(const QString &text) { return FPages.GetAnchorPage(text); }

void TfrxPreviewPagesWriter::BeginRun() {
    if (FPages.Report()) {
        d()->fileCache.SetTempDir(FPages.Report()->EngineOptions.TempDir);
        FPages.PagesInCache = FPages.Report()->PreviewOptions.PagesInCache;
    }
    d()->running = true;
    if (FPages.OnProgressStart) FPages.OnProgressStart(ptRunning);
}

// Clones the page by a round trip through its stored form (WriteNode with children, then
// ReadNode), so the clone holds only what that form keeps. pageIndex is the slot the clone takes
// in sourcePages, read before the push.
void TfrxPreviewPagesWriter::AddSourcePage(TfrxReportPage *page) {
    TfrxXMLItem item;
    page->WriteNode(item, true);
    auto clone = std::make_unique<TfrxReportPage>();
    clone->ReadNode(item);
    const int pageIndex = static_cast<int>(d()->sourcePages.size());

    // Pairs each template object with its clone by position in the tree; the stored form
    // writes and reads children in order, so the two trees have the same shape.
    std::function<void(TfrxComponent *, TfrxComponent *)> pair = [&](TfrxComponent *t,
                                                                      TfrxComponent *c) {
        // j walks the clone's children and advances only on a class match. A template child with
        // no matching clone is skipped. Once the clone list runs out, the remaining template
        // children stay unpaired.
        const auto &to = t->Objects();
        const auto &co = c->Objects();
        size_t j = 0;
        for (TfrxComponent *tc : to) {
            if (j >= co.size()) break;
            TfrxComponent *cc = co[j];
            if (cc->ClassName() != tc->ClassName()) continue;  // a class the stored form skipped
            ++j;
            // Template and clone get the same fresh alias and point at each other through
            // OriginalComponent. The template is recorded so EndRun can detach it. The dictionary
            // maps the alias to the clone and its page index, and insert_or_assign replaces any
            // earlier entry under that alias.
            if (belongsInPreparedPages(tc)) {
                const QString alias = d()->newAlias(aliasPrefix(tc));
                // Only the clone's memo loses its dataset and data field; the template keeps them.
                if (auto *memo = dynamic_cast<TfrxCustomMemoView *>(cc)) {
                    memo->SetDataSet(nullptr);
                    memo->DataField.clear();
                }
                tc->Alias = alias;
                cc->Alias = alias;
                tc->OriginalComponent = cc;
                cc->OriginalComponent = tc;
                d()->attachedTemplates.push_back(tc);
                d()->dictionary.insert_or_assign(alias, TfrxPreviewPages::Private::Source::of(cc, pageIndex));
            }
            // Recursion happens for every paired child, also one that gets no alias (a subreport),
            // so its children are still paired.
            pair(tc, cc);
        }
    };
    pair(page, clone.get());
    // Templates are read back without their children, so the text excludes them.
    d()->sourcePageText.push_back(clone->PropertiesText());
    // Keyed by the template page pointer; AddPage checks it to choose between the short "page<N>"
    // node and the whole page text.
    d()->sourceIndexOf[page] = pageIndex;
    d()->sourcePages.push_back(std::move(clone));
}

// Remembers the last page index (-1 when there are none), its object count and the outline size,
// which is the point DropFirstPass cuts back to. Example: with 4 pages and 7 objects on the last,
// firstPassPage is 3 and firstPassObjects is 7.
void TfrxPreviewPagesWriter::BeginPass() {
    d()->firstPassPage = Count() - 1;
    if (Count() > 0) {
        d()->firstPassObjects = d()->pageNode(d()->firstPassPage)->Count();
        d()->firstPassOutline = d()->outlineCountOf(d()->outline());
    }
    CloseNumberingSection();
}

void TfrxPreviewPagesWriter::AddPage(TfrxReportPage *page) {
    // The limit is MaxMemSize mebibytes counted in characters plus kNodeOverhead; the default 10
    // gives 10485760. The walk starts one page before the last, so the newest page stays in
    // memory. It stops at the first page already in the file, which makes each swap touch only
    // pages added since the last one.
    if (FPages.Report() && FPages.Report()->EngineOptions.UseFileCache &&
        d()->textSize > qint64(FPages.Report()->EngineOptions.MaxMemSize) * 1048576) {
        for (int i = Count() - 2; i >= 0; --i) {
            TfrxXMLItem *node = d()->pagesItem()->Items(i);
            if (d()->inFile(node)) break;
            if (node->Unloadable) d()->swapOut(node);
        }
        d()->textSize = 0;
    }

    ++FPages.FCurPage;
    // Going back with apWriteOver only moves the index, loads the node and drops its cached built
    // page. No node is added and no logical page is counted.
    if (FPages.FCurPage < Count() && d()->addPageAction == apWriteOver) {
        d()->pageNode(FPages.FCurPage);
        d()->dropCached(FPages.FCurPage);
        return;
    }

    auto it = d()->sourceIndexOf.find(page);
    TfrxXMLItem *node = d()->pagesItem()->Add();
    if (it != d()->sourceIndexOf.end()) {
        // Names the node after the source page's index, e.g. "page2"; size props are written only
        // when the page's paper differs from its source.
        node->Name = QStringLiteral("page") + QString::number(it->second);
        const TfrxReportPage *source = d()->sourcePages[it->second].get();
        // An endless page ends up with its own size.
        if (std::fabs(page->PaperWidth() - source->PaperWidth()) > 0.0001 ||
            std::fabs(page->PaperHeight() - source->PaperHeight()) > 0.0001) {
            node->SetProp(QStringLiteral("PaperSize"), QString::number(DMPAPER_USER));
            node->SetProp(QStringLiteral("PaperWidth"), frxFloatToStr(page->PaperWidth()));
            node->SetProp(QStringLiteral("PaperHeight"), frxFloatToStr(page->PaperHeight()));
        }
    } else {
        // A page that was never registered as a source is kept whole.
        node->Name = QStringLiteral("TfrxReportPage");
        node->Text = page->PropertiesText();
    }
    // Count() already includes this page, so pages 0 and 1 are never marked unloadable and never
    // swapped out.
    node->Unloadable = Count() >= 3;
    d()->textSize += node->Name.size() + node->Text.size() + kNodeOverhead;
    if (FPages.OnProgress) FPages.OnProgress(ptRunning, Count());
    // apAdd thus lasts for one call. An index past the last page always appends, whatever the
    // action.
    d()->addPageAction = apWriteOver;
    // Whatever the index was before, the appended page becomes current, and the page before it is
    // packed.
    FPages.FCurPage = Count() - 1;
    if (FPages.FCurPage >= 1) d()->pack(d()->pagesItem()->Items(FPages.FCurPage - 1));
    NextLogicalPage();
}

void TfrxPreviewPagesWriter::AddObject(TfrxComponent *object) {
    if (FPages.FCurPage < 0 || FPages.FCurPage >= Count() || !object) return;
    // In the first pass of a double-pass run, nodes carry only the common difference text and no
    // picture is cached.
    const bool commonOnly = FPages.Report() && FPages.Report()->EngineOptions.DoublePass && FPages.Report()->Engine &&
                            !FPages.Report()->Engine->FinalPass;
    std::function<void(TfrxXMLItem *, TfrxComponent *)> add = [&](TfrxXMLItem *parent,
                                                                  TfrxComponent *c) {
        // An invisible object is skipped with all its children.
        if (!c->Visible()) return;
        // Only what belongs in prepared pages gets an alias, so the casts are left for objects
        // made at run time.
        const TfrxPreviewPages::Private::Source *s = c->Alias.isEmpty() ? nullptr : d()->sourceOf(c->Alias);
        // An object with no source that is not a band or non-subreport view is dropped, and so are
        // its children.
        if (!s && !belongsInPreparedPages(c)) return;
        // A picture goes into the cache once; the node keeps only its index.
        if (!commonOnly && (s ? s->kind == TfrxDiffKind::Picture : frxDiffKindOf(c) == TfrxDiffKind::Picture))
            CachePicture(static_cast<TfrxPictureView *>(c));
        TfrxXMLItem *node = parent->Add();
        if (s) {
            node->Name = c->Alias;
            if (commonOnly)
                node->Text = frxCommonDiffText(c, s->clone, s->kind);
            else if (frxPrepared::hasTemplateText(s->kind))
                node->Text = frxDiffText(c, s->clone, s->kind, false);
            else
                node->Text = c->PropertiesText() + frxCommonDiffText(c, s->clone, s->kind);
        } else {
            // A run-time object is stored whole under its class name. A null band also gets
            // explicit l and t.
            node->Name = c->ClassName();
            node->Text = c->PropertiesText();
            if (dynamic_cast<TfrxNullBand *>(c))
                node->Text += QStringLiteral(" l=\"%1\" t=\"%2\"")
                                  .arg(frxFloatToStr(c->Left()), frxFloatToStr(c->Top()));
        }
        d()->textSize += node->Name.size() + node->Text.size() + kNodeOverhead;
        // Children are added under the new node, so the page tree mirrors the object tree.
        for (TfrxComponent *child : c->Objects()) add(node, child);
    };
    add(d()->pageNode(FPages.FCurPage), object);
}

void TfrxPreviewPagesWriter::AddPicture(TfrxPictureView *picture) { CachePicture(picture); }

// Deduplicates by the SHA-1 of the PNG encoding: pictures with equal PNG bytes share one index. A
// null picture leaves ImageIndex untouched.
void TfrxPreviewPagesWriter::CachePicture(TfrxPictureView *picture) {
    if (!picture || picture->Picture.isNull()) return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture->Picture.save(&buffer, "PNG");
    const QByteArray key = QCryptographicHash::hash(png, QCryptographicHash::Sha1);
    auto it = d()->pictureIndex.constFind(key);
    if (it != d()->pictureIndex.cend()) {
        picture->ImageIndex = it.value();
        return;
    }
    // Indices follow first appearance (0, 1, 2...), since each is the list size before the push.
    picture->ImageIndex = static_cast<int>(d()->pictures.size());
    d()->pictures.push_back(picture->Picture);
    d()->pictureIndex.insert(key, picture->ImageIndex);
}

// Undoes everything written since BeginPass. With first at -1 the trim is skipped, every page is
// deleted and the current index becomes -1.
void TfrxPreviewPagesWriter::DropFirstPass() {
    const int first = d()->firstPassPage;
    if (first >= 0 && first < Count()) {
        TfrxXMLItem *node = d()->pageNode(first);
        while (node->Count() > d()->firstPassObjects) node->Delete(node->Count() - 1);
    }
    TfrxXMLItem *pages = d()->pagesItem();
    while (pages->Count() > first + 1) {
        // The node is erased from packed before it is deleted, so packed keeps no entry for a gone
        // node.
        d()->packed.erase(pages->Items(pages->Count() - 1));
        pages->Delete(pages->Count() - 1);
    }
    std::vector<TfrxXMLItem *> entries;
    d()->outlineList(d()->outline(), entries);
    // Entries are listed depth first and deleted from the end, so descendants go before their
    // ancestors. A deleted current entry is cleared, and OutlineAdd then restarts at the root.
    for (int i = static_cast<int>(entries.size()) - 1; i >= d()->firstPassOutline; --i) {
        TfrxXMLItem *e = entries[i];
        if (d()->outlineCurrent == e) d()->outlineCurrent = nullptr;
        e->Parent()->Delete(e->Parent()->IndexOf(e));
    }
    CloseNumberingSection();
    FPages.FCurPage = first;
    d()->clearCache();
}

// Each Take uses the same index, so the cut keeps the page order. A negative position moves
// nothing, but the count is still returned.
int TfrxPreviewPagesWriter::CutObjects(int position) {
    if (FPages.FCurPage < 0 || FPages.FCurPage >= Count()) return 0;
    TfrxXMLItem *page = d()->pageNode(FPages.FCurPage);
    const int count = page->Count();
    TfrxXMLItem *cut = d()->root()->FindItem(QStringLiteral("cutted"));
    while (position >= 0 && page->Count() > position) cut->Append(page->Take(position));
    return count;
}

// Shifts every cut node so the first lands at (x, y) and the rest keep their offsets. Example:
// first l=10, x=30 gives dx=20, so a node at l=50 moves to 70.
void TfrxPreviewPagesWriter::PasteObjects(double x, double y) {
    const int at = d()->root()->Find(QStringLiteral("cutted"));
    if (at < 0) return;
    TfrxXMLItem *cut = d()->root()->Items(at);
    if (cut->Count() > 0 && FPages.FCurPage >= 0 && FPages.FCurPage < Count()) {
        // An absent "l" or "t" means the source's value, as everywhere else in the page text.
        auto value = [&](const TfrxXMLItem *node, const char *name, bool left) {
            const TfrxPreviewPages::Private::Source *s = d()->sourceOf(node->Name);
            // A node with no source falls back to 0.
            const double fallback = s ? (left ? s->clone->Left() : s->clone->Top()) : 0;
            return frxPrepared::propFloat(node, name, fallback);
        };
        const double dx = x - value(cut->Items(0), "l", true);
        const double dy = y - value(cut->Items(0), "t", false);
        TfrxXMLItem *page = d()->pageNode(FPages.FCurPage);
        while (cut->Count() > 0) {
            std::unique_ptr<TfrxXMLItem> node = cut->Take(0);
            node->SetProp(QStringLiteral("l"), frxFloatToStr(value(node.get(), "l", true) + dx));
            node->SetProp(QStringLiteral("t"), frxFloatToStr(value(node.get(), "t", false) + dy));
            page->Append(std::move(node));
        }
    }
    // The cut list is removed from the root in every case where it exists. If the current page was
    // out of range, the nodes still in it go with it.
    d()->root()->Delete(at);
}

// Only templates are detached: their alias and OriginalComponent are cleared. Clones, the
// dictionary and sourcePages stay.
void TfrxPreviewPagesWriter::EndRun() {
    d()->clearCache();
    for (TfrxComponent *t : d()->attachedTemplates) {
        t->Alias.clear();
        t->OriginalComponent = nullptr;
    }
    d()->attachedTemplates.clear();
    d()->sourceIndexOf.clear();
    d()->running = false;
    if (FPages.OnProgressStop) FPages.OnProgressStop(ptRunning);
}

// ---- logical page numbers, anchors, outline -------------------------------------------------

namespace {

bool finalPassOfDoublePass(const TfrxReport *report) {
    return report && report->EngineOptions.DoublePass && report->Engine &&
           report->Engine->FinalPass;
}

}  // namespace

// In the final pass of a double pass no entries are added, so those written in the first pass
// stand. Each entry's n is the running count in its section.
void TfrxPreviewPagesWriter::NextLogicalPage() {
    if (finalPassOfDoublePass(FPages.Report())) return;
    ++d()->logicalCounter;
    d()->logical()->Add(QStringLiteral("page"))->SetProp(QStringLiteral("n"),
                                                       QString::number(d()->logicalCounter));
}

// Walks back from the current page, capped at the last logical entry and floored at firstPassPage
// or 0, writing the section total as t. It stops at the entry with n=1. Example: entries n=1,2,3
// with counter 3 each get t=3, and the counter restarts at 0.
void TfrxPreviewPagesWriter::CloseNumberingSection() {
    if (finalPassOfDoublePass(FPages.Report())) return;
    TfrxXMLItem *logical = d()->logical();
    const int from = std::min(FPages.FCurPage, logical->Count() - 1);
    for (int i = from; i >= std::max(d()->firstPassPage, 0); --i) {
        TfrxXMLItem *node = logical->Items(i);
        node->SetProp(QStringLiteral("t"), QString::number(d()->logicalCounter));
        if (node->Prop(QStringLiteral("n")) == QLatin1String("1")) break;
    }
    d()->logicalCounter = 0;
}


// The stored top is curY rounded to an integer, and the page is the current index.
void TfrxPreviewPagesWriter::AddAnchor(const QString &text, double curY) {
    TfrxXMLItem *item = d()->anchors()->Add(QStringLiteral("item"));
    item->SetProp(QStringLiteral("text"), text);
    item->SetProp(QStringLiteral("page"), QString::number(FPages.FCurPage));
    item->SetProp(QStringLiteral("top"), QString::number(nint(curY)));
}


// Gives the index of the last anchor, -1 when there are none. Passing a value taken earlier to
// ShiftAnchors shifts only anchors added since.
int TfrxPreviewPagesWriter::AnchorCount() { return d()->anchors()->Count() - 1; }

namespace {

// All items move to the next page, and the delta comes from the first item. Example: first top 700
// and top=40 give delta -660, so an item at 720 goes to 60.
void shiftItems(const std::vector<TfrxXMLItem *> &items, int top) {
    if (items.empty()) return;
    const int delta = top - static_cast<int>(frxStrToInt(items.front()->Prop(QStringLiteral("top"))));
    for (TfrxXMLItem *item : items) {
        item->SetProp(QStringLiteral("page"),
                      QString::number(frxStrToInt(item->Prop(QStringLiteral("page"))) + 1));
        item->SetProp(QStringLiteral("top"),
                      QString::number(frxStrToInt(item->Prop(QStringLiteral("top"))) + delta));
    }
}

}  // namespace

void TfrxPreviewPagesWriter::ShiftAnchors(int from, int top) {
    TfrxXMLItem *anchors = d()->anchors();
    std::vector<TfrxXMLItem *> items;
    for (int i = std::max(from + 1, 0); i < anchors->Count(); ++i) items.push_back(anchors->Items(i));
    shiftItems(items, top);
}

void TfrxPreviewPagesWriter::OutlineAdd(const QString &text, double curY) {
    // With no current entry, the new one goes at the root level.
    if (!d()->outlineCurrent) d()->outlineCurrent = d()->outline();
    TfrxXMLItem *item = d()->outlineCurrent->Add(QStringLiteral("item"));
    item->SetProp(QStringLiteral("text"), text);
    item->SetProp(QStringLiteral("page"), QString::number(FPages.FCurPage));
    item->SetProp(QStringLiteral("top"), QString::number(nint(curY)));
    d()->outlineCurrent = item;
}

void TfrxPreviewPagesWriter::OutlineLevelUp() {
    TfrxXMLItem *root = d()->outline();
    // Does nothing at the root or when there is no current entry.
    if (d()->outlineCurrent && d()->outlineCurrent != root) d()->outlineCurrent = d()->outlineCurrent->Parent();
}

void TfrxPreviewPagesWriter::OutlineLevelRoot() { d()->outlineCurrent = d()->outline(); }

int TfrxPreviewPagesWriter::OutlineCount() { return d()->outlineCountOf(d()->outline()); }

void TfrxPreviewPagesWriter::OutlineShiftItems(int from, int top) {
    std::vector<TfrxXMLItem *> all;
    d()->outlineList(d()->outline(), all);
    // A negative from counts as 0, and a from at or past the end shifts nothing.
    if (from < 0) from = 0;
    if (from >= static_cast<int>(all.size())) return;
    shiftItems(std::vector<TfrxXMLItem *>(all.begin() + from, all.end()), top);
}


// ---- questions of the band engine ----------------------------------------------------------

bool TfrxPreviewPagesWriter::BandExists(TfrxBand *band) {
    // True when a node with the band's alias is on the current page. For page and column footers,
    // any node whose source clone has the same class also counts.
    if (!band || FPages.FCurPage < 0 || FPages.FCurPage >= Count()) return false;
    const TfrxXMLItem *page = d()->pageNode(FPages.FCurPage);
    const bool byClass = dynamic_cast<TfrxPageFooter *>(band) || dynamic_cast<TfrxColumnFooter *>(band);
    for (int i = 0; i < page->Count(); ++i) {
        const TfrxXMLItem *node = page->Items(i);
        if (!band->Alias.isEmpty() && node->Name == band->Alias) return true;
        if (byClass) {
            const TfrxPreviewPages::Private::Source *s = d()->sourceOf(node->Name);
            if (s && s->clone->ClassName() == band->ClassName()) return true;
        }
    }
    return false;
}

int TfrxPreviewPagesWriter::CurrentPosition() {
    if (FPages.FCurPage < 0 || FPages.FCurPage >= Count()) return 0;
    // Pairs with CutObjects: a value taken here and passed there cuts whatever was added since.
    return d()->pageNode(FPages.FCurPage)->Count();
}

// Returns the greatest top+height among band nodes on the current page, 0 when there are none. A
// nonzero x keeps only bands whose left is within 0.001 of it, except page headers and report
// titles. Missing "l"/"t"/"h" fall back to the source clone, or for whole-text nodes to their
// Left/Top/Height props.
double TfrxPreviewPagesWriter::LastBandBottom(double x) {
    if (FPages.FCurPage < 0 || FPages.FCurPage >= Count()) return 0;
    const TfrxXMLItem *page = d()->pageNode(FPages.FCurPage);
    double bottom = 0;
    for (int i = 0; i < page->Count(); ++i) {
        const TfrxXMLItem *node = page->Items(i);
        const TfrxPreviewPages::Private::Source *s = d()->sourceOf(node->Name);
        const QString cls = d()->classOf(node);
        if (!d()->isBandClass(cls)) continue;
        // The carrier of page-level objects spans the printable area but takes no space.
        if (cls == QLatin1String("TfrxPageFooter") || cls == QLatin1String("TfrxOverlay") ||
            cls == QLatin1String("TfrxNullBand"))
            continue;
        const TfrxComponent *src = s ? s->clone : nullptr;
        if (x != 0 && cls != QLatin1String("TfrxPageHeader") &&
            cls != QLatin1String("TfrxReportTitle")) {
            const double left = frxPrepared::propFloat(node, "l", src ? src->Left() : frxPrepared::propFloat(node, "Left", 0));
            if (std::fabs(left - x) > 0.001) continue;
        }
        const double top = frxPrepared::propFloat(node, "t", src ? src->Top() : frxPrepared::propFloat(node, "Top", 0));
        const double height =
            frxPrepared::propFloat(node, "h", src ? src->Height() : frxPrepared::propFloat(node, "Height", 0));
        bottom = std::max(bottom, top + height);
    }
    return bottom;
}
