// The floor: the least any writer of the comparison page must pay. Each cell's text is shaped by
// HarfBuzz on the font FreeType opened and broken at spaces into the cell's width; the page's
// content (the strip, every frame in one path, every text line in one text object with one font
// change) is deflated by zlib at level 1; Liberation Sans regular and bold are embedded whole as
// Type0 fonts (Identity-H, glyph ids as codes) with their used widths and a ToUnicode map.
// No objects, no drawing rules, no caches: what a writer of its own for this page alone would do.
//
//   bench_piso PAGINAS ARQUIVO.pdf
#include "bench/medidas.h"
#include "bench/pdf/pagina_comparacao.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace comparacao;
using medidas::segundosCpu;

namespace {

constexpr double pt = 0.75;  // report pixels to points
constexpr double mmPt = 72 / 25.4;
constexpr double margem = margemMm * mmPt, altura = alturaMm * mmPt;
constexpr double fontePx = fontePt / pt;

// A number with at most two decimals, without a trailing zero: what PDF readers need here.
void num(std::string &s, double v)
{
    long c = std::lround(v * 100);
    if (c < 0) {
        s += '-';
        c = -c;
    }
    s += std::to_string(c / 100);
    if (c % 100) {
        s += '.';
        s += char('0' + c % 100 / 10);
        if (c % 10)
            s += char('0' + c % 10);
    }
    s += ' ';
}
void X(std::string &s, double px) { num(s, margem + px * pt); }
void Y(std::string &s, double px) { num(s, altura - margem - px * pt); }

// The first code point of the UTF-8 text at byte i.
unsigned codigo(const std::string &t, unsigned i)
{
    const auto c = static_cast<unsigned char>(t[i]);
    if (c < 0x80)
        return c;
    if (c < 0xE0)
        return (c & 0x1Fu) << 6 | (static_cast<unsigned char>(t[i + 1]) & 0x3Fu);
    return (c & 0x0Fu) << 12 | (static_cast<unsigned char>(t[i + 1]) & 0x3Fu) << 6
           | (static_cast<unsigned char>(t[i + 2]) & 0x3Fu);
}

struct Fonte {
    std::string arquivo;
    FT_Face ft = nullptr;
    hb_font_t *hb = nullptr;
    hb_buffer_t *buffer = hb_buffer_create();
    std::vector<unsigned> unicode;  // per glyph id: what it shows, 0 while unused
    int objeto = 0;                 // the Type0 font; the four after it are its parts

    Fonte(FT_Library lib, const char *caminho, int obj) : objeto(obj)
    {
        std::ifstream f(caminho, std::ios::binary);
        arquivo.assign(std::istreambuf_iterator<char>(f), {});
        if (arquivo.empty() || FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte *>(arquivo.data()),
                                                  FT_Long(arquivo.size()), 0, &ft)) {
            std::fprintf(stderr, "fonte ilegível: %s\n", caminho);
            std::exit(1);
        }
        hb_blob_t *blob = hb_blob_create(arquivo.data(), unsigned(arquivo.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hb_face_t *face = hb_face_create(blob, 0);
        hb = hb_font_create(face);
        hb_font_set_scale(hb, ft->units_per_EM, ft->units_per_EM);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
        unicode.assign(std::size_t(ft->num_glyphs), 0);
    }
    Fonte(const Fonte &) = delete;
    Fonte &operator=(const Fonte &) = delete;
    ~Fonte()
    {
        hb_buffer_destroy(buffer);
        hb_font_destroy(hb);
        FT_Done_Face(ft);
    }
    double px(hb_position_t unidades) const { return unidades * fontePx / ft->units_per_EM; }
    double entrelinha() const { return px(ft->height); }

    // The text's lines broken at spaces within `largura` pixels, at most `maximo`, as hex glyph
    // codes, each with its width in pixels.
    void linhas(const std::string &t, double largura, int maximo, std::vector<std::pair<std::string, double>> &saida)
    {
        saida.clear();
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, t.data(), int(t.size()), 0, int(t.size()));
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(hb, buffer, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t *g = hb_buffer_get_glyph_infos(buffer, &n);
        const hb_glyph_position_t *p = hb_buffer_get_glyph_positions(buffer, &n);
        static const char hex[] = "0123456789ABCDEF";
        std::string linha;
        double w = 0;
        unsigned i = 0;
        while (i < n && int(saida.size()) < maximo) {
            // The next word, and the space before it when the line already holds one.
            unsigned fim = i;
            double ww = 0;
            while (fim < n && t[g[fim].cluster] != ' ')
                ww += px(p[fim++].x_advance);
            if (!linha.empty()) {
                const double espaco = px(p[i - 1].x_advance);
                if (w + espaco + ww > largura) {
                    saida.emplace_back(std::move(linha), w);
                    linha.clear();
                    w = 0;
                } else {
                    --i;
                    w += espaco;
                }
            }
            if (int(saida.size()) == maximo)
                break;
            for (; i < fim; ++i) {
                const unsigned gid = g[i].codepoint;
                linha.append({hex[gid >> 12], hex[gid >> 8 & 15], hex[gid >> 4 & 15], hex[gid & 15]});
                if (!unicode[gid])
                    unicode[gid] = codigo(t, g[i].cluster);
            }
            w += ww;
            i = fim + 1;
        }
        if (!linha.empty() && int(saida.size()) < maximo)
            saida.emplace_back(std::move(linha), w);
    }
};

struct Arquivo {
    FILE *f;
    long posicao = 0;
    std::vector<long> inicios{0};  // byte offset of each object, by number

