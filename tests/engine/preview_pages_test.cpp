#include "engine/preview_pages_writer_p.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "listing_geometry.h"

#include "engine/bands.h"
#include "engine/datasets.h"
#include "engine/page_cache.h"
#include "engine/pages.h"
#include "engine/report.h"
#include "engine/text_layout.h"
#include "engine/views.h"
#include "engine/xml_tree.h"
#include "platform/erro/Erro.h"

namespace {

// A small report shaped like the real one: a title, a data band with memos and column rules,
// a page footer with the page number and the page-count marker.
struct Fixture {
    TfrxReport report;
    TfrxReportPage *page = nullptr;
    TfrxReportTitle *title = nullptr;
    TfrxMasterData *data = nullptr;
    TfrxPageFooter *footer = nullptr;
    TfrxMemoView *titleMemo = nullptr, *product = nullptr, *cst = nullptr, *pageNo = nullptr;
    TfrxLineView *rule = nullptr;
    TfrxShapeView *strip = nullptr;

    Fixture() {
        page = new TfrxReportPage(&report);
        page->SetName(QStringLiteral("Page1"));
        page->SetOrientation(poLandscape);
        page->SetPaperWidth(340);
        page->SetPaperHeight(240);

        title = new TfrxReportTitle(page);
        title->SetName(QStringLiteral("ReportTitle1"));
        title->SetBounds(0, listing::TitleTop, listing::PrintableWidth, listing::TitleHeight);
        titleMemo = memo(title, "Memo1", 0, 0.77953, listing::PrintableWidth, listing::LineHeight,
                         QString::fromUtf8("RELATÓRIO DE INCONSISTÊNCIAS TRIBUTÁRIAS"));
        TfrxFont bold;
        bold.Style = fsBold;
        titleMemo->SetFont(bold);
        titleMemo->HAlign = haCenter;

        data = new TfrxMasterData(page);
        data->SetName(QStringLiteral("MasterData1"));
        data->SetBounds(0, listing::RowTop, listing::PrintableWidth, listing::RowHeight);
        product = memo(data, "frxDBListagemPRODUTO", listing::Product.left, listing::Product.top,
                       listing::Product.width, listing::Product.height,
                       QStringLiteral("[frxDBListagem.\"PRODUTO\"]"));
        TfrxFont nine;
        nine.Size = 9;
        product->SetFont(nine);
        cst = memo(data, "frxDBListagemCST", listing::Code.left, listing::Code.top, listing::Code.width,
                   listing::Code.height,
                   QStringLiteral("[frxDBListagem.\"CST\"]"));
        cst->HAlign = haCenter;
        rule = new TfrxLineView(data);
        rule->SetName(QStringLiteral("Line6"));
        rule->SetBounds(listing::Rule.left, listing::Rule.top, listing::Rule.width, listing::Rule.height);
        rule->Frame.Typ = ftLeft;
        strip = new TfrxShapeView(data);
        strip->SetName(QStringLiteral("CorFundo"));
        strip->SetBounds(0, 0, 100, 10);
        strip->Color = clNone;

        footer = new TfrxPageFooter(page);
        footer->SetName(QStringLiteral("PageFooter1"));
        footer->SetBounds(0, listing::DesignFooterTop, listing::PrintableWidth, listing::FooterHeight);
        pageNo = memo(footer, "Memo18", 1100, 0, 100, listing::LineHeight,
                      QStringLiteral("[Page]/[TotalPages#]"));
    }

    static TfrxMemoView *memo(TfrxComponent *parent, const char *name, double l, double t,
                              double w, double h, const QString &text) {
        auto *m = new TfrxMemoView(parent);
        m->SetName(QString::fromLatin1(name));
        m->SetBounds(l, t, w, h);
        m->SetText(text);
        return m;
    }
};

// What the band engine does for one page of the listing: title on the first page only, rows
// with evaluated texts, the page footer at the bottom with the logical page number.
void placePage(Fixture &f, TfrxPreviewPages &pages, int pageIndex, int rows) {
    TfrxPreviewPagesWriter fill(pages);
    fill.AddPage(f.page);
    double y = 0;
    if (pageIndex == 0) {
        f.title->SetTop(0);
        fill.AddObject(f.title);
        y += f.title->Height();
    }
    const QStringList productText = f.product->Memo, cstText = f.cst->Memo;
    for (int r = 0; r < rows; ++r) {
        f.data->SetTop(y);
        f.product->SetText(QStringLiteral("PRODUTO %1-%2").arg(pageIndex + 1).arg(r + 1));
        f.cst->SetText(QStringLiteral("0%1").arg(r));
        fill.AddObject(f.data);
        y += f.data->Height();
    }
    f.product->Memo = productText;
    f.cst->Memo = cstText;
    const QStringList footerText = f.pageNo->Memo;
    f.footer->SetTop(listing::FooterTop);
    f.pageNo->SetText(QStringLiteral("%1/[TotalPages#]").arg(pages.LogicalPageNumber()));
    fill.AddObject(f.footer);
    f.pageNo->Memo = footerText;
}

void run(Fixture &f, TfrxPreviewPages &pages, int pageCount, int rows = 2) {
    TfrxPreviewPagesWriter fill(pages);
    fill.BeginRun();
    fill.AddSourcePage(f.page);
    fill.BeginPass();
    for (int p = 0; p < pageCount; ++p) placePage(f, pages, p, rows);
    fill.EndRun();
}

QByteArray saved(TfrxPreviewPages &pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pages.SaveToStream(&buffer);
    return bytes;
}

void load(TfrxPreviewPages &pages, const QByteArray &bytes, bool partial = false) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    pages.LoadFromStream(&buffer, partial);
}

