#include "pdf/pdf_fonts.h"

#include "pdf/pdf_texto.h"
#include "platform/fonts/Fontes.h"

#include <QDebug>

#include <cmath>
#include <cstring>

namespace {

// Keeps the cache of shaped lines from growing without end on a listing of a million distinct
// descriptions: when full, the lines not asked for again since the last thinning go (the
// descriptions), the repeated ones stay (a column's codes and headings); only when those alone
// fill half of it is it emptied.
constexpr std::size_t kMaxShapedLines = 8192;

const char *const kCRLF = "\r\n";

} // namespace

TfrxPDFFont::TfrxPDFFont(const TfrxFont &font, int index)
    : Source(font),
      FFace(&fontes::abrirFace(font.Name, {(font.Style & fsBold) != 0, (font.Style & fsItalic) != 0}))
{
    FResource = "/F";
    pdf::inteiro(FResource, index);
}

bool TfrxPDFFont::MustEmbed() const
{
    return FFace->substituta();
}

const std::string &TfrxPDFFont::GlyphCodes(const QString &line, bool rtl)
{
    FCodes.clear();
    if (line.isEmpty())
        return FCodes;
    auto &cache = FShaped[rtl ? 1 : 0];
    if (const auto it = cache.find(QStringView(line)); it != cache.end()) {
        it->second.used = true;
        return it->second.codes;
    }

    const std::vector<fontes::GlifoMoldado> glyphs = FFace->moldar(line, rtl);
    const int upem = FFace->unidadesPorEm();
    const bool oneToOne = glyphs.size() == std::size_t(line.size());
    const char16_t fallback = FFace->metricas().caractereDefault;
    FCodes.reserve(glyphs.size() * 4);
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        const std::uint32_t g = glyphs[k].glifo & 0xFFFF;
        pdf::hex4(FCodes, g);
        if (g >= FPosition.size())
            FPosition.resize(std::max<std::size_t>(g + 1, FPosition.size() * 2), -1);
        if (FPosition[g] >= 0)
            continue;
        FPosition[g] = int(Glyphs.size());
        Glyphs.push_back(std::uint16_t(g));
        Widths.push_back(int(std::lround(double(glyphs[k].avanco) * 1000.0 / upem)));
        char16_t u = fallback;
        if (oneToOne)
            u = line.at(rtl ? line.size() - 1 - qsizetype(k) : qsizetype(k)).unicode();
        Unicode.push_back(u);
    }
    if (cache.size() >= kMaxShapedLines) {
        std::erase_if(cache, [](const auto &entry) { return !entry.second.used; });
        if (cache.size() >= kMaxShapedLines / 2)
            cache.clear();
        for (auto &entry : cache)
            entry.second.used = false;
    }
    return cache.insert_or_assign(line, Shaped{FCodes, false}).first->second.codes;
}