    void escrever(const std::string &s)
    {
        std::fwrite(s.data(), 1, s.size(), f);
        posicao += long(s.size());
    }
    void objeto(int n, const std::string &corpo)
    {
        if (inicios.size() <= std::size_t(n))
            inicios.resize(std::size_t(n) + 1, 0);
        inicios[std::size_t(n)] = posicao;
        escrever(std::to_string(n) + " 0 obj\n" + corpo + "\nendobj\n");
    }
    void fluxo(int n, const std::string &dicionario, const std::string &dados)
    {
        objeto(n, "<<" + dicionario + " /Filter /FlateDecode /Length " + std::to_string(dados.size()) + ">>\nstream\n"
                      + dados + "\nendstream");
    }
};

// One deflate state for the whole run, reset per stream: zlib format, level 1.
struct Deflate {
    z_stream z{};
    std::string saida;
    Deflate() { deflateInit(&z, 1); }
    ~Deflate() { deflateEnd(&z); }
    const std::string &operator()(const std::string &dados)
    {
        deflateReset(&z);
        saida.resize(deflateBound(&z, uLong(dados.size())));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.data()));
        z.avail_in = uInt(dados.size());
        z.next_out = reinterpret_cast<Bytef *>(saida.data());
        z.avail_out = uInt(saida.size());
        deflate(&z, Z_FINISH);
        saida.resize(z.total_out);
        return saida;
    }
};