// Every object of every page as its full property text, parents before children: two stores
// with the same lines hold the same pages.
QStringList objectsOf(TfrxPreviewPages &pages) {
    QStringList out;
    for (int i = 0; i < pages.Count(); ++i) {
        TfrxReportPage *page = pages.GetPage(i);
        out << QStringLiteral("page %1 %2").arg(i).arg(page->PropertiesText());
        for (TfrxComponent *c : page->AllObjects())
            out << c->ClassName() + QStringLiteral(" ") + c->PropertiesText();
    }
    return out;
}

TEST(PreparedPages, ThreePagesStoreOnePageNodeEachAndLogicalNumbersWithoutTotals) {
    Fixture f;
    TfrxPreviewPages pages(&f.report);
    run(f, pages, 3);
    ASSERT_EQ(pages.Count(), 3);

    TfrxXMLDocument doc;
    doc.LoadFromBytes(saved(pages));
    const TfrxXMLItem *root = doc.Root();
    EXPECT_EQ(root->Name, "preparedreport");
    const TfrxXMLItem *preview = root->Items(root->Find("previewpages"));
    ASSERT_EQ(preview->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(preview->Items(i)->Name, "page0");
        // The first two pages stay in memory; the later ones may go to the file cache.
        EXPECT_EQ(preview->Items(i)->Unloadable, i >= 2) << i;
    }
    const TfrxXMLItem *logical = root->Items(root->Find("logicalpagenumbers"));
    ASSERT_EQ(logical->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(logical->Items(i)->Name, "page");
        EXPECT_EQ(logical->Items(i)->Prop("n"), QString::number(i + 1));
        EXPECT_FALSE(logical->Items(i)->PropExists("t")) << i;
    }
    const TfrxXMLItem *dictionary = root->Items(root->Find("dictionary"));
    ASSERT_GE(dictionary->Count(), 9);
    EXPECT_EQ(dictionary->Items(0)->Name, "b1");
    EXPECT_EQ(dictionary->Items(0)->Prop("name"), "Page0.ReportTitle1");
    EXPECT_GE(root->Find("sourcepages"), 0);
    EXPECT_GE(root->Find("picturecache"), 0);
    EXPECT_GE(root->Find("TfrxReport"), 0);
}