// A name object holds bytes, so the name is turned into bytes first (each character's low byte,
// as the font name has always been written) and only then escaped: a character whose low byte
// is a delimiter, a blank or a control character must not reach the file as that byte. Every
// byte outside the regular characters, '#' included, becomes '#' and two hexadecimal digits.
// The standard allows no zero byte in a name, not even escaped; it is written as '_'.
QByteArray TfrxPDFFont::PdfName() const
{
    QString name = Source.Name;
    const bool bold = Source.Style & fsBold, italic = Source.Style & fsItalic;
    if (bold || italic) {
        name += u',';
        if (bold)
            name += QLatin1String("Bold");
        if (italic)
            name += QLatin1String("Italic");
    }
    QByteArray out;
    out.reserve(name.size());
    static const char digits[] = "0123456789ABCDEF";
    for (QChar c : name) {
        const unsigned char byte = c.unicode() & 0xFF;
        const bool regular = byte > 0x20 && byte < 0x7F && !std::strchr("()<>[]{}/%#", byte);
        if (byte == 0) {
            out += '_';
        } else if (regular) {
            out += char(byte);
        } else {
            out += '#';
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    }
    return out;
}

void frxWritePDFFont(TfrxPDFFont &font, bool embedFonts, TfrxPDFFontWriter &out)
{
    const fontes::MetricasContorno &m = font.Face().metricas();
    const std::string name = font.PdfName().toStdString();
    std::string s;

    int program = 0;
    if (embedFonts || font.MustEmbed()) {
        program = out.begin(0);
        out.stream(program, font.Face().bytesArquivo(), true);
    }

    const int descriptor = out.begin(0);
    s = "<<\r\n/Type /FontDescriptor\r\n/FontName /" + name + "\r\n/FontFamily /" + name
        + "\r\n/Flags 32\r\n/FontBBox [";
    pdf::inteiro(s, m.caixaEsquerda);
    s += ' ';
    pdf::inteiro(s, m.caixaBaixo);
    s += ' ';
    pdf::inteiro(s, m.caixaDireita);
    s += ' ';
    pdf::inteiro(s, m.caixaTopo);
    s += " ]\r\n/ItalicAngle ";
    pdf::inteiro(s, m.anguloItalico);
    s += "\r\n/Ascent ";
    pdf::inteiro(s, m.ascendente);
    s += "\r\n/Descent ";
    pdf::inteiro(s, m.descendente);
    s += "\r\n/Leading ";
    pdf::inteiro(s, m.entrelinhaInterna);
    s += "\r\n/CapHeight ";
    pdf::inteiro(s, m.altura);
    s += "\r\n/StemV ";
    pdf::inteiro(s, 50 + std::lround(std::pow(m.peso / 65.0, 2)));
    s += "\r\n/AvgWidth ";
    pdf::inteiro(s, m.larguraMedia);
    s += "\r\n/MxWidth ";
    pdf::inteiro(s, m.larguraMaxima);
    s += "\r\n/MissingWidth ";
    pdf::inteiro(s, m.larguraMedia);
    s += kCRLF;
    if (program) {
        s += "/FontFile2 ";
        pdf::inteiro(s, program);
        s += " 0 R\r\n";
    }
    s += ">>\r\nendobj\r\n";
    out.write(s);

    // One bfchar block whatever the number of glyphs, as readers take it.
    std::string cmap = "/CIDInit /ProcSet findresource begin\r\n12 dict begin\r\nbegincmap\r\n"
                       "/CIDSystemInfo\r\n<< /Registry (Adobe)\r\n/Ordering (UCS)\r\n"
                       "/Ordering (Identity)\r\n/Supplement 0\r\n>> def\r\n/CMapName /";
    std::string cmapName = name;
    for (char &c : cmapName)
        if (c == ',')
            c = '+';
    cmap += cmapName + " def\r\n/CMapType 2 def\r\n1 begincodespacerange\r\n<0000> <FFFF>\r\n"
                       "endcodespacerange\r\n";
    pdf::inteiro(cmap, qint64(font.Glyphs.size()));
    cmap += " beginbfchar\r\n";
    for (std::size_t i = 0; i < font.Glyphs.size(); ++i) {
        cmap += '<';
        pdf::hex4(cmap, font.Glyphs[i]);
        cmap += "> <";
        pdf::hex4(cmap, font.Unicode[i]);
        cmap += ">\r\n";
    }
    cmap += "endbfchar\r\nendcmap\r\nCMapName currentdict /CMap defineresource pop\r\nend\r\nend\r\n";
    const int toUnicode = out.begin(0);
    out.stream(toUnicode, QByteArray::fromStdString(cmap), false);

    const int systemInfo = out.begin(0);
    out.write("<<\r\n/Registry " + out.string(systemInfo, "Adobe") + " /Ordering " + out.string(systemInfo, "Identity")
              + " /Supplement 0\r\n>>\r\nendobj\r\n");

    const int cidFont = out.begin(0);
    s = "<<\r\n/Type /Font\r\n/Subtype /CIDFontType2\r\n/BaseFont /" + name + "\r\n/CIDSystemInfo ";
    pdf::inteiro(s, systemInfo);
    s += " 0 R\r\n/FontDescriptor ";
    pdf::inteiro(s, descriptor);
    s += " 0 R\r\n/W [ ";
    for (std::size_t i = 0; i < font.Glyphs.size(); ++i) {
        pdf::inteiro(s, font.Glyphs[i]);
        s += " [";
        pdf::inteiro(s, font.Widths[i]);
        s += "] ";
    }
    s += "]\r\n>>\r\nendobj\r\n";
    out.write(s);

    out.begin(font.ObjectNumber);
    s = "<<\r\n/Type /Font\r\n/Subtype /Type0\r\n/BaseFont /" + name
        + "\r\n/Encoding /Identity-H\r\n/DescendantFonts [";
    pdf::inteiro(s, cidFont);
    s += " 0 R]\r\n/ToUnicode ";
    pdf::inteiro(s, toUnicode);
    s += " 0 R\r\n>>\r\nendobj\r\n";
    out.write(s);
}
