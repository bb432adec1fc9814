// Where pages lie in the page view: rows, centring, the A4 stand-in, the page at a position.
#include "preview/page_list.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char *nome;
    std::vector<QSize> paginas;  // at zoom 1
    int largura;                 // of the view
    double zoom;
    std::vector<QRect> esperado;
    QSize rolagem;
};

// Each row: pages 10 apart, the row centred by (view − row + 10)/2 + 10, where the row counts
// 10 after every page; a page wider than the view starts at 10.
const Caso kCasos[] = {
    {"tres estreitas por linha, a quarta sozinha e centrada",
     {{200, 300}, {200, 300}, {200, 300}, {200, 300}}, 650, 1,
     {{25, 10, 200, 300}, {235, 10, 200, 300}, {445, 10, 200, 300}, {235, 320, 200, 300}}, {640, 630}},
    {"uma por linha quando não cabem duas", {{794, 1123}, {794, 1123}}, 1000, 1,
     {{113, 10, 794, 1123}, {113, 1143, 794, 1123}}, {814, 2276}},
    {"mais larga que a vista começa em 10", {{1285, 907}}, 800, 1, {{10, 10, 1285, 907}}, {1305, 927}},
    {"a 25 %, paisagens lado a lado", {{1285, 907}, {1285, 907}, {1285, 907}}, 700, 0.25,
     {{34, 10, 321, 227}, {365, 10, 321, 227}, {199, 247, 321, 227}}, {672, 484}},
    {"alturas diferentes: a linha seguinte abaixo da mais alta", {{100, 50}, {100, 80}, {100, 50}}, 230, 1,
     {{20, 10, 100, 50}, {130, 10, 100, 80}, {75, 100, 100, 50}}, {230, 160}},
};

TEST(PageList, PagesInCentredRows)
{
    for (const Caso &c : kCasos) {
        SCOPED_TRACE(c.nome);
        TfrxPageList lista;
        for (QSize s : c.paginas)
            lista.AddPage(s);
        lista.CalcBounds(c.largura, c.zoom);
        for (std::size_t i = 0; i < c.esperado.size(); ++i)
            EXPECT_EQ(lista.GetPageBounds(int(i), c.largura, c.zoom), c.esperado[i]) << "página " << i + 1;
        EXPECT_EQ(lista.ScrollSize(), c.rolagem);
    }
}

TEST(PageList, PageNotYetThereIsAnA4AtTheZoom)
{
    TfrxPageList lista;
    lista.AddPage({200, 300});
    lista.CalcBounds(1000, 1);
    EXPECT_EQ(lista.GetPageBounds(5, 1000, 1), QRect(103, 10, 794, 1123));
    // 561.5 rounds to the even 562; the top is 10 · zoom.
    EXPECT_EQ(lista.GetPageBounds(-1, 1000, 0.5), QRect(301, 5, 397, 562));
}

TEST(PageList, PageAtAPositionAndUnderThePointer)
{
    TfrxPageList lista;
    for (int i = 0; i < 4; ++i)
        lista.AddPage({200, 300});
    lista.CalcBounds(650, 1);  // rows as in the first case above
    EXPECT_EQ(lista.FindPage(0), 0);
    EXPECT_EQ(lista.FindPage(319), 0);  // the second row starts at 320
    EXPECT_EQ(lista.FindPage(320), 3);
    EXPECT_EQ(lista.FindPage(100000), 3);
    EXPECT_EQ(lista.FindPageAt({240, 20}), 1);
    EXPECT_EQ(lista.FindPageAt({450, 309}), 2);
    EXPECT_EQ(lista.FindPageAt({230, 20}), -1);  // the gap between two pages
    EXPECT_EQ(lista.FindPageAt({30, 400}), -1);  // beside the lone page of the second row
    EXPECT_EQ(lista.FindPageAt({300, 400}), 3);
    TfrxPageList vazia;
    EXPECT_EQ(vazia.FindPage(10), -1);
}

}  // namespace