// One line per placed object: the alias and only what differs from the template object. The
// row band always carries its "t"; memos carry their text and nothing else that stayed; the
// column rule and the shape carry nothing.
TEST(PreparedPages, DifferenceTextHoldsOnlyWhatChanged) {
    Fixture f;
    TfrxPreviewPages pages(&f.report);
    TfrxPreviewPagesWriter fill(pages);
    fill.BeginRun();
    fill.AddSourcePage(f.page);
    fill.BeginPass();
    placePage(f, pages, 0, 1);

    // A second row whose memo moved, got a bold font, a bottom frame line of its own width and
    // a text with characters the node text must escape; its rule is hidden.
    fill.AddPage(f.page);
    f.data->SetTop(10.5);
    f.cst->SetLeft(480);
    TfrxFont bold = f.cst->Font();
    bold.Style = fsBold;
    f.cst->SetFont(bold);
    f.cst->Frame.Typ = ftBottom;
    f.cst->Frame.BottomLine.Width = 2;
    f.cst->SetText(QStringLiteral("a \"b\" & <c>\r\nsecond"));
    f.product->SetText(QString());
    f.rule->SetVisible(false);
    fill.AddObject(f.data);
    fill.EndRun();

    const QString expected = QString::fromUtf8(
        "page0\n"
        "  b1 t=\"0\"\n"
        "    m1 u=\"RELATÓRIO DE INCONSISTÊNCIAS TRIBUTÁRIAS\"\n"
        "  b2 t=\"52.91342\"\n"
        "    m2 u=\"PRODUTO 1-1\"\n"
        "    m3 u=\"00\"\n"
        "    l1\n"
        "    s1\n"
        "  b3 t=\"808.81942\"\n"
        "    m4 u=\"1/[TotalPages#]\"\n"
        "page0\n"
        "  b2 t=\"10.5\"\n"
        "    m2 u=\"\"\n"
        "    m3 l=\"480\" Font.Style=\"1\" ParentFont=\"0\" Frame.Typ=\"8\" Frame.BottomLine.Width=\"2\" "
        "u=\"a &#34;b&#34; &#38; &#60;c&#62;&#13;&#10;second\"\n"
        "    s1\n");
    EXPECT_EQ(pages.Dump(), expected);

    // Rebuilt from template text plus difference text, the memo is the placed one again.
    TfrxReportPage *second = pages.GetPage(1);
    auto *memo = dynamic_cast<TfrxMemoView *>(second->FindObject("frxDBListagemCST"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Memo, QStringList({"a \"b\" & <c>", "second"}));
    EXPECT_DOUBLE_EQ(memo->Left(), 480);
    EXPECT_EQ(memo->Font().Style, fsBold);
    EXPECT_FALSE(memo->ParentFont());
    EXPECT_EQ(memo->Frame.BottomLine.Width, 2);
    EXPECT_EQ(memo->Frame.LeftLine.Width, 1);
    EXPECT_EQ(memo->HAlign, haCenter);
    EXPECT_EQ(second->FindObject("Line6"), nullptr);
    EXPECT_EQ(second->Name(), "Page1");
    EXPECT_DOUBLE_EQ(second->PaperWidth(), 340);
}

TEST(PreparedPages, PagesRebuiltFromNodesEqualThePlacedObjects) {
    Fixture f;
    TfrxPreviewPages pages(&f.report);
    TfrxPreviewPagesWriter fill(pages);
    fill.BeginRun();
    fill.AddSourcePage(f.page);
    fill.BeginPass();
    fill.AddPage(f.page);
    // Snapshot of each placed band as it was handed over.
    QStringList placed;
    auto place = [&](TfrxBand *band) {
        fill.AddObject(band);
        placed << band->ClassName() + " " + band->PropertiesText();
        for (TfrxComponent *c : band->AllObjects())
            if (c->Visible()) placed << c->ClassName() + " " + c->PropertiesText();
    };
    f.title->SetTop(0);
    place(f.title);
    f.data->SetTop(listing::TitleHeight);
    f.product->SetText("um\r\ndois");
    f.product->SetParentFont(true);
    f.cst->Highlight.Active = true;
    f.strip->Color = clMoneyGreen;
    f.strip->Frame.SetColor(clNone);
    place(f.data);
    f.footer->SetTop(listing::FooterTop);
    place(f.footer);
    fill.EndRun();

    TfrxReportPage *page = pages.GetPage(0);
    QStringList rebuilt;
    for (TfrxComponent *c : page->AllObjects()) rebuilt << c->ClassName() + " " + c->PropertiesText();
    EXPECT_EQ(rebuilt, placed);
}

TEST(PreparedPages, SavedAndLoadedPagesAreTheSameAlsoAfterTheFileCache) {
    QTemporaryDir temp;
    Fixture plain;
    TfrxPreviewPages reference(&plain.report);
    run(plain, reference, 6, 3);
    const QStringList expected = objectsOf(reference);
    const QString dump = reference.Dump();

    // With MaxMemSize 0 every page added swaps the earlier unloadable ones out to the file.
    Fixture cached;
    cached.report.EngineOptions.UseFileCache = true;
    cached.report.EngineOptions.MaxMemSize = 0;
    cached.report.EngineOptions.TempDir = temp.path();
    TfrxPreviewPages pages(&cached.report);
    run(cached, pages, 6, 3);
    EXPECT_EQ(QDir(temp.path()).entryList({"fr*"}, QDir::Files).size(), 1);
    EXPECT_EQ(pages.Dump(), dump);
    EXPECT_EQ(objectsOf(pages), expected);

    const QByteArray file = saved(pages);
    EXPECT_EQ(file, saved(reference));
    for (bool partial : {false, true}) {
        Fixture other;
        TfrxPreviewPages loaded(&other.report);
        load(loaded, file, partial);
        EXPECT_EQ(loaded.Count(), 6);
        EXPECT_EQ(loaded.Dump(), dump) << partial;
        EXPECT_EQ(objectsOf(loaded), expected) << partial;
        EXPECT_EQ(saved(loaded), file) << partial;
        EXPECT_EQ(loaded.PageSize(5), QSize(1285, 907));
    }
}

// Packed pages are rebuilt straight from their text, loaded ones from their nodes: both must
// give the same objects, also for what only a file brings (a node of a class this engine does
// not know, skipped with its children; a page stored whole; entities and blanks in the text).
TEST(PreparedPages, PackedPagesRebuildAsTheirNodesDo) {
    Fixture f;
    TfrxPreviewPages reference(&f.report);
    run(f, reference, 5, 3);
    QByteArray file = saved(reference);
    // Into the fourth page: an unknown class around a memo, and a memo with escaped text.
    const QByteArray fourth = "<page0";
    qsizetype at = -1;
    for (int n = 0; n < 4; ++n) at = file.indexOf(fourth, at + 1);
    ASSERT_GT(at, 0);
    const qsizetype inside = file.indexOf('>', at) + 1;
    file.insert(inside, QByteArray("<TfrxDesignerOnly  Left=\"3\" ><TfrxMemoView Text=\"perdido\"/></TfrxDesignerOnly>"
                                   "<TfrxMemoView  Left = \"5\"   Text=\"a &#38; b&#13;&#10;&#60;c&#62;\"  />"));
    // The fifth page stored whole, as a page replaced in the preview is.
    {
        Fixture g;
        TfrxPreviewPages whole(&g.report);
        load(whole, file);
        whole.ReplacePage(4, whole.GetPage(1));
        file = saved(whole);
    }

    Fixture a, b;
    TfrxPreviewPages nodes(&a.report), packed(&b.report);
    load(nodes, file, false);
    load(packed, file, true);
    const QStringList expected = objectsOf(nodes);
    EXPECT_EQ(objectsOf(packed), expected);
    EXPECT_TRUE(expected.join('\n').contains("Left=\"5\" Memo.UTF8=\"a &#38; b&#13;&#10;&#60;c&#62;\""));
    EXPECT_FALSE(expected.join('\n').contains("perdido"));
    EXPECT_EQ(packed.Dump(), nodes.Dump());
}

// A page as its objects say it: class, place in the tree, alias, stored properties, the font
// it ended up with (an inherited font is in no property text) and the absolute position.
QStringList describe(const TfrxReportPage *page) {
    QStringList out{page->PropertiesText()};
    for (TfrxComponent *c : page->AllObjects()) {
        const TfrxFont &font = c->Font();
        out << QStringLiteral("%1 %2 under %3 alias %4 from %5 at %6,%7 font %8 %9 %10 %11 |%12")
                   .arg(c->ClassName(), c->Name(), c->Parent()->Name(), c->Alias,
                        c->OriginalComponent ? c->OriginalComponent->Name() : QStringLiteral("-"))
                   .arg(c->AbsLeft())
                   .arg(c->AbsTop())
                   .arg(font.Name)
                   .arg(font.Size)
                   .arg(font.Color)
                   .arg(font.Style)
                   .arg(c->PropertiesText());
    }
    return out;
}

QImage drawn(TfrxReportPage *page) {
    QImage image(1300, 920, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (TfrxComponent *c : page->AllObjects())
        if (c->IsView()) static_cast<TfrxView *>(c)->Draw(&painter, 1, 1, 0, 0);
    return image;
}

// Placed objects are copies of one prototype per alias; reading every template text again (the
// road pages were rebuilt by before) must give the same pages: the listing's own kinds over
// several pages (loaded and packed ones), and a page of the unusual views: a rotated memo with
// its own font and shadow, a highlighted memo, a memo inheriting a font the band took only when
// placed, shapes, pictures (one from the picture cache), lines with arrows, a child band.
TEST(PreparedPages, CopiedPrototypesRebuildWhatReadingTheTemplatesDoes) {
    static int argc = 1;
    static char name[] = "preview_pages_test";
    static char *argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);

    Fixture listing;
    TfrxPreviewPages listingPages(&listing.report);
    run(listing, listingPages, 4, 5);

    Fixture f;
    TfrxFont courier;
    courier.Name = QStringLiteral("Courier New");
    courier.Size = 12;
    f.page->SetFont(courier);
    auto *rotated = Fixture::memo(f.data, "Girado", 700, 2, 40, 60, QStringLiteral("VERTICAL"));
    rotated->Rotation = 90;
    TfrxFont bold;
    bold.Style = fsBold | fsUnderline;
    bold.Color = 0x00FF0000;
    rotated->SetFont(bold);
    rotated->Frame.Typ = ftLeft | ftBottom;
    rotated->Frame.DropShadow = true;
    rotated->Frame.LeftLine.Color = 0x000000FF;
    auto *lit = Fixture::memo(f.data, "Destaque", 760, 2, 90, 20, QStringLiteral("[Page#] de [TotalPages#]"));
    lit->Highlight.Active = true;
    lit->Highlight.Color = 0x0000FF00;
    lit->AutoWidth = true;
    lit->VAlign = vaCenter;
    auto *ellipse = new TfrxShapeView(f.data);
    ellipse->SetName(QStringLiteral("Elipse"));
    ellipse->SetBounds(860, 2, 30, 16);
    ellipse->Shape = skEllipse;
    ellipse->Color = 0x0000FFFF;
    auto *rounded = new TfrxShapeView(f.data);
    rounded->SetName(QStringLiteral("Arredondado"));
    rounded->SetBounds(900, 2, 30, 16);
    rounded->Shape = skRoundRectangle;
    rounded->Curve = 3;
    auto *arrow = new TfrxLineView(f.data);
    arrow->SetName(QStringLiteral("Seta"));
    arrow->SetBounds(940, 2, 40, 16);
    arrow->Diagonal = true;
    arrow->ArrowStart = arrow->ArrowEnd = arrow->ArrowSolid = true;
    arrow->Frame.SetStyle(fsDash);
    QImage square(8, 8, QImage::Format_RGB32);
    square.fill(Qt::blue);
    auto *picture = new TfrxPictureView(f.data);
    picture->SetName(QStringLiteral("Figura"));
    picture->SetBounds(990, 2, 16, 16);
    picture->Picture = square;
    auto *cached = new TfrxPictureView(f.data);
    cached->SetName(QStringLiteral("FiguraGuardada"));
    cached->SetBounds(1010, 2, 16, 16);
    auto *child = new TfrxChild(f.page);
    child->SetName(QStringLiteral("Filha"));
    child->SetBounds(0, 300, listing::PrintableWidth, 20);
    Fixture::memo(child, "NaFilha", 0, 0, 300, 18, QStringLiteral("filha"));
    f.data->Child = child;

    TfrxPreviewPages pages(&f.report);
    TfrxPreviewPagesWriter fill(pages);
    fill.BeginRun();
    fill.AddSourcePage(f.page);
    fill.BeginPass();
    for (int p = 0; p < 3; ++p) {
        fill.AddPage(f.page);
        for (int r = 0; r < 3; ++r) {
            f.data->SetTop(r * listing::RowHeight);
            TfrxFont rowFont = courier;
            rowFont.Size = 8 + r;
            f.data->SetFont(rowFont);  // the band's own font, differing per row
            f.product->SetParentFont(true);
            f.product->SetText(QStringLiteral("ÁGUA \"%1\" & <%2>").arg(p).arg(r));
            rotated->SetText(QStringLiteral("LINHA %1\r\nDOIS").arg(r));
            rounded->Color = r == 1 ? clNone : 0x00C0C0C0;
            cached->Picture = r == 2 ? square : QImage();
            if (!cached->Picture.isNull()) fill.CachePicture(cached);
            fill.AddObject(f.data);
        }
        child->SetTop(400);
        fill.AddObject(child);
    }
    fill.EndRun();

    const QByteArray file = saved(pages);
    Fixture g;
    TfrxPreviewPages packed(&g.report);
    load(packed, file, true);

    for (TfrxPreviewPages *store : {&listingPages, &pages, &packed}) {
        for (int i = 0; i < store->Count(); ++i) {
            SCOPED_TRACE(i);
            store->ClearPageCache();
            TfrxReportPage *copied = store->GetPage(i);
            const std::unique_ptr<TfrxReportPage> read = frxBuildPreparedPageByReading(*store, i);
            ASSERT_TRUE(copied && read);
            EXPECT_EQ(describe(copied), describe(read.get()));
            EXPECT_EQ(drawn(copied), drawn(read.get()));
        }
    }
    // The unusual kinds really were on the pages compared.
    const QString all = describe(packed.GetPage(2)).join('\n');
    for (const char *what : {"Rotation=\"90\"", "Shape=\"2\"", "ArrowSolid=\"1\"", "Picture.PNG", "TfrxChild Filha",
                             "font Courier New 10"})
        EXPECT_TRUE(all.contains(QLatin1String(what))) << what;
}

TEST(PreparedPages, DamagedFileRaisesAndKeepsThePagesThere) {
    Fixture f;
    TfrxPreviewPages pages(&f.report);
    run(f, pages, 3);
    const QByteArray good = saved(pages);
    const QString before = pages.Dump();

    QByteArray wrongAlias = good;
    wrongAlias.replace("name=\"Page0.Memo1\"", "name=\"Page0.Nothing\"");
    QByteArray wrongSource = good;
    wrongSource.replace("page0", "page7");
    const struct {
        const char *what;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"truncated", good.left(good.size() / 2), "danificado"},
        {"compressed", QByteArray::fromHex("789c4b4c4a0600024d0127"), "Erro de descompressão de fluxo"},
        {"empty", QByteArray(), "Erro de descompressão de fluxo"},
        {"other root", "<?xml version=\"1.0\"?><TfrxReport/>", "preparedreport"},
        {"alias without object", wrongAlias, "Nothing"},
        {"page without source", wrongSource, "página 1"},
    };
    // Read whole or, as a file is opened, keeping pages as text while reading: the same error,
    // down to the position of a fault in the text.
    std::map<std::string, QString> messages;
    for (bool partial : {false, true})
        for (const auto &c : cases) {
            try {
                load(pages, c.bytes, partial);
                ADD_FAILURE() << c.what << ": no error";
            } catch (const Erro &e) {
                EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.message))) << c.what << ": "
                                                                                 << e.what();
                auto [known, added] = messages.emplace(c.what, e.mensagem());
                if (!added) {
                    EXPECT_EQ(e.mensagem(), known->second) << c.what;
                }
            }
            EXPECT_EQ(pages.Count(), 3) << c.what;
            EXPECT_EQ(pages.Dump(), before) << c.what;
        }
}

