// Page drawing, one small page per rule, checked against its uncompressed content stream. The
// page is 100 x 100 mm without margins, so Y(y) = 283.46 − 0.75·y and X(x) = 0.75·x. Glyph
// codes are Liberation Sans's (the file behind "Arial").
#include "tests/engine/aplicacao_de_teste.h"
#include "tests/pdf/apoio_pdf.h"

#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

using apoio::Relatorio;

// One drawing rule: montar adds objects to the band of a fresh report, and esperado is the whole
// content stream of page 0, compared byte for byte.
struct Caso {
    const char *nome;
    std::function<void(Relatorio &)> montar;
    const char *esperado;
};

class Desenho : public testing::TestWithParam<Caso> {};

// Builds the page from the case, places it as the only page, exports it uncompressed, and compares
// the first page's stream as a whole.
TEST_P(Desenho, FluxoDeConteudo)
{
    const Caso &c = GetParam();
    Relatorio r;
    c.montar(r);
    r.adicionarPagina();
    r.terminar();
    const QByteArray pdf = apoio::exportar(r);
    const QByteArray conteudo = apoio::conteudoDaPagina(pdf, 0);
    EXPECT_EQ(conteudo.toStdString(), std::string(c.esperado));
}

// Places a shape at (10, 20), 40 x 20 pixels. On the page this gives x = 0.75·10 = 7.50 and a
// bottom edge of 283.46 − 0.75·40 = 253.46, with a size of 30.00 x 15.00. With clNone the expected
// output only strokes the path (S); with a colour it fills and strokes it (B).
TfrxShapeView *forma(Relatorio &r, TfrxShapeKind tipo, TColor cor = clNone)
{
    auto *s = r.novo<TfrxShapeView>(10, 20, 40, 20);
    s->Shape = tipo;
    s->Color = cor;
    return s;
}

