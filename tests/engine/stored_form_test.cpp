// The node tree (escaping, attributes by name, text form) and the stored form of component
// trees: save then load gives the same report, and template text plus difference text rebuild
// a placed object.
#include "engine/bands.h"
#include "engine/datasets.h"
#include "engine/pages.h"
#include "engine/report.h"
#include "engine/stored_values.h"
#include "engine/views.h"
#include "engine/xml_tree.h"
#include "platform/erro/Erro.h"

#include <QBuffer>
#include <QFile>
#include <QMap>
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "listing_geometry.h"

namespace {

// Each pair is an input and the text frxStrToXML must give for it. The quote, both angle brackets,
// CR, LF and the ampersand become decimal character references, while plain and non-ASCII letters
// pass through unchanged. An entity-looking text like "&quot;" has its ampersand escaped, so it
// later decodes to itself.
TEST(XmlEscaping, ValuesWriteOnlyUnambiguousCharacters) {
    const struct { const char *in, *out; } cases[] = {
        {"plain", "plain"},
        {"a\"b", "a&#34;b"},
        {"<x>", "&#60;x&#62;"},
        {"l1\r\nl2", "l1&#13;&#10;l2"},
        {"R&D", "R&#38;D"},
        {"&quot;", "&#38;quot;"},
        {"Ação", "Ação"},
    };
    for (const auto &c : cases) EXPECT_EQ(frxStrToXML(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Decoding accepts decimal references and the four names quot, amp, lt and gt. Any other ampersand
// sequence stays as literal text: an unknown name, an empty or non-digit reference, or a lone
// trailing ampersand. "&#233;" shows that references above ASCII decode to the full character.
TEST(XmlEscaping, UnescapingDecodesNumericAndNamedEntitiesOnly) {
    const struct { const char *in, *out; } cases[] = {
        {"&#34;&#60;&#62;&#13;&#10;", "\"<>\r\n"},
        {"&quot;&amp;&lt;&gt;", "\"&<>"},
        {"R&D &x; &#; &#12a;", "R&D &x; &#; &#12a;"},
        {"&#233;", "é"},
        {"fim &", "fim &"},
    };
    for (const auto &c : cases) EXPECT_EQ(frxXMLToStr(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Escaping followed by unescaping must return every input, including the empty string, a lone
// ampersand and "&#". As the first test shows, escaping rewrites each ampersand as "&#38;", so no
// input can be mistaken for an entity on the way back.
TEST(XmlEscaping, EveryTextSurvivesTheRoundTrip) {
    // Short texts that look like entities used to come back as other texts.
    for (const char *s : {"&quot;", "&amp;", "a&#65;", "&lt;b&gt;", "x\"&\"y", "", "&", "&#"})
        EXPECT_EQ(frxXMLToStr(frxStrToXML(QString::fromUtf8(s))), QString::fromUtf8(s)) << s;
}

// Text keeps attributes in insertion order, each preceded by a blank, with values escaped. Prop
// matches names without regard to case and unescapes the value. SetProp on an existing name, even
// spelt in another case, rewrites the value where it stands and keeps the first spelling "l". A
// missing name reads as empty, and DeleteProp removes the attribute together with its leading
// blank.
TEST(XmlItem, AttributesAreFoundWithoutRegardToCaseAndReplacedInPlace) {
    TfrxXMLItem item;
    item.SetProp("Name", "Memo1");
    item.SetProp("u", "a \"b\"");
    item.SetProp("l", "10");
    EXPECT_EQ(item.Text, " Name=\"Memo1\" u=\"a &#34;b&#34;\" l=\"10\"");
    EXPECT_EQ(item.Prop("NAME"), "Memo1");
    EXPECT_EQ(item.Prop("U"), "a \"b\"");
    item.SetProp("L", "20");
    EXPECT_EQ(item.Prop("l"), "20");
    EXPECT_EQ(item.Text, " Name=\"Memo1\" u=\"a &#34;b&#34;\" l=\"20\"");
    EXPECT_FALSE(item.PropExists("t"));
    EXPECT_EQ(item.Prop("t"), "");
    item.DeleteProp("u");
    EXPECT_EQ(item.Text, " Name=\"Memo1\" l=\"20\"");
}

// The value " t=" is held escaped inside quotes. A lookup for t must therefore match only real
// attribute names, not a "t=" that appears inside another attribute's value.
TEST(XmlItem, AValueEndingLikeAnAttributeIsNotTakenForOne) {
    TfrxXMLItem item;
    item.SetProp("a", " t=");
    item.SetProp("t", "5");
    EXPECT_EQ(item.Prop("t"), "5");
    EXPECT_EQ(item.Prop("a"), " t=");
}

// FindItem compares names without regard to case and adds a child only when none matches. The
// second call in other case therefore returns the same pointer and Count stays 1. Find only
// searches, and gives -1 when nothing matches.
TEST(XmlItem, FindItemCreatesAChildOnFirstUse) {
    TfrxXMLItem root("preparedreport");
    TfrxXMLItem *pages = root.FindItem("previewpages");
    EXPECT_EQ(root.Count(), 1);
    EXPECT_EQ(root.FindItem("PreviewPages"), pages);
    EXPECT_EQ(root.Count(), 1);
    EXPECT_EQ(pages->Parent(), &root);
    EXPECT_EQ(root.Find("nada"), -1);
}

TEST(XmlDocument, TextFormWithIndentationUnloadableNodesAndBackAgain) {
    TfrxXMLDocument doc;
    // With AutoIndent, each nesting level adds two spaces, every line ends in CR LF, and a
    // childless item is written self-closed.
    doc.AutoIndent = true;
    TfrxXMLItem *root = doc.Root();
    root->Name = "preparedreport";
    TfrxXMLItem *pages = root->Add("previewpages");
    pages->Add("page0");
    TfrxXMLItem *p1 = pages->Add("page0");
    // An Unloadable item is written with the attribute ld="0". Reading it back sets Unloadable
    // again and keeps ld out of Text, as checked below.
    p1->Unloadable = true;
    TfrxXMLItem *m = p1->Add("m1");
    m->SetProp("u", "1/[TotalPages#]");
    const QByteArray text = doc.SaveToBytes();
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              "<preparedreport>\r\n"
              "  <previewpages>\r\n"
              "    <page0/>\r\n"
              "    <page0 ld=\"0\">\r\n"
              "      <m1 u=\"1/[TotalPages#]\"/>\r\n"
              "    </page0>\r\n"
              "  </previewpages>\r\n"
              "</preparedreport>\r\n");
    TfrxXMLDocument back;
    back.LoadFromBytes(text);
    EXPECT_EQ(back.Root()->Name, "preparedreport");
    const TfrxXMLItem *bp = back.Root()->Items(0);
    ASSERT_EQ(bp->Count(), 2);
    EXPECT_FALSE(bp->Items(0)->Unloadable);
    EXPECT_TRUE(bp->Items(1)->Unloadable);
    EXPECT_EQ(bp->Items(1)->Text, "");
    EXPECT_EQ(bp->Items(1)->Items(0)->Prop("u"), "1/[TotalPages#]");
    // Saving the reloaded tree must reproduce the same bytes, so the flag, the nesting and the
    // attribute escaping all survive a full cycle.
    back.AutoIndent = true;
    EXPECT_EQ(back.SaveToBytes(), text);
}

TEST(XmlDocument, DamagedTextIsRefusedWithAMessage) {
    // Empty input, an unclosed or mismatched element, an unterminated attribute value, two roots
    // and bare text must each make LoadFromBytes throw Erro.
    for (const char *bad : {"", "<a>", "<a></b>", "<a x=\"1></a>", "<a/><b/>", "texto", "<a><b></a>"}) {
        TfrxXMLDocument doc;
        EXPECT_THROW(doc.LoadFromBytes(bad), Erro) << bad;
    }
}

// Pages kept as text are walked, not made into nodes: the walk must refuse exactly what making
// the nodes refuses, with the same message, and show every element the nodes would hold.
TEST(XmlDocument, WalkedChildrenAreReadAsStrictlyAsMadeOnes) {
    // The first two texts are well formed. They include text content, a comment, blanks before
    // closing brackets and a sibling after the pages, and each holds exactly three elements below
    // its pages. The rest are broken inside a page in different ways, so both readers must fail
    // with one message.
    const char *cases[] = {
        "<r><pp><p ld=\"0\" a=\"1\"><m x=\"1\"/><m y=\"2\"><n z=\"&#34;\"/></m>texto</p><p ld=\"0\"/></pp></r>",
        "<r><pp><p ld=\"0\"><m x=\"1\"><!-- nota --></m ><n/><o a=\"2\"  /></p></pp><q/></r>",
        "<r><pp><p ld=\"0\"><m x=\"1></m></p></pp></r>",
        "<r><pp><p ld=\"0\"><m></n></p></pp></r>",
        "<r><pp><p ld=\"0\"><m><n/></p></pp></r>",
        "<r><pp><p ld=\"0\"><m/>",
        "<r><pp><p ld=\"0\"><></p></pp></r>",
    };
    for (const char *text : cases) {
        // The made road: each element of a page, in document order, from the nodes.
        QStringList made, walked;
        QString madeError, walkedError;
        // Lists each element as name, bar, attribute text, depth first in document order: the same
        // order in which the walk reports elements.
        std::function<void(const TfrxXMLItem &)> list = [&](const TfrxXMLItem &item) {
            made << item.Name + u'|' + item.Text;
            for (int k = 0; k < item.Count(); ++k) list(*item.Items(k));
        };
        // make never walks, so its read callback gets pages whose children were built as nodes.
        // walk treats every Unloadable page as walk-only and reports each child element through
        // visit as its raw name and attribute text.
        TfrxXMLDocument::HeldChildren make;
        make.walkOnly = [](const TfrxXMLItem &) { return false; };
        make.read = [&](TfrxXMLItem &page, QStringView) {
            for (int k = 0; k < page.Count(); ++k) list(*page.Items(k));
        };
        TfrxXMLDocument::HeldChildren walk;
        walk.walkOnly = [](const TfrxXMLItem &page) { return page.Unloadable; };
        walk.visit = [&](QStringView name, QStringView attributes) {
            walked << name.toString() + u'|' + attributes.toString();
        };
        TfrxXMLDocument a, b;
        // Each error is caught into a string, so the outcomes of the two readers can be compared
        // even when only one of them throws.
        try {
            // The second argument names the element whose children get the held treatment; in the
            // texts that element is spelt pp.
            a.LoadFromBytes(text, QStringLiteral("PP"), make);
        } catch (const Erro &e) {
            madeError = e.mensagem();
        }
        try {
            b.LoadFromBytes(text, QStringLiteral("PP"), walk);
        } catch (const Erro &e) {
            walkedError = e.mensagem();
        }
        // An empty madeError together with equal messages means both readers succeeded; otherwise
        // both must have failed alike.
        EXPECT_EQ(walkedError, madeError) << text;
        if (madeError.isEmpty()) {
            EXPECT_EQ(walked, made) << text;
            EXPECT_EQ(made.size(), 3) << text;
            // The page node itself is made either way, without its children when walked.
            const TfrxXMLItem *page = b.Root()->Items(0)->Items(0);
            EXPECT_TRUE(page->Unloadable) << text;
            EXPECT_EQ(page->Count(), 0) << text;
            // The page's own attribute text must match on both roads, so walking loses nothing but
            // the child nodes.
            EXPECT_EQ(a.Root()->Items(0)->Items(0)->Text, page->Text) << text;
        }
    }
}

// A small template in the shape of the program's report.
struct Fixture {
    // Declared before report, so it is destroyed after it. The report's dataset list refers to
    // this object by address, which the reload test checks.
    TfrxDBDataset listagem;
    TfrxReport report;
    Fixture() {
        listagem.SetName("frxDBListagem");
        report.SetName("frxListagem");
        report.DataSets.Add(&listagem);
        // A variable given only a name, with a leading blank. After reload its value must come
        // back null.
        report.Variables.Add(QString::fromUtf8(" Cabeçalho"));
        report.Variables.Add("FILIAL", QString::fromUtf8("'Loja D''Ávila'"));
        // An integer value, whose type must still be Int after reload.
        report.Variables.Add("Numero", 42);
        report.ReportOptions.CreateDate = 44022.3986673843;
        report.PreviewOptions.Zoom = 1;
        auto *data = new TfrxDataPage(&report);
        data->SetName("Data");
        auto *page = new TfrxReportPage(&report);
        page->SetName("Page1");
        page->SetOrientation(poLandscape);
        page->SetPaperWidth(340);
        page->SetPaperHeight(240);
        page->SetPaperSize(256);
        page->Frame().SetStyle(fsDouble);
        auto *title = new TfrxReportTitle(page);
        title->SetName("ReportTitle1");
        title->SetBounds(0, listing::TitleTop, listing::PrintableWidth, listing::TitleHeight);
        TfrxFont big;
        big.Size = 14;
        title->SetFont(big);
        auto *m1 = new TfrxMemoView(title);
        m1->SetName("Memo1");
        m1->SetBounds(0, 0.77953, listing::PrintableWidth, listing::LineHeight);
        TfrxFont bold;
        bold.Style = fsBold;
        m1->SetFont(bold);  // the default font, but its own: must not take the band's on reload
        m1->HAlign = haCenter;
        m1->SetText(QString::fromUtf8("RELATÓRIO DE INCONSISTÊNCIAS TRIBUTÁRIAS"));
        auto *filial = new TfrxMemoView(title);
        filial->SetName("FILIAL");
        // The CR LF splits this text into two Memo lines on reload. The literal "&quot;" and "<b>"
        // must come back as written, not decoded.
        filial->SetText("[FILIAL]\r\nsegunda &quot; linha <b>");
        auto *group = new TfrxGroupHeader(page);
        group->SetName("GroupHeader1");
        group->Condition = "frxDBListagem.\"DESC_ERRO\"";
        auto *shape = new TfrxShapeView(group);
        shape->SetName("CorFundo");
        shape->Color = clGradientActiveCaption;
        auto *linha = new TfrxMemoView(group);
        linha->SetName("Linha");
        linha->Frame.Typ = ftTop;
        linha->Frame.SetStyle(fsDot);
        // SetColor reaches every side, as the reload test reads it from LeftLine. The bottom side
        // is then set back to black, so the stored form must keep one side different from the
        // others.
        linha->Frame.SetColor(0x0000FF);
        linha->Frame.BottomLine.Color = clBlack;  // one side back at the default value
        auto *master = new TfrxMasterData(page);
        master->SetName("MasterData1");
        master->SetDataSet(&listagem);
        auto *child = new TfrxChild(page);
        child->SetName("Child1");
        // A reference to another band, which after reload must point at the reloaded Child1.
        master->Child = child;
        auto *cst = new TfrxMemoView(master);
        cst->SetName("frxDBListagemCST");
        cst->SetDataSet(&listagem);
        cst->DataField = "CST";
        cst->DisplayFormat.Kind = fkNumeric;
        cst->DisplayFormat.FormatStr = "%2.2f";
        auto *line = new TfrxLineView(master);
        line->SetName("Line6");
        line->SetBounds(listing::Rule.left, listing::Rule.top, listing::Rule.width, listing::Rule.height);
        auto *loose = new TfrxLineView(page);
        loose->SetName("Line29");
        // A zero-width line placed directly on the page rather than in a band; after reload its
        // parent must be the page.
        loose->SetBounds(0, 308.92146, 0, 52.91342);
    }
};

// Writes the stored form into an in-memory buffer, so tests can compare bytes directly.
QByteArray Save(const TfrxComponent &c) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    c.SaveToStream(&b);
    return bytes;
}

// Reads bytes into an existing component. The tests below expect failures to surface as Erro
// exceptions.
void Load(TfrxComponent &c, const QByteArray &bytes) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    c.LoadFromStream(&b);
}

// A byte-identical second save shows that loading loses, adds and reorders nothing.
TEST(StoredForm, SaveLoadSaveGivesTheSameText) {
    Fixture f;
    const QByteArray first = Save(f.report);
    TfrxReport copy;
    Load(copy, first);
    EXPECT_EQ(Save(copy), first);
}

TEST(StoredForm, ReloadedReportHasTheValuesOfTheOriginal) {
    Fixture f;
    TfrxReport copy;
    Load(copy, Save(f.report));
    EXPECT_EQ(copy.Name(), "frxListagem");
    EXPECT_EQ(copy.ReportOptions, f.report.ReportOptions);
    EXPECT_EQ(copy.Variables, f.report.Variables);
    // The lookup by "numero" finds "Numero", and the value keeps its integer type.
    EXPECT_EQ(copy.Variables.Get("numero").typeId(), QMetaType::Int);
    EXPECT_TRUE(copy.Variables.Items(0).Value.isNull());
    ASSERT_EQ(copy.DataSets.Count(), 1);
    // The dataset entry must resolve to the fixture's own object, not to a copy.
    EXPECT_EQ(copy.DataSets.Items(0).DataSet, &f.listagem);

    auto *page = dynamic_cast<TfrxReportPage *>(copy.FindObject("Page1"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Orientation(), poLandscape);
    EXPECT_DOUBLE_EQ(page->PaperWidth(), 340);
    EXPECT_DOUBLE_EQ(page->PaperHeight(), 240);
    EXPECT_EQ(page->PaperSize(), 256);
    EXPECT_EQ(page->Frame().Style(), fsDouble);
    // A frame style was set but no sides were, so Typ stays 0.
    EXPECT_EQ(page->Frame().Typ, 0);

    auto *m1 = dynamic_cast<TfrxMemoView *>(copy.FindObject("Memo1"));
    ASSERT_TRUE(m1);
    // Memo1 set its own font, though equal to the default. It must keep size 10 while its band has
    // 14.
    EXPECT_FALSE(m1->ParentFont());
    EXPECT_EQ(m1->Font().Size, 10);
    EXPECT_EQ(m1->Font().Style, fsBold);
    EXPECT_EQ(m1->HAlign, haCenter);
    EXPECT_EQ(m1->Parent()->Font().Size, 14);
    auto *filial = dynamic_cast<TfrxMemoView *>(copy.FindObject("FILIAL"));
    EXPECT_EQ(filial->Memo, (QStringList{"[FILIAL]", "segunda &quot; linha <b>"}));
    // FILIAL never set a font, so it takes the band's size 14.
    EXPECT_EQ(filial->Font().Size, 14) << "inherits the band's font";

    auto *linha = dynamic_cast<TfrxMemoView *>(copy.FindObject("Linha"));
    EXPECT_EQ(linha->Frame.LeftLine.Color, 0x0000FFu);
    EXPECT_EQ(linha->Frame.BottomLine.Color, clBlack);
    EXPECT_EQ(linha->Frame.TopLine.Style, fsDot);
    EXPECT_EQ(dynamic_cast<TfrxShapeView *>(copy.FindObject("CorFundo"))->Color, clGradientActiveCaption);

    auto *master = dynamic_cast<TfrxMasterData *>(copy.FindObject("MasterData1"));
    EXPECT_EQ(master->DataSet(), &f.listagem);
    EXPECT_EQ(master->Child, copy.FindObject("Child1"));
    auto *cst = dynamic_cast<TfrxMemoView *>(copy.FindObject("frxDBListagemCST"));
    EXPECT_EQ(cst->DataSet(), &f.listagem);
    EXPECT_EQ(cst->DataField, "CST");
    EXPECT_EQ(cst->DisplayFormat.Kind, fkNumeric);
    EXPECT_EQ(dynamic_cast<TfrxGroupHeader *>(copy.FindObject("GroupHeader1"))->Condition, "frxDBListagem.\"DESC_ERRO\"");
    EXPECT_DOUBLE_EQ(copy.FindObject("Line6")->Height(), 45.35436);
    EXPECT_EQ(copy.FindObject("Line29")->Parent(), page);
}

TEST(StoredForm, ObjectsKeepTheirStoredOrder) {
    Fixture f;
    TfrxReport copy;
    Load(copy, Save(f.report));
    auto names = [](const TfrxComponent &r) {
        QStringList n;
        // Class name and name together, in AllObjects order. Equal lists mean loading rebuilds
        // each child in the order it was saved.
        for (TfrxComponent *c : r.AllObjects()) n << c->ClassName() + ":" + c->Name();
        return n;
    };
    EXPECT_EQ(names(copy), names(f.report));
}

TEST(StoredForm, DamagedTextLeavesTheReportAsItWas) {
    Fixture f;
    const QByteArray good = Save(f.report);
    TfrxReport copy;
    Load(copy, good);
    // Half of a valid text must throw, and the later save must equal the good text. A failed load
    // therefore leaves the existing objects untouched.
    EXPECT_THROW(Load(copy, good.left(good.size() / 2)), Erro);
    EXPECT_EQ(Save(copy), good);
    TfrxMemoView memo;
    // Text whose stored object is a report must be refused by a memo.
    EXPECT_THROW(Load(memo, good), Erro) << "a report is not a memo";
}

TEST(StoredForm, TemplateTextFollowedByDifferenceTextRebuildsAPlacedObject) {
    Fixture f;
    auto *src = dynamic_cast<TfrxMemoView *>(f.report.FindObject("FILIAL"));
    // The template is the attribute text of FILIAL. The difference appended below comes after it,
    // so it overrides: t sets Top, u replaces the Memo lines, and the font attributes set size and
    // ParentFont.
    const QString templ = src->PropertiesText();
    TfrxMemoView placed;
    placed.ApplyPropertiesText(templ + " t=\"120.5\" u=\"Loja 1\" Font.Size=\"9\" ParentFont=\"0\"");
    EXPECT_EQ(placed.Name(), "FILIAL");
    EXPECT_DOUBLE_EQ(placed.Top(), 120.5);
    EXPECT_EQ(placed.Memo, QStringList{"Loja 1"});
    EXPECT_EQ(placed.Font().Size, 9);
    EXPECT_FALSE(placed.ParentFont());
    // Width is absent from the difference, so it keeps the template's value.
    EXPECT_DOUBLE_EQ(placed.Width(), src->Width());
}

TEST(StoredForm, ValueEncodingsAreReadLeniently) {
    TfrxMemoView m;
    // The readers accept alternative forms: a decimal comma, surrounding blanks, an enumeration by
    // name or by number (2 gives vaCenter), "False" for a flag, bracketed set syntax, a negative
    // colour code, and a negative font height (-12 gives size 9).
    m.ApplyPropertiesText(QStringLiteral(" Left=\"1,5\" Top=\" 2.25 \" HAlign=\"haRight\" VAlign=\"2\" WordWrap=\"False\""
                          " Frame.Typ=\"[ftLeft,ftBottom]\" Color=\"-16777189\" Font.Height=\"-12\""));
    EXPECT_DOUBLE_EQ(m.Left(), 1.5);
    EXPECT_DOUBLE_EQ(m.Top(), 2.25);
    EXPECT_EQ(m.HAlign, haRight);
    EXPECT_EQ(m.VAlign, vaCenter);
    EXPECT_FALSE(m.WordWrap);
    EXPECT_EQ(m.Frame.Typ, ftLeft | ftBottom);
    EXPECT_EQ(m.Color, clGradientActiveCaption);
    EXPECT_EQ(m.Font().Size, 9);
}

// Short plain numbers take a fast path; signs, other blanks, long texts and garbage the general
// one. Both must read the same values.
TEST(StoredForm, FloatTextsReadTheSameOnBothPaths) {
    // Texts that cannot be read, non-finite values and values that overflow to infinity all read
    // as 0. Blanks inside or around the number are ignored, so " 2 .25" gives 2.25. The last case
    // is a long text for a number below the normal double range.
    const struct {
        const char *text;
        double value;
    } cases[] = {{"52.91342", 52.91342}, {"-0.5", -0.5},  {"1e3", 1000},     {"1,5", 1.5},
                 {" 2 .25", 2.25},       {"+3", 3},       {"\r\n7\t", 7}, {"", 0},
                 {"abc", 0},             {"1.5x", 0},     {"nan", 0},     {"-inf", 0},
                 {"+infinity", 0},       {"1e400", 0},
                 {"0.000000000000000000000000000000000000000000125", 1.25e-43}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(frxStrToFloat(QString::fromLatin1(c.text)), c.value) << c.text;
}

// Numbers beyond the range of the value they are read into saturate instead of overflowing.
TEST(StoredForm, NumbersBeyondTheirTypeSaturate) {
    // Reading an integer from a float-form text clamps to the qint64 range, and nan gives 0.
    EXPECT_EQ(frxStrToInt(QStringLiteral("1e30")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(frxStrToInt(QStringLiteral("-1e30")), std::numeric_limits<qint64>::min());
    EXPECT_EQ(frxStrToInt(QStringLiteral("nan")), 0);
    TfrxMemoView m;
    // An extreme font height and an extreme font size must convert without wrapping. The size case
    // gives a height of minus the int maximum.
    m.ApplyPropertiesText(QStringLiteral(" Font.Height=\"-2147483648\""));
    EXPECT_EQ(m.Font().Size, 1610612736);
    m.ApplyPropertiesText(QStringLiteral(" Font.Size=\"2147483647\""));
    EXPECT_EQ(m.Font().Height(), -std::numeric_limits<int>::max());
    // nint maps nan to 0 and clamps large values, and roundHalfAway clamps at the int minimum.
    EXPECT_EQ(nint(std::nan("")), 0);
    EXPECT_EQ(nint(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(roundHalfAway(-1e300), std::numeric_limits<int>::min());
}

TEST(StoredForm, FloatsAreWrittenExactly) {
    TfrxMemoView m;
    m.SetLeft(340 * 3.77953);  // a value computed at run time, not a short decimal
    // 0.1 + 0.2 is not exactly 0.3. The writer must emit enough digits that reading gives back the
    // identical double, not a nearby short decimal.
    m.SetTop(0.1 + 0.2);
    TfrxMemoView back;
    back.ApplyPropertiesText(m.PropertiesText());
    EXPECT_EQ(back.Left(), m.Left());
    EXPECT_EQ(back.Top(), m.Top());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Every stored property of every class, both ways. A fresh object lists what its class writes;
// each of those is given a value other than its default, read into a fresh object, written,
// read again and written again. A property that is written but not read (or read under another
// name) stays at its default and drops out of the written text. The names and default values
// are compared with a golden list: stored files carry those names, and leave out every value
// equal to its default, so a misspelt name or a changed default would change what older
// files mean.

namespace {

// Names that frxCreateComponent must build. Each class is checked against its golden line and then
// sent both ways.
const char *const kStoredClasses[] = {
    "TfrxMemoView", "TfrxSysMemoView", "TfrxLineView", "TfrxShapeView", "TfrxPictureView",
    "TfrxSubreport", "TfrxReportTitle", "TfrxReportSummary", "TfrxPageHeader", "TfrxPageFooter",
    "TfrxHeader", "TfrxFooter", "TfrxMasterData", "TfrxDetailData", "TfrxSubdetailData",
    "TfrxDataBand4", "TfrxDataBand5", "TfrxDataBand6", "TfrxGroupHeader", "TfrxGroupFooter",
    "TfrxChild", "TfrxColumnHeader", "TfrxColumnFooter", "TfrxOverlay", "TfrxNullBand",
    "TfrxReportPage", "TfrxDataPage", "TfrxDialogPage", "TfrxReport", "TfrxUserDataSet",
    "TfrxDBDataset"};

// A 1 x 1 PNG, so picture properties have a value other than none.
const char kPixel[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";

// A value of the same kind as `value` that differs from it: a flag flipped, a number moved by
// one (so an enumeration stays in range), a text or a picture given.
QString otherValue(const QString &name, const QString &value) {
    // Names ending in .PNG take picture data and are checked first. "0" and "1" are matched before
    // the integer rule, so a flag flips rather than becoming 2.
    if (name.endsWith(QLatin1String(".PNG"))) return QString::fromLatin1(kPixel);
    if (value == QLatin1String("0")) return QStringLiteral("1");
    if (value == QLatin1String("1")) return QStringLiteral("0");
    bool isInt = false;
    const qlonglong i = value.toLongLong(&isInt);
    if (isInt) return QString::number(i + 1);
    bool isFloat = false;
    const double d = value.toDouble(&isFloat);
    // A float moves by one half; for example "2.25" becomes whatever frxFloatToStr gives for 2.75.
    if (isFloat) return frxFloatToStr(d + 0.5);
    return QStringLiteral("v") + name;
}

// "Name=value" of every property a fresh object writes; a blank, CR and LF in a value as "\s",
// "\r" and "\n", so that each class is one line of the golden file.
QStringList writtenDefaults(const TfrxComponent &c) {
    // Items keep the order in which WriteProperties produced them, so the golden line also fixes
    // the order of writing.
    TfrxPropWriter w;
    c.WriteProperties(w);
    QStringList items;
    for (const auto &item : w.Items) {
        QString value = item.Value;
        // With blanks escaped, each item stays one token when a golden line is split on blanks.
        value.replace(u' ', QLatin1String("\\s"));
        value.replace(u'\r', QLatin1String("\\r"));
        value.replace(u'\n', QLatin1String("\\n"));
        items << item.Name + u'=' + value;
    }
    return items;
}

QStringList writtenNames(const QString &propertiesText) {
    QStringList names;
    // Only the names are kept; a name present in the written text means that property's value
    // differs from its default.
    for (const auto &[name, value] : frxParseAttributes(propertiesText)) names << name;
    return names;
}

}  // namespace

TEST(StoredForm, EveryPropertyOfEveryClassGoesBothWays) {
    QFile golden(QStringLiteral(QUELVORA_FONTE "/tests/engine/golden/stored_defaults.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    QMap<QString, QStringList> expectedNames;
    // Lines starting with # are skipped, as are lines with no colon or a colon in first place.
    // Other lines map the class name before the colon to its blank-separated Name=value items.
    for (const QString &line : QString::fromUtf8(golden.readAll()).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (!line.startsWith(u'#') && colon > 0)
            expectedNames[line.left(colon)] = line.mid(colon + 1).split(u' ', Qt::SkipEmptyParts);
    }

    for (const char *className : kStoredClasses) {
        SCOPED_TRACE(className);
        const std::unique_ptr<TfrxComponent> fresh(frxCreateComponent(QString::fromLatin1(className), nullptr));
        ASSERT_NE(fresh, nullptr);
        // The name is set so it appears in the written list. It is then left out of the values
        // given below.
        fresh->SetName(QStringLiteral("Objeto1"));
        TfrxPropWriter defaults;
        fresh->WriteProperties(defaults);
        const QStringList written = writtenDefaults(*fresh);
        EXPECT_EQ(written, expectedNames.value(QString::fromLatin1(className)))
            << "written: " << written.join(u' ').toStdString();
        QStringList names;
        for (const QString &item : written) names << item.section(u'=', 0, 0);

        // Every property but the name, which is forced and already set.
        QString given;
        // Builds difference text giving every property except Name another value, escaped for use
        // inside quotes.
        for (const auto &item : defaults.Items) {
            if (item.Name == QLatin1String("Name")) continue;
            given += QStringLiteral(" %1=\"%2\"").arg(item.Name, frxStrToXML(otherValue(item.Name, item.Value)));
        }
        const std::unique_ptr<TfrxComponent> first(frxCreateComponent(QString::fromLatin1(className), nullptr));
        first->ApplyPropertiesText(given);
        const QString once = first->PropertiesText();
        const QStringList changed = writtenNames(once);
        // A property left at its default is not written, so a name missing here was either not
        // read or was read under another name.
        for (const QString &name : names) {
            if (name == QLatin1String("Name")) continue;
            EXPECT_TRUE(changed.contains(name)) << name.toStdString() << " was not read back";
        }

        const std::unique_ptr<TfrxComponent> second(frxCreateComponent(QString::fromLatin1(className), nullptr));
        // A second object read from that text must write it again unchanged, so reading and
        // writing agree for every value.
        second->ApplyPropertiesText(once);
        EXPECT_EQ(second->PropertiesText(), once);
    }
}