// The saved file with the first value of `attribute` after the n-th start of `part` replaced.
QByteArray withValue(QByteArray bytes, const char *part, int n, const char *attribute, const char *value) {
    const QByteArray key = QByteArray(" ") + attribute + "=\"";
    qsizetype from = -1;
    for (int k = 0; k < n; ++k) from = bytes.indexOf(QByteArray("<") + part, from + 1);
    const qsizetype at = from < 0 ? -1 : bytes.indexOf(key, from);
    if (at < 0) {
        ADD_FAILURE() << "no " << attribute << " in " << part;
        return bytes;
    }
    const qsizetype start = at + key.size();
    return bytes.replace(start, bytes.indexOf('"', start) - start, value);
}

// Numbers are checked when the file is loaded, not when a page is drawn: a value no paper holds
// would reach device pixels, PDF numbers and allocations. The refusal names the value, the
// attribute, the object and the page; texts that read like numbers are left alone.
TEST(PreparedPages, NumbersNoPaperHoldsAreRefusedWhenLoaded) {
    Fixture f;
    TfrxPreviewPages pages(&f.report);
    run(f, pages, 3);
    const QByteArray good = saved(pages);
    const struct {
        const char *part;
        int n;
        const char *attribute, *value;
        const char *message;  // empty: loads
    } cases[] = {
        {"previewpages", 1, "t", "nan", "o valor \"nan\" de \"t\" em \"b"},
        {"previewpages", 1, "t", "-inf", "de \"t\""},
        {"previewpages", 1, "t", "1e308", "não é um número entre -100.000 e 100.000"},
        {"previewpages", 1, "t", "1e400", "\"1e400\""},
        {"previewpages", 1, "t", "100000,5", "\"100000,5\""},
        // Longer than the readers' short path: read by the general one, checked all the same.
        {"previewpages", 1, "t", "4066666666666666666666666666666666666666666666666666666666666666666666666", "de \"t\""},
        {"previewpages", 1, "t", "&#10;1e9", "de \"t\""},
        {"page0", 2, "t", "1E+9", "na página 2"},
        {"sourcepages", 1, "PaperHeight", "1e9",
         "de \"PaperHeight\" em \"TfrxReportPage\" nas páginas de origem não é um número entre -25.000 e 25.000"},
        {"sourcepages", 1, "Font.Size", "$7FFFFFFF", "de \"Font.Size\""},
        {"previewpages", 1, "t", "100000", ""},
        {"previewpages", 1, "t", " -99999.5 ", ""},
        {"previewpages", 1, "u", "nan", ""},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = withValue(good, c.part, c.n, c.attribute, c.value);
        SCOPED_TRACE(std::string(c.part) + " " + c.attribute + "=" + c.value);
        TfrxPreviewPages loaded(&f.report);
        run(f, loaded, 3);
        const QString before = loaded.Dump();
        if (!*c.message) {
            load(loaded, bytes);
            EXPECT_NE(loaded.Dump(), before);
            continue;
        }
        try {
            load(loaded, bytes);
            ADD_FAILURE() << "no error";
        } catch (const Erro &e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.message))) << e.what();
            EXPECT_TRUE(e.mensagem().startsWith(QString::fromUtf8("O arquivo de relatório preparado está danificado")))
                << e.what();
        }
        EXPECT_EQ(loaded.Dump(), before);
    }
}

