// The comparison page written with libharu (Debian's libhpdf): 340 x 240 mm, a coloured heading
// strip, 17 rows of 16 framed text cells in Liberation Sans 9 pt with Portuguese accents (the
// TrueType files embedded, CP1252 encoding), a footer; every stream compressed. libharu deflates
// at zlib's default level and offers no other; --sem-compressao shows what that costs.
//
//   bench_libharu PAGINAS ARQUIVO.pdf [--sem-compressao]
#include "bench/medidas.h"
#include "bench/pdf/pagina_comparacao.h"

#include <hpdf.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

using namespace comparacao;
using medidas::segundosCpu;

namespace {

void falha(HPDF_STATUS erro, HPDF_STATUS detalhe, void *)
{
    std::fprintf(stderr, "libharu: erro 0x%04X (detalhe %u)\n", unsigned(erro), unsigned(detalhe));
    std::exit(1);
}

// UTF-8 to CP1252: the page's texts hold only Latin-1 letters, where both agree.
std::string cp1252(const std::string &utf8)
{
    std::string s;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80 || i + 1 == utf8.size())
            s += char(c);
        else
            s += char(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    }
    return s;
}

constexpr double pt = 0.75;                       // report pixels to points
constexpr double mmPt = 72 / 25.4;
constexpr double margem = margemMm * mmPt, altura = alturaMm * mmPt;
double X(double px) { return margem + px * pt; }
double Y(double px) { return altura - margem - px * pt; }

// A memo's text where our writer puts it: 3 px in from the left, wrapped at spaces by libharu
// within the memo's width less its gaps, the first baseline 13.9 px below the top (libharu puts
// it an ascent below its rectangle's top, hence the rectangle 2.2 px down, bottom too).
void texto(HPDF_Page p, double l, double t, double w, double h, const std::string &s, HPDF_TextAlignment a)
{
    HPDF_Page_TextRect(p, HPDF_REAL(X(l + 3)), HPDF_REAL(Y(t + 2.2)), HPDF_REAL(X(l + w - 1)), HPDF_REAL(Y(t + h + 2.2)),
                       s.c_str(), a, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "uso: bench_libharu PAGINAS ARQUIVO.pdf [--sem-compressao]\n");
        return 2;
    }
    const int paginas = std::atoi(argv[1]);
    const double t0 = segundosCpu();
    HPDF_Doc pdf = HPDF_New(falha, nullptr);
    const bool comprimir = !(argc > 3 && std::string(argv[3]) == "--sem-compressao");
    HPDF_SetCompressionMode(pdf, comprimir ? HPDF_COMP_ALL : HPDF_COMP_NONE);
    HPDF_Font normal = HPDF_GetFont(pdf, HPDF_LoadTTFontFromFile(pdf, fonteNormal, HPDF_TRUE), "CP1252");
    HPDF_Font negrito = HPDF_GetFont(pdf, HPDF_LoadTTFontFromFile(pdf, fonteNegrito, HPDF_TRUE), "CP1252");
    const std::string tituloCp = cp1252(titulo);
    // Liberation Sans's line spacing (ascent, descent and gap: 2,355 of 2,048 units).
    const auto entrelinha = HPDF_REAL(fontePt * 2355 / 2048);
    int produto = 1000;
    for (int pg = 0; pg < paginas; ++pg) {
        HPDF_Page p = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(p, HPDF_REAL(larguraMm * mmPt));
        HPDF_Page_SetHeight(p, HPDF_REAL(altura));
        HPDF_Page_SetLineWidth(p, HPDF_REAL(pt));
        HPDF_Page_SetRGBFill(p, HPDF_REAL(0xB4 / 255.0), HPDF_REAL(0xC8 / 255.0), HPDF_REAL(0xE6 / 255.0));
        HPDF_Page_Rectangle(p, HPDF_REAL(X(0)), HPDF_REAL(Y(faixaAltura)), HPDF_REAL(colunas * celulaLargura * pt),
                            HPDF_REAL(faixaAltura * pt));
        HPDF_Page_FillStroke(p);
        // Every cell framed on the left, top and bottom, in one path; then all the text in one
        // text object, as a careful caller of libharu would order the page.
        for (int r = 0; r < linhas; ++r) {
            const double y = primeiraLinha + r * celulaAltura;
            for (int c = 0; c < colunas; ++c) {
                const double x = c * celulaLargura;
                HPDF_Page_MoveTo(p, HPDF_REAL(X(x + celulaLargura)), HPDF_REAL(Y(y)));
                HPDF_Page_LineTo(p, HPDF_REAL(X(x)), HPDF_REAL(Y(y)));
                HPDF_Page_LineTo(p, HPDF_REAL(X(x)), HPDF_REAL(Y(y + celulaAltura)));
                HPDF_Page_LineTo(p, HPDF_REAL(X(x + celulaLargura)), HPDF_REAL(Y(y + celulaAltura)));
            }
        }
        HPDF_Page_Stroke(p);
        HPDF_Page_SetRGBFill(p, 0, 0, 0);
        HPDF_Page_BeginText(p);
        HPDF_Page_SetTextLeading(p, entrelinha);
        HPDF_Page_SetFontAndSize(p, negrito, HPDF_REAL(fontePt));
        texto(p, 2, 2, tituloLargura, 30, tituloCp, HPDF_TALIGN_LEFT);
        HPDF_Page_SetFontAndSize(p, normal, HPDF_REAL(fontePt));
        for (int r = 0; r < linhas; ++r) {
            ++produto;
            const double y = primeiraLinha + r * celulaAltura;
            for (int c = 0; c < colunas; ++c)
                texto(p, c * celulaLargura, y, celulaLargura, celulaAltura, cp1252(textoCelula(produto, c)),
                      HPDF_TALIGN_LEFT);
        }
        texto(p, rodapeEsquerda, rodapeTopo, rodapeLargura, rodapeAltura,
              std::to_string(pg + 1) + '/' + std::to_string(paginas), HPDF_TALIGN_RIGHT);
        HPDF_Page_EndText(p);
    }
    HPDF_SaveToFile(pdf, argv[2]);
    HPDF_Free(pdf);
    const double cpu = segundosCpu() - t0;
    struct stat st {};
    stat(argv[2], &st);
    relatar(paginas, cpu, double(st.st_size));
    return 0;
}