// Cases are named by index, because their descriptive names contain spaces and accents that are
// not allowed in test names.
INSTANTIATE_TEST_SUITE_P(Regras, Desenho, testing::Values(
    // The heading strip of a rule: a filled, framed rectangle under two transparent memos, the
    // second one bold.
    Caso{"faixa de grupo", [](Relatorio &r) {
             // The expected fill shows the colour's low byte as red: 0xB4/255 ≈ 0.71, 0xC8/255 ≈
             // 0.78 and 0xE6/255 ≈ 0.90.
             forma(r, skRectangle, 0x00E6C8B4);
             // The clip box is one pixel wider on every side: x = 0.75·12 − 0.75 = 8.25 and y =
             // 283.46 − 0.75·34 − 0.75 = 257.21. The width is 75 + 1.5 = 76.50 and the height is
             // 10.5 + 1.5 = 12.00.
             r.memo(12, 20, 100, 14, QStringLiteral("Inconsistência:"), QStringLiteral("Arial"), 8);
             // The bold style is written with a second font resource, /F1, next to the regular
             // /F0.
             r.memo(12, 32, 200, 14, QStringLiteral("ALÍQUOTA"), QStringLiteral("Arial"), 9, fsBold);
         },
         "[] 0 d\r\n"
         "0 0 0 RG\r\n"
         "0.75 w\r\n"
         "0.71 0.78 0.90 rg\r\n"
         "7.50 253.46 \r\n"
         "30.00 15.00 re\r\n"
         "B\r\n"
         "q\r\n"
         "8.25 257.21 76.50 12.00 re\r\n"
         "W\r\n"
         "n\r\n"
         "/F0 8 Tf\r\n"
         "0 0 0 rg\r\n"
         "BT\r\n"
         "11.31 258.77 Td\r\n"
         "<002C00510046005200510056004C0056005700AC00510046004C0044001D> Tj\r\n"
         "ET\r\n"
         "Q\r\n"
         "q\r\n"
         "8.25 248.21 151.50 12.00 re\r\n"
         "W\r\n"
         "n\r\n"
         "/F1 9 Tf\r\n"
         "0 0 0 rg\r\n"
         "BT\r\n"
         "11.32 248.89 Td\r\n"
         "<0024002F008F00340038003200370024> Tj\r\n"
         "ET\r\n"
         "Q\r\n"},
    // A listing cell: left, top (dotted) and bottom edges; two wrapped lines; a right-aligned
    // and a centred cell.
    Caso{"linha da listagem", [](Relatorio &r) {
             // The text does not fit in 100 pixels at size 8, so it is wrapped into three Tj lines
             // about 9.54 points apart. The edges are drawn top, bottom, then left.
             auto *m = r.memo(0, 0, 100, 30, QStringLiteral("1110 - PÃO FRANCÊS TRADICIONAL KG"), QStringLiteral("Arial"), 8);
             m->Frame.Typ = ftLeft | ftTop | ftBottom;
             // A dotted top edge gives the dash pattern [2.00 6.00]; the other edges reset it to
             // solid.
             m->Frame.TopLine.Style = fsDot;
             auto *n = r.memo(100, 0, 50, 30, QStringLiteral("7.000"), QStringLiteral("Arial"), 8);
             // With right alignment and vertical centring, the single line starts at 91.77,
             // 268.04, inside the clip box that begins at 74.25.
             n->HAlign = haRight;
             n->VAlign = vaCenter;
             auto *g = r.memo(150, 0, 60, 30, QStringLiteral("PÃES"), QStringLiteral("Arial"), 8);
             g->HAlign = haCenter;
             g->VAlign = vaBottom;
         },
         "q\r\n"
         "-0.75 260.21 76.50 24.00 re\r\n"
         "W\r\n"
         "n\r\n"
         "0 0 0 RG\r\n"
         "[2.00 6.00 ] 0 d\r\n"
         "0.75 w\r\n"
         "0.00 283.46 m\r\n"
         "75.00 283.46 l\r\n"
         "S\r\n"
         "[] 0 d\r\n"
         "0.75 w\r\n"
         "0.00 260.96 m\r\n"
         "75.00 260.96 l\r\n"
         "S\r\n"
         "[] 0 d\r\n"
         "0.75 w\r\n"
         "0.00 283.46 m\r\n"
         "0.00 260.96 l\r\n"
         "S\r\n"
         "/F0 8 Tf\r\n"
         "0 0 0 rg\r\n"
         "BT\r\n"
         "2.31 273.77 Td\r\n"
         "<0014001400140013000300100003003300850032> Tj\r\n"
         "ET\r\n"
         "BT\r\n"
         "2.31 264.23 Td\r\n"
         "<00290035002400310026008C0036> Tj\r\n"
         "ET\r\n"
         "BT\r\n"
         "2.31 254.69 Td\r\n"
         "<0037003500240027002C0026002C003200310024002F0003002E002A> Tj\r\n"
         "ET\r\n"
         "Q\r\n"
         "q\r\n"
         "74.25 260.21 39.00 24.00 re\r\n"
         "W\r\n"
         "n\r\n"
         "/F0 8 Tf\r\n"
         "0 0 0 rg\r\n"
         "BT\r\n"
         "91.77 268.04 Td\r\n"
         "<001A0011001300130013> Tj\r\n"
         "ET\r\n"
         "Q\r\n"
         "q\r\n"
         "111.75 260.21 46.50 24.00 re\r\n"
         "W\r\n"
         "n\r\n"
         "/F0 8 Tf\r\n"
         "0 0 0 rg\r\n"
         "BT\r\n"
         "125.01 262.31 Td\r\n"
         "<0033008500280036> Tj\r\n"
         "ET\r\n"
         "Q\r\n"},
    // The count table: all four edges, a white background.
    Caso{"tabela de contagens", [](Relatorio &r) {
             // The white background fills exactly the object box, 7.50 262.46 90.00 13.50, inside
             // a clip box one pixel larger. The text is wrapped onto a second line.
             auto *m = r.memo(10, 10, 120, 18, QStringLiteral("BASE MAIOR QUE 100%"), QStringLiteral("Arial"), 9);
             m->Frame.Typ = ftLeft | ftRight | ftTop | ftBottom;
             m->Color = clWhite;
             auto *q = r.memo(130, 10, 40, 18, QStringLiteral("40"), QStringLiteral("Arial"), 9);
             q->Frame.Typ = ftLeft | ftRight | ftTop | ftBottom;
             q->Frame.SetStyle(fsDouble);
             q->HAlign = haRight;
             // Character spacing is scaled like lengths: 2 pixels × 0.75 gives 1.50 Tc.
             q->CharSpacing = 2;
         },
         "q\r\n"
         "6.75 261.71 91.50 15.00 re\r\n"
         "W\r\n"
         "n\r\n"
         "1 1 1 rg\r\n"
         "7.50 262.46 90.00 13.50 re\r\n"
         "f\r\n"
         "0 0 0 RG\r\n"
         "[] 0 d\r\n"
         "0.75 w\r\n"
         "7.50 275.96 m\r\n"
         "97.50 275.96 l\r\n"
         "S\r\n"
         "[] 0 d\r\n"
         "0.75 w\r\n"
         "97.50 275.96 m\r\n"
         "97.50 262.46 l\r\n"
         "S\r\n"
         "[] 0 d\r\n"
         "0.75 w\r\n"
         "7.50 262.46 m\r\n"
         "97.50 262.46 l\r\n"
         "S\r\n"
         "[] 0 d\r\n"
         "0.75 w\r\n"
         "7.50 275.96 m\r\n"
         "7.50 262.46 l\r\n"
         "S\r\n"
         "/F0 9 Tf\r\n"
         "0 0 0 rg\r\n"
         "BT\r\n"
         "9.82 265.39 Td\r\n"
         "<0025002400360028000300300024002C003200350003003400380028> Tj\r\n"
         "ET\r\n"
         "BT\r\n"
         "9.82 254.89 Td\r\n"
         "<0014001300130008> Tj\r\n"
         "ET\r\n"
         "Q\r\n"
         "q\r\n"
         "96.75 261.71 31.50 15.00 re\r\n"
         "W\r\n"
         "n\r\n"
         "0 0 0 RG\r\n"
         "[] 0 d\r\n"
         "0.75 w\r\n"
         "97.50 275.96 m\r\n"
         "127.50 275.96 l\r\n"
         "S\r\n"
         "[] 0 d\r\n"
         "0.75 w\r\n"
         "127.50 275.96 m\r\n"
         "127.50 262.46 l\r\n"
         "S\r\n"
         "[] 0 d\r\n"
         "0.75 w\r\n"
         "97.50 262.46 m\r\n"
         "127.50 262.46 l\r\n"
         "S\r\n"
         "[] 0 d\r\n"
         "0.75 w\r\n"
         "97.50 275.96 m\r\n"
         "97.50 262.46 l\r\n"
         "S\r\n"
         "/F0 9 Tf\r\n"
         "0 0 0 rg\r\n"
         "1.50 Tc\r\n"
         "BT\r\n"
         "115.24 265.39 Td\r\n"
         "<00170013> Tj\r\n"
         "ET\r\n"
         "Q\r\n"},
    Caso{"memo girado", [](Relatorio &r) {
             // The cm matrix rotates by 90° about the memo's centre: 0.75·(20 + 15) = 26.25 and
             // 283.46 − 0.75·(20 + 40) = 238.46. The text then starts at −0.75·40 = −30.00.
             auto *m = r.memo(20, 20, 30, 80, QStringLiteral("Girado"), QStringLiteral("Arial"), 10);
             m->Rotation = 90;
         },
         "q\r\n"
         "14.25 207.71 24.00 61.50 re\r\n"
         "W\r\n"
         "n\r\n"
         "0.00 1.00 -1.00 0.00 26.25 238.46 cm\r\n"
         "/F0 10 Tf\r\n"
         "0 0 0 rg\r\n"
         "BT\r\n"
         "-30.00 3.79 Td\r\n"
         "<002A004C0055004400470052> Tj\r\n"
         "ET\r\n"
         "Q\r\n"},
    Caso{"sombra, sublinhas, linha vazia, fonte sublinhada e tachada", [](Relatorio &r) {
             // The empty middle line keeps its height, so "b" is set two line steps below "a"
             // (264.50 to 241.58). Each run gets its own underline and strike-out rules, 0.80
             // wide.
             auto *m = r.memo(10, 10, 100, 40, QStringLiteral("a\r\n\r\nb"), QStringLiteral("Arial"), 10,
                              fsUnderline | fsStrikeOut);
             // The shadow is drawn first, as two filled strips in the shadow colour (0x80/255 ≈
             // 0.50 grey), along the right and the bottom.
             m->Frame.DropShadow = true;
             m->Frame.ShadowColor = 0x00808080;
             // Underlines adds rules in the frame colour (red here) across the full width, drawn
             // after the bottom edge and before the text.
             m->Underlines = true;
             m->Frame.Typ = ftBottom;
             m->Frame.SetColor(0x000000FF);
         },
         "q\r\n"
         "6.75 245.21 76.50 31.50 re\r\n"
         "W\r\n"
         "n\r\n"
         "0.50 0.50 0.50 rg\r\n"
         "0.50 0.50 0.50 RG\r\n"
         "79.50 245.96 3.00 27.00 re\r\n"
         "B\r\n"
         "10.50 245.96 72.00 3.00 re\r\n"
         "B\r\n"
         "1.00 0.00 0.00 RG\r\n"
         "[] 0 d\r\n"
         "0.75 w\r\n"
         "7.50 245.96 m\r\n"
         "82.50 245.96 l\r\n"
         "S\r\n"
         "1.00 0.00 0.00 RG\r\n"
         "0.75 w\r\n"
         "7.50 263.00 m\r\n"
         "82.50 263.00 l\r\n"
         "S\r\n"
         "1.00 0.00 0.00 RG\r\n"
         "0.75 w\r\n"
         "7.50 251.54 m\r\n"
         "82.50 251.54 l\r\n"
         "S\r\n"
         "/F0 10 Tf\r\n"
         "0 0 0 rg\r\n"
         "BT\r\n"
         "9.82 264.50 Td\r\n"
         "<0044> Tj\r\n"
         "ET\r\n"
         "0 0 0 RG\r\n"
         "0.80 w\r\n"
         "9.82 263.30 m\r\n"
         "15.35 263.30 l\r\n"
         "S\r\n"
         "0 0 0 RG\r\n"
         "0.80 w\r\n"
         "9.82 267.30 m\r\n"
         "15.35 267.30 l\r\n"
         "S\r\n"
         "BT\r\n"
         "9.82 241.58 Td\r\n"
         "<0045> Tj\r\n"
         "ET\r\n"
         "0 0 0 RG\r\n"
         "0.80 w\r\n"
         "9.82 240.38 m\r\n"
         "15.35 240.38 l\r\n"
         "S\r\n"
         "0 0 0 RG\r\n"
         "0.80 w\r\n"
         "9.82 244.38 m\r\n"
         "15.35 244.38 l\r\n"
         "S\r\n"
         "Q\r\n"},
    Caso{"retângulo", [](Relatorio &r) { forma(r, skRectangle); },
         "[] 0 d\r\n"
         "0 0 0 RG\r\n"
         "0.75 w\r\n"
         "1.00 1.00 1.00 rg\r\n"
         "7.50 253.46 \r\n"
         "30.00 15.00 re\r\n"
         "S\r\n"},
    Caso{"retângulo arredondado", [](Relatorio &r) { forma(r, skRoundRectangle, clWhite)->Curve = 2; },
         "[] 0 d\r\n"
         "0 0 0 RG\r\n"
         "0.75 w\r\n"
         "1 1 1 rg\r\n"
         "13.11 253.46 m\r\n"
         "31.89 253.46 l\r\n"
         "34.70 253.46 37.50 256.27 37.50 259.07 c\r\n"
         "37.50 262.85 l\r\n"
         "37.50 265.66 34.70 268.46 31.89 268.46 c\r\n"
         "13.11 268.46 l\r\n"
         "10.31 268.46 7.50 265.66 7.50 262.85 c\r\n"
         "7.50 259.07 l\r\n"
         "7.50 256.27 10.31 253.46 13.11 253.46 c\r\n"
         "B\r\n"},
    Caso{"elipse", [](Relatorio &r) { forma(r, skEllipse, 0x0000FF00); },
         "[] 0 d\r\n"
         "0 0 0 RG\r\n"
         "0.75 w\r\n"
         "0.00 1.00 0.00 rg\r\n"
         "37.50 260.96 m\r\n"
         "37.50 256.82 30.78 253.46 22.50 253.46 c\r\n"
         "14.22 253.46 7.50 256.82 7.50 260.96 c\r\n"
         "7.50 265.11 14.22 268.46 22.50 268.46 c\r\n"
         "30.78 268.46 37.50 265.11 37.50 260.96 c\r\n"
         "B\r\n"},
    Caso{"triângulo", [](Relatorio &r) { forma(r, skTriangle); },
         "[] 0 d\r\n"
         "0 0 0 RG\r\n"
         "0.75 w\r\n"
         "1.00 1.00 1.00 rg\r\n"
         "22.50 268.46 m 37.50 253.46 l 7.50 253.46 l 22.50 268.46 l\r\n"
         "S\r\n"},
    Caso{"losango", [](Relatorio &r) { forma(r, skDiamond, 0x00FF0000); },
         "[] 0 d\r\n"
         "0 0 0 RG\r\n"
         "0.75 w\r\n"
         "0.00 0.00 1.00 rg\r\n"
         "22.50 268.46 m 37.50 260.96 l 22.50 253.46 l 7.50 260.96 l 22.50 268.46 l\r\n"
         "B\r\n"},
    Caso{"diagonais", [](Relatorio &r) {
             // Diagonal1 runs from bottom-left to top-right and Diagonal2 from top-left to
             // bottom-right, each with its own dash pattern.
             forma(r, skDiagonal1)->Frame.SetStyle(fsDash);
             forma(r, skDiagonal2)->Frame.SetStyle(fsDashDotDot);
         },
         "[6.00 ] 0 d\r\n"
         "0 0 0 RG\r\n"
         "0.75 w\r\n"
         "7.50 253.46 m\r\n"
         "37.50 268.46 l\r\n"
         "S\r\n"
         "[6.00 6.00 2.00 6.00 2.00 6.00 ] 0 d\r\n"
         "0 0 0 RG\r\n"
         "0.75 w\r\n"
         "7.50 268.46 m\r\n"
         "37.50 253.46 l\r\n"
         "S\r\n"},
    // A vertical rule of the report (width 0) whatever its frame sides; then an arrow line.
    Caso{"linhas e setas", [](Relatorio &r) {
             // This line has zero width and runs from y = 10 to 50, which gives 7.50 275.96 to
             // 7.50 245.96, even though only ftLeft is set.
             auto *v = r.novo<TfrxLineView>(10, 10, 0, 40);
             v->Frame.Typ = ftLeft;
             auto *s = r.novo<TfrxLineView>(20, 20, 60, 0);
             s->ArrowStart = true;
             s->ArrowEnd = true;
             s->ArrowSolid = true;
             // A width of 2 gives 1.50 w and scales the dash-dot pattern to [12 12 4 12]. Each
             // solid arrow head is a closed, filled path (b) with a round join, 15 points long.
             s->Frame.SetWidth(2);
             s->Frame.SetStyle(fsDashDot);
         },
         "[] 0 d\r\n"
         "0 0 0 RG\r\n"
         "0.75 w\r\n"
         "7.50 275.96 m\r\n"
         "7.50 245.96 l\r\n"
         "S\r\n"
         "[12.00 12.00 4.00 12.00 ] 0 d\r\n"
         "0 0 0 RG\r\n"
         "1.50 w\r\n"
         "15.00 268.46 m\r\n"
         "60.00 268.46 l\r\n"
         "S\r\n"
         "[12.00 12.00 4.00 12.00 ] 0 d\r\n"
         "30.00 272.21 m\r\n"
         "15.00 268.46 l\r\n"
         "30.00 264.71 l\r\n"
         "1 j\r\n"
         "0 0 0 rg\r\n"
         "b\r\n"
         "[12.00 12.00 4.00 12.00 ] 0 d\r\n"
         "45.00 264.71 m\r\n"
         "60.00 268.46 l\r\n"
         "45.00 272.21 l\r\n"
         "1 j\r\n"
         "0 0 0 rg\r\n"
         "b\r\n"}
    ),
    [](const testing::TestParamInfo<Caso> &info) { return "caso" + std::to_string(info.index); });

