#pragma once
// The fonts of one PDF document: a record per report font name and style, the glyphs used in the
// order of first use with their widths (thousandths of an em) and the characters they stand for,
// and the objects each record becomes at the end of the export.
#include "engine/font.h"
#include "engine/plain_hash.h"
#include "engine/same_text.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace fontes { class FaceFonte; }

class TfrxPDFFont {
public:
    // Opens the face through the font service (Erro when no usable font exists).
    TfrxPDFFont(const TfrxFont &font, int index);

    // Same record when the name and the whole style agree; size and colour do not count.
    bool Matches(const TfrxFont &font) const
    {
        return font.Style == Source.Style && frxSameText(font.Name, Source.Name);
    }

    // The glyph codes of one line in visual order as four upper-case hexadecimal digits each,
    // entering glyphs not seen before into the lists. The result stays valid until the next call.
    const std::string &GlyphCodes(const QString &line, bool rtl);

    // The font name as a PDF name without the slash: "Courier#20New,BoldItalic".
    QByteArray PdfName() const;
    // The resource name on the pages: "/F0", "/F1"...
    const std::string &ResourceName() const { return FResource; }
    fontes::FaceFonte &Face() const { return *FFace; }
    // The file fontconfig found is not the named font: the program must travel with the PDF.
    bool MustEmbed() const;

    TfrxFont Source;
    std::vector<std::uint16_t> Glyphs;
    std::vector<int> Widths;
    std::vector<char16_t> Unicode;
    int ObjectNumber = 0;
    bool Reserved = false;

private:
    fontes::FaceFonte *FFace;
    std::string FResource;
    // Position of each glyph index in Glyphs, or −1; sized to the face's glyph count on demand.
    std::vector<int> FPosition;
    // Lines already shaped, with their glyph codes: a listing repeats most of its texts.
    struct Shaped {
        std::string codes;
        bool used = false;  // asked for again since the cache was last thinned
    };
    std::unordered_map<QString, Shaped, TfrxPlainHash, TfrxPlainEqual> FShaped[2];
    std::string FCodes;
};

// Writes the objects of one record, in order: font program (when embedded), descriptor,
// ToUnicode CMap, CID system information, CID font, and the Type 0 font under its reserved
// number. Every object goes through `begin` (which takes a new number and writes "N 0 obj",
// or with a given number sets its offset), `write` for bytes and `stream` for stream data
// (compressed and encrypted as the document says).
struct TfrxPDFFontWriter {
    std::function<int(int reserved)> begin;
    std::function<void(const std::string &)> write;
    // Writes the dictionary line, the data and "endstream" of a font program (a line break
    // after the data) or a CMap (none: its text ends with one).
    std::function<void(int object, const QByteArray &data, bool fontProgram)> stream;
    // A string of the object, delimiters included: encrypted when the document's handler
    // encrypts every string.
    std::function<std::string(int object, const char *text)> string;
};
void frxWritePDFFont(TfrxPDFFont &font, bool embedFonts, TfrxPDFFontWriter &out);