TEST(PreparedPages, SaveToFileReplacesOnlyWithAWholeFile) {
    QTemporaryDir temp;
    const QString name = temp.filePath("listagem.fp3");
    Fixture f;
    TfrxPreviewPages pages(&f.report);
    run(f, pages, 2);
    pages.SaveToFile(name);
    TfrxPreviewPages loaded(nullptr);
    EXPECT_TRUE(loaded.LoadFromFile(name));
    EXPECT_EQ(loaded.Dump(), pages.Dump());
    EXPECT_FALSE(loaded.LoadFromFile(temp.filePath("nada.fp3")));
    EXPECT_THROW(loaded.LoadFromFile(temp.filePath("nada.fp3"), true), Erro);
    EXPECT_THROW(pages.SaveToFile(temp.filePath("sem/pasta/x.fp3")), Erro);
    // A name near the system's 255-byte limit: a temporary name made by lengthening it would not fit.
    const QString longo = temp.filePath(QString(251, u'r') + ".fp3");
    pages.SaveToFile(longo);
    EXPECT_TRUE(loaded.LoadFromFile(longo));
    EXPECT_EQ(loaded.Dump(), pages.Dump());
}

TEST(PreparedPages, PageCacheAnswersUntilThePageIsDroppedButNeverWhileRunning) {
    Fixture f;
    TfrxPreviewPages pages(&f.report);
    run(f, pages, 4);
    pages.PagesInCache = 2;
    auto firstMemo = [&](int index) {
        return dynamic_cast<TfrxMemoView *>(pages.GetPage(index)->FindObject("frxDBListagemPRODUTO"));
    };
    firstMemo(0)->SetText("changed in the cache");
    EXPECT_EQ(firstMemo(0)->Memo.value(0), "changed in the cache");
    pages.GetPage(1);
    pages.GetPage(2);  // page 0 falls out of a cache of two
    EXPECT_EQ(firstMemo(0)->Memo.value(0), "PRODUTO 1-1");
    EXPECT_EQ(pages.GetPage(4), nullptr);
    EXPECT_EQ(pages.GetPage(-1), nullptr);
    EXPECT_EQ(pages.PageSize(4), QSize(0, 0));
    EXPECT_EQ(pages.PageSize(0), QSize(1285, 907));

    // While the engine fills a page, every GetPage shows its newest state.
    Fixture g;
    TfrxPreviewPages filling(&g.report);
    TfrxPreviewPagesWriter fillOther(filling);
    fillOther.BeginRun();
    fillOther.AddSourcePage(g.page);
    fillOther.BeginPass();
    fillOther.AddPage(g.page);
    g.title->SetTop(0);
    fillOther.AddObject(g.title);
    EXPECT_EQ(filling.GetPage(0)->Objects().size(), 1u);
    g.data->SetTop(listing::TitleHeight);
    fillOther.AddObject(g.data);
    EXPECT_EQ(filling.GetPage(0)->Objects().size(), 2u);
    fillOther.EndRun();
}