void escreverFonte(Arquivo &a, Deflate &deflate, const Fonte &f, const char *nome)
{
    const int n = f.objeto;
    const auto u = [&](long v) { return std::to_string(v * 1000 / f.ft->units_per_EM); };
    std::string larguras, mapa;
    std::vector<std::string> pares;
    for (unsigned gid = 0; gid < f.unicode.size(); ++gid) {
        if (!f.unicode[gid])
            continue;
        larguras += std::to_string(gid) + " [" + u(hb_font_get_glyph_h_advance(f.hb, gid)) + "] ";
        char par[32];
        std::snprintf(par, sizeof par, "<%04X> <%04X>\n", gid, f.unicode[gid]);
        pares.emplace_back(par);
    }
    // At most a hundred pairs a block.
    for (std::size_t i = 0; i < pares.size(); i += 100) {
        const std::size_t fim = std::min(pares.size(), i + 100);
        mapa += std::to_string(fim - i) + " beginbfchar\n";
        for (std::size_t k = i; k < fim; ++k)
            mapa += pares[k];
        mapa += "endbfchar\n";
    }
    a.objeto(n, std::string("<</Type /Font /Subtype /Type0 /BaseFont /") + nome + " /Encoding /Identity-H /DescendantFonts ["
                    + std::to_string(n + 1) + " 0 R] /ToUnicode " + std::to_string(n + 4) + " 0 R>>");
    a.objeto(n + 1, std::string("<</Type /Font /Subtype /CIDFontType2 /BaseFont /") + nome
                        + " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>> /FontDescriptor "
                        + std::to_string(n + 2) + " 0 R /CIDToGIDMap /Identity /W [" + larguras + "]>>");
    const FT_BBox &b = f.ft->bbox;
    a.objeto(n + 2, std::string("<</Type /FontDescriptor /FontName /") + nome + " /Flags 32 /FontBBox [" + u(b.xMin) + ' '
                        + u(b.yMin) + ' ' + u(b.xMax) + ' ' + u(b.yMax) + "] /ItalicAngle 0 /Ascent " + u(f.ft->ascender)
                        + " /Descent " + u(f.ft->descender) + " /CapHeight " + u(f.ft->ascender) + " /StemV 80 /FontFile2 "
                        + std::to_string(n + 3) + " 0 R>>");
    a.fluxo(n + 3, "/Length1 " + std::to_string(f.arquivo.size()), deflate(f.arquivo));
    a.fluxo(n + 4, "",
            deflate("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo <</Registry (Adobe) "
                    "/Ordering (UCS) /Supplement 0>> def /CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                    "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                    + mapa + "endcmap CMapName currentdict /CMap defineresource pop end end"));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "uso: bench_piso PAGINAS ARQUIVO.pdf\n");
        return 2;
    }
    const int paginas = std::atoi(argv[1]);
    const double t0 = segundosCpu();
    FT_Library lib = nullptr;
    FT_Init_FreeType(&lib);
    // Objects: 1 catalogue, 2 page tree, 3-7 and 8-12 the two fonts, then each page and its content.
    auto normal = std::make_unique<Fonte>(lib, fonteNormal, 3), negrito = std::make_unique<Fonte>(lib, fonteNegrito, 8);
    Arquivo a{std::fopen(argv[2], "wb")};
    if (!a.f) {
        std::fprintf(stderr, "não foi possível criar %s\n", argv[2]);
        return 1;
    }
    a.escrever("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    a.objeto(1, "<</Type /Catalog /Pages 2 0 R>>");
    Deflate deflate;
    std::string c, kids;
    std::vector<std::pair<std::string, double>> ls;
    const double lh = normal->entrelinha();
    const int cabem = int((celulaAltura - 2) / lh);  // lines the cell shows inside its gaps
    char caixa[96];
    std::snprintf(caixa, sizeof caixa, "/MediaBox [0 0 %.2f %.2f]", larguraMm * mmPt, altura);
    int produto = 1000, obj = 13;
    // A line of text at the memo's place: the gap, then the baseline one line below the top. Td
    // moves from the previous line's start, so one text object holds the whole page.
    long antesX = 0, antesY = 0;  // hundredths of a point
    const auto texto = [&](double x, double y, int k, const std::string &codigos) {
        const long nx = std::lround((margem + (x + 3) * pt) * 100);
        const long ny = std::lround((altura - margem - (y + 1 - 0.1 * fontePt + (k + 1) * lh) * pt) * 100);
        num(c, (nx - antesX) / 100.0);
        num(c, (ny - antesY) / 100.0);
        antesX = nx, antesY = ny;
        c += "Td <";
        c += codigos;
        c += "> Tj\n";
    };
    for (int pg = 0; pg < paginas; ++pg) {
        c.clear();
        c += "0.706 0.784 0.902 rg 0.75 w\n";
        X(c, 0), Y(c, faixaAltura), num(c, colunas * celulaLargura * pt), num(c, faixaAltura * pt);
        c += "re B\n";
        for (int r = 0; r < linhas; ++r) {
            const double y = primeiraLinha + r * celulaAltura;
            for (int col = 0; col < colunas; ++col) {
                const double x = col * celulaLargura;
                X(c, x + celulaLargura), Y(c, y), c += "m ";
                X(c, x), Y(c, y), c += "l ";
                X(c, x), Y(c, y + celulaAltura), c += "l ";
                X(c, x + celulaLargura), Y(c, y + celulaAltura), c += "l\n";
            }
        }
        c += "S\n0 g\n";
        c += "BT /F2 9 Tf\n";
        antesX = antesY = 0;
        negrito->linhas(titulo, tituloLargura - 4, 2, ls);
        for (std::size_t k = 0; k < ls.size(); ++k)
            texto(2, 2, int(k), ls[k].first);
        c += "/F1 9 Tf\n";
        for (int r = 0; r < linhas; ++r) {
            ++produto;
            const double y = primeiraLinha + r * celulaAltura;
            for (int col = 0; col < colunas; ++col) {
                normal->linhas(textoCelula(produto, col), celulaLargura - 4, cabem, ls);
                for (std::size_t k = 0; k < ls.size(); ++k)
                    texto(col * celulaLargura, y, int(k), ls[k].first);
            }
        }
        normal->linhas(std::to_string(pg + 1) + '/' + std::to_string(paginas), rodapeLargura, 1, ls);
        texto(rodapeEsquerda + rodapeLargura - 4 - ls[0].second, rodapeTopo, 0, ls[0].first);
        c += "ET\n";
        a.objeto(obj, "<</Type /Page /Parent 2 0 R /Resources <</Font <</F1 3 0 R /F2 8 0 R>>>> /Contents "
                          + std::to_string(obj + 1) + " 0 R>>");
        a.fluxo(obj + 1, "", deflate(c));
        kids += std::to_string(obj) + " 0 R ";
        obj += 2;
    }
    escreverFonte(a, deflate, *normal, "LiberationSans");
    escreverFonte(a, deflate, *negrito, "LiberationSans-Bold");
    a.objeto(2, "<</Type /Pages " + std::string(caixa) + " /Count " + std::to_string(paginas) + " /Kids [" + kids + "]>>");
    const long xref = a.posicao;
    std::string x = "xref\n0 " + std::to_string(a.inicios.size()) + "\n0000000000 65535 f \n";
    for (std::size_t i = 1; i < a.inicios.size(); ++i) {
        char e[24];
        std::snprintf(e, sizeof e, "%010ld 00000 n \n", a.inicios[i]);
        x += e;
    }
    x += "trailer\n<</Size " + std::to_string(a.inicios.size()) + " /Root 1 0 R>>\nstartxref\n" + std::to_string(xref)
         + "\n%%EOF\n";
    a.escrever(x);
    std::fclose(a.f);
    normal.reset();
    negrito.reset();
    FT_Done_FreeType(lib);
    const double cpu = segundosCpu() - t0;
    relatar(paginas, cpu, double(a.posicao));
    return 0;
}