// Any other view is drawn onto a bitmap at scale 1 (scale 3 for a memo) and embedded as an
// inline baseline JPEG.
TEST(DesenhoImagem, FiguraComoJpegEmLinha)
{
    Relatorio r;
    // An 8 x 4 pixel picture at (10, 20) is placed by the matrix 6.00 0 0 3.00 at y = 283.46 −
    // 0.75·24 = 265.46. The expected bitmap is one pixel larger, 9 x 5.
    auto *p = r.novo<TfrxPictureView>(10, 20, 8, 4);
    p->Picture = QImage(8, 4, QImage::Format_RGB32);
    p->Picture.fill(Qt::red);
    p->Frame.Typ = ftTop;
    p->Frame.SetWidth(2);
    r.adicionarPagina();
    r.terminar();
    const QByteArray c = apoio::conteudoDaPagina(apoio::exportar(r), 0);
    const QByteArray inicio = "q\r\n6.00 0 0 3.00 7.50 265.46 cm\r\nBI\r\n/W 9\r\n/H 5\r\n/CS /RGB\r\n/BPC 8\r\n/I true\r\n/F [/DCT]\r\nID\r\n";
    ASSERT_TRUE(c.startsWith(inicio)) << c.left(200).constData();
    const QByteArray jpeg = c.mid(inicio.size());
    // Start of image, then a baseline frame header (SOF0) before the scan.
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
    // FF C0 is the baseline frame header, FF DA the start of scan, and FF C2 would mark a
    // progressive frame.
    const qsizetype sof0 = jpeg.indexOf("\xFF\xC0"), sos = jpeg.indexOf("\xFF\xDA");
    EXPECT_GT(sof0, 0);
    EXPECT_LT(sof0, sos);
    EXPECT_EQ(jpeg.indexOf("\xFF\xC2"), -1);  // no progressive frame
    // After the end-of-image marker the image object is closed, and the top edge is drawn at its
    // full 1.50 width.
    const QByteArray fim = "\xFF\xD9\r\nEI\r\nQ\r\n0 0 0 RG\r\n[] 0 d\r\n1.50 w\r\n7.50 268.46 m\r\n13.50 268.46 l\r\nS\r\n";
    EXPECT_TRUE(jpeg.endsWith(fim)) << jpeg.right(120).toHex().constData();
    // The frame width is back after the rendering.
    EXPECT_EQ(p->Frame.Width(), 2);
}