TEST(PreparedPages, QuestionsOfTheBandEngine) {
    Fixture f;
    TfrxPreviewPages pages(&f.report);
    TfrxPreviewPagesWriter fill(pages);
    fill.BeginRun();
    fill.AddSourcePage(f.page);
    fill.BeginPass();
    fill.AddPage(f.page);
    EXPECT_EQ(fill.CurrentPosition(), 0);
    EXPECT_EQ(fill.LastBandBottom(0), 0);
    EXPECT_FALSE(fill.BandExists(f.footer));
    f.title->SetTop(0);
    fill.AddObject(f.title);
    f.data->SetTop(listing::TitleHeight);
    fill.AddObject(f.data);
    f.footer->SetTop(listing::FooterTop);
    fill.AddObject(f.footer);
    EXPECT_EQ(fill.CurrentPosition(), 3);
    EXPECT_TRUE(fill.BandExists(f.footer));
    EXPECT_TRUE(fill.BandExists(f.data));
    // The page footer does not count for the bottom of the bands.
    EXPECT_NEAR(fill.LastBandBottom(0), listing::TitleHeight + listing::RowHeight, 1e-9);
    // With X only bands at that Left count, but the title always does.
    EXPECT_NEAR(fill.LastBandBottom(300), listing::TitleHeight, 1e-9);

    // A keep moves the cut bands to the next page, starting at the given position.
    const int at = 1;
    EXPECT_EQ(fill.CutObjects(at), 3);
    EXPECT_EQ(fill.CurrentPosition(), 1);
    fill.AddPage(f.page);
    fill.PasteObjects(0, 20);
    EXPECT_EQ(fill.CurrentPosition(), 2);
    EXPECT_NEAR(fill.LastBandBottom(0), 20 + listing::RowHeight, 1e-9);
    EXPECT_TRUE(fill.BandExists(f.footer));

    // Anchors: the last of a name wins, letter case ignored; an unknown name gives page 1.
    fill.SetCurPage(0);
    fill.AddAnchor("Regra", 10.4);
    fill.SetCurPage(1);
    fill.AddAnchor("regra", 30.6);
    EXPECT_EQ(pages.GetAnchorPage("REGRA"), 2);
    EXPECT_EQ(pages.GetAnchorPage("outra"), 1);
    EXPECT_EQ(fill.AnchorCount(), 1);
    fill.ShiftAnchors(0, 5);
    int page = -1, top = -1;
    ASSERT_TRUE(pages.FindAnchor("regra", page, top));
    EXPECT_EQ(page, 2);
    EXPECT_EQ(top, 5);

    // Outline entries nest under the current one until its level is left.
    fill.OutlineAdd("A", 0);
    fill.OutlineAdd("A.1", 12);
    fill.OutlineLevelUp();
    fill.OutlineAdd("A.2", 24);
    fill.OutlineLevelRoot();
    fill.OutlineAdd("B", 36);
    EXPECT_EQ(fill.OutlineCount(), 4);
    fill.OutlineShiftItems(2, 0);
    const std::vector<TfrxOutlineEntry> outline = pages.OutlineEntries();
    ASSERT_EQ(outline.size(), 2u);
    ASSERT_EQ(outline[0].Children.size(), 2u);
    EXPECT_EQ(outline[0].Children[1].Text, "A.2");
    EXPECT_EQ(outline[0].Children[1].Page, 2);
    EXPECT_EQ(outline[0].Children[1].Top, 0);
    EXPECT_EQ(outline[1].Top, 12);
    EXPECT_EQ(outline[0].Children[0].Page, 1);
    fill.EndRun();
}