// The bitmap of a view is bounded before it is allocated: a picture 1e9 pixels high once asked
// for about 300 GB. Such views are rendered coarser, in the same place and size on the page.
TEST(DesenhoImagem, FiguraEnormeDesenhadaComBitmapLimitado)
{
    const struct {
        double largura, altura;
        const char *matriz;
    } casos[] = {
        {100, 1e9, "75.00 0 0 750000000.00 "},
        {50000, 50000, "37500.00 0 0 37500.00 "},
    };
    for (const auto &c : casos) {
        Relatorio r;
        r.novo<TfrxPictureView>(0, 0, c.largura, c.altura);
        r.adicionarPagina();
        r.terminar();
        const QByteArray pdf = apoio::exportar(r);
        const QByteArray conteudo = apoio::conteudoDaPagina(pdf, 0);
        EXPECT_TRUE(conteudo.startsWith(QByteArray("q\r\n") + c.matriz)) << conteudo.left(80).constData();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("/W (\\d+)\r\n/H (\\d+)\r\n")).match(QString::fromLatin1(conteudo.left(200)));
        ASSERT_TRUE(m.hasMatch()) << conteudo.left(200).constData();
        const qint64 w = m.captured(1).toLongLong(), h = m.captured(2).toLongLong();
        EXPECT_GE(w, 1);
        // The bitmap is bounded to at most 16384 rows and 32 Mi pixels, with at least one column.
        // qpdf then confirms that the file still reads as valid.
        EXPECT_LE(h, 16384);
        EXPECT_LE(w * h, 32 * 1024 * 1024);
        const apoio::Saida check = apoio::verificarComQpdf(pdf);
        EXPECT_EQ(check.status, 0) << check.texto.toStdString();
    }
}

// The page's colour and frame reach the PDF only with Background.
TEST(DesenhoImagem, FundoDaPaginaSoComBackground)
{
    Relatorio r;
    r.page->SetColor(0x00EEEEEE);
    r.memo(0, 0, 10, 10, QString());
    r.adicionarPagina();
    r.terminar();
    // Without Background only the empty memo's clip box is written, so the page colour does not
    // appear.
    EXPECT_EQ(apoio::conteudoDaPagina(apoio::exportar(r), 0), "q\r\n-0.75 275.21 9.00 9.00 re\r\nW\r\nn\r\nQ\r\n");
    const QByteArray com = apoio::conteudoDaPagina(apoio::exportar(r, [](TfrxPDFExport &f) { f.Background = true; }), 0);
    // The background covers the page inside the margins, 378 pixels of the rounded page width.
    EXPECT_TRUE(com.startsWith("q\r\n283.50 0 0 283.50 0.00 -0.04 cm\r\nBI\r\n/W 379\r\n/H 379\r\n")) << com.left(80).constData();
}

} // namespace

// The environment creates a QGuiApplication before any test runs, since the drawing and font code
// here needs one. Google Test takes ownership of the environment object.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new AmbienteComAplicacao<QGuiApplication>(argv[0]));
    return RUN_ALL_TESTS();
}