TEST(PreparedPages, DoublePassKeepsTheFirstPassNumbersAndDropsItsPages) {
    Fixture f;
    f.report.EngineOptions.DoublePass = true;
    struct Engine : TfrxCustomEngine {} engine;
    f.report.Engine = &engine;
    TfrxPreviewPages pages(&f.report);
    TfrxPreviewPagesWriter fill(pages);
    fill.BeginRun();
    fill.AddSourcePage(f.page);
    engine.FinalPass = false;
    fill.BeginPass();
    for (int p = 0; p < 3; ++p) placePage(f, pages, p, 1);
    // First pass: only the common attributes, so no memo text is stored.
    EXPECT_FALSE(pages.Dump().contains(" u=\""));
    engine.TotalPages = pages.Count();
    fill.SetCurPage(pages.Count() - 1);
    fill.DropFirstPass();
    EXPECT_EQ(pages.Count(), 0);
    EXPECT_EQ(pages.CurPage(), -1);
    engine.FinalPass = true;
    for (int p = 0; p < 3; ++p) placePage(f, pages, p, 1);
    EXPECT_EQ(pages.LogicalPageNumber(), 3);
    EXPECT_EQ(pages.LogicalTotalPages(), 3);
    fill.EndRun();
    f.report.Engine = nullptr;
    EXPECT_TRUE(pages.Dump().contains("u=\"3/[TotalPages#]\""));
}

TEST(PreparedPages, DrawPagePutsTheViewsInsideMarginsAndKeepsTheMarker) {
    // Text is drawn with glyphs of the font files, which needs the application's font system.
    static int argc = 1;
    static char name[] = "preview_pages_test";
    static char *argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);  // lives for the whole run
    Fixture f;
    TfrxPreviewPages pages(&f.report);
    TfrxPreviewPagesWriter fill(pages);
    fill.BeginRun();
    fill.AddSourcePage(f.page);
    fill.BeginPass();
    fill.AddPage(f.page);
    f.data->SetTop(100);
    f.strip->Color = 0x000000FF;  // red
    f.strip->Frame.SetColor(clNone);
    fill.AddObject(f.data);
    f.footer->SetTop(listing::FooterTop);
    f.pageNo->SetText("1/[TotalPages#]");
    fill.AddObject(f.footer);
    fill.EndRun();

    // Scale 0.5 with an offset of 10: the strip's corner is at 10 + (10 mm + 0) * 0.5 on X and
    // 10 + (10 mm + 100) * 0.5 on Y; outside the paper nothing is drawn.
    QImage image(700, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        pages.DrawPage(0, &painter, 0.5, 0.5, 10, 10);
    }
    const double x0 = 10 + 10 * fr01cm * 0.5, y0 = 10 + (10 * fr01cm + 100) * 0.5;
    EXPECT_EQ(image.pixelColor(int(x0 + 20), int(y0 + 2)), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(int(x0 - 3), int(y0 + 2)), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(int(x0 + 20), int(y0 - 3)), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    auto *marker = dynamic_cast<TfrxMemoView *>(pages.GetPage(0)->FindObject("Memo18"));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Memo.value(0), "1/[TotalPages#]");
}

// Everything of a cached page that drawing could be tempted to change: the margins and every
// object's bounds, text and stored properties.
QStringList snapshot(TfrxReportPage *page) {
    QStringList out{QStringLiteral("margins %1 %2").arg(page->LeftMargin).arg(page->RightMargin)};
    for (TfrxComponent *c : page->AllObjects()) {
        QString line = QStringLiteral("%1 %2,%3 %4x%5 %6")
                           .arg(c->Name())
                           .arg(c->Left())
                           .arg(c->Top())
                           .arg(c->Width())
                           .arg(c->Height())
                           .arg(c->PropertiesText());
        if (auto *memo = dynamic_cast<TfrxCustomMemoView *>(c))
            line += QStringLiteral(" memo=%1 font=%2").arg(memo->Memo.join('|'), memo->Font().Name);
        out << line;
    }
    return out;
}

// The second page of a report with mirrored margins, a right-aligned AutoWidth memo holding the
// page-count marker and an active highlight, and a straight rule: drawing it at two scales, as a
// preview and a print job would, leaves the cached page exactly as it was, and the drawing
// itself shows the mirrored margin, the highlight colour and the count.
TEST(PreparedPages, DrawingResolvesMarginsMarkersHighlightAndAutoWidthWithoutChangingThePage) {
    static int argc = 1;
    static char name[] = "preview_pages_test";
    static char *argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    Fixture f;
    f.page->MirrorMargins = true;
    f.page->LeftMargin = 10;
    f.page->RightMargin = 30;
    f.pageNo->SetLeft(900);
    f.pageNo->AutoWidth = true;
    f.pageNo->HAlign = haRight;
    f.pageNo->Highlight.Active = true;
    f.pageNo->Highlight.Color = 0x0000FF00;  // green
    TfrxFont big;
    big.Size = 14;
    f.pageNo->Highlight.Font = big;
    TfrxPreviewPages pages(&f.report);
    TfrxPreviewPagesWriter fill(pages);
    fill.BeginRun();
    fill.AddSourcePage(f.page);
    fill.BeginPass();
    for (int i = 0; i < 2; ++i) {
        fill.AddPage(f.page);
        f.data->SetTop(100);
        f.strip->Color = 0x000000FF;  // red
        f.strip->Frame.SetColor(clNone);
        fill.AddObject(f.data);
        f.footer->SetTop(700);
        f.pageNo->SetText(QStringLiteral("%1/[TotalPages#]").arg(i + 1));
        fill.AddObject(f.footer);
    }
    fill.EndRun();

    TfrxReportPage *page = pages.GetPage(1);
    const QStringList before = snapshot(page);
    QImage image(1300, 920, QImage::Format_RGB32);
    for (double scale : {1.0, 0.5, 1.0}) {
        SCOPED_TRACE(scale);
        image.fill(Qt::white);
        QPainter painter(&image);
        pages.DrawPage(1, &painter, scale, scale, 0, 0);
        painter.end();
        EXPECT_EQ(pages.GetPage(1), page) << "still the cached page";
        EXPECT_EQ(snapshot(page), before);
    }
    EXPECT_TRUE(TfrxDrawText::Global().WrappedText().contains("2/2"))
        << TfrxDrawText::Global().WrappedText().join('|').toStdString();

    // The even page takes the right margin on its left: the strip starts 30 mm in.
    const int stripY = nint(10 * fr01cm + 100 + 5);
    EXPECT_EQ(image.pixelColor(nint(30 * fr01cm) + 3, stripY), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(nint(30 * fr01cm) - 3, stripY), QColor(Qt::white));
    // The memo took the width of "2/2" in the highlight's font, its right edge kept, and is
    // filled with the highlight colour there only.
    const double right = 30 * fr01cm + f.pageNo->AbsLeft() + f.pageNo->Width();
    const int memoY = nint(10 * fr01cm + 700 + 1);
    EXPECT_EQ(image.pixelColor(nint(right) - 2, memoY), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(nint(right - f.pageNo->Width()) + 2, memoY), QColor(Qt::white));
}

TEST(FileCache, RecordsComeBackByOffsetAndBadOffsetsRaise) {
    QTemporaryDir dir;
    QString name;
    {
        TfrxFileCache cache(dir.path());
        EXPECT_FALSE(cache.HasFile());
        const qint64 a = cache.Write("<page0><b1 t=\"1\"/></page0>");
        const qint64 b = cache.Write(QByteArray());
        const QByteArray accented = QString::fromUtf8("<m1 u=\"SAÍDA\"/>").toUtf8();
        const qint64 c = cache.Write(accented);
        name = cache.FileName();
        EXPECT_TRUE(QFileInfo(name).fileName().startsWith("fr"));
        EXPECT_EQ(QFileInfo(name).absolutePath(), QDir(dir.path()).absolutePath());
        EXPECT_EQ(cache.Read(c), accented);
        EXPECT_EQ(cache.Read(a), "<page0><b1 t=\"1\"/></page0>");
        EXPECT_EQ(cache.Read(b), QByteArray());
        for (qint64 bad : {a + 1, cache.Size(), qint64(-4)}) EXPECT_THROW(cache.Read(bad), Erro) << bad;
        cache.Reset();
        EXPECT_FALSE(QFileInfo::exists(name));
        cache.Write("x");
        name = cache.FileName();
        EXPECT_TRUE(QFileInfo::exists(name));
    }
    EXPECT_FALSE(QFileInfo::exists(name));
    TfrxFileCache nowhere("/proc/no-such-folder");
    EXPECT_THROW(nowhere.Write("x"), Erro);
    EXPECT_FALSE(nowhere.HasFile());
}

}  // namespace
