// The document a printer receives, written by the PDF writer: every prepared page becomes a form
// object drawn exactly as the export draws it, and every sheet is a page of its own size that
// places those forms with the print loop's scale, offset and clip. A page that one sheet shows
// as it is prints as its exported self; a page split over several sheets is written once and
// placed on each.
#include "pdf/pdf_export.h"
#include "pdf/pdf_export_p.h"
#include "pdf/pdf_texto.h"

#include "engine/preview_pages.h"
#include "engine/report.h"
#include "platform/erro/Erro.h"

#include <charconv>
#include <map>

namespace {

constexpr double kPontosPorMm = 72.0 / 25.4;

// Matrices need more than the two decimals of coordinates: a scale of 0.87 instead of 0.8735
// would move the far edge of a 340-mm page by more than a millimetre.
void numero(std::string &s, double v)
{
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::abs(v) < 5e-6 ? 0.0 : v,
                                 std::chars_format::fixed, 5);
    s.append(buf, r.ptr);
    s += ' ';
}

} // namespace

void TfrxPDFExport::Private::WriteForm()
{
    annots.clear();  // links point at places of a page; a form on a sheet has none
    for (const auto &font : fonts)
        if (!font->Reserved) {
            font->ObjectNumber = Reserve();
            font->Reserved = true;
        }
    const int form = Reserve();
    WriteObjectHeader(form);
    const QByteArray data = frxPDFDeflate(content);
    std::string s = "<< /Type /XObject /Subtype /Form /BBox [0 0 ";
    pdf::fmt(s, pageWidth);
    s += ' ';
    pdf::fmt(s, pageHeight);
    s += " ] /Resources << /Font << ";
    for (const auto &font : fonts) {
        s += font->ResourceName() + ' ';
        pdf::inteiro(s, font->ObjectNumber);
        s += " 0 R ";
    }
    s += ">> /ProcSet [/PDF /Text /ImageC ] >> /Filter /FlateDecode /Length ";
    pdf::inteiro(s, data.size());
    s += " >>\r\nstream\r\n";
    out.Write(s);
    out.Write(data);
    out.Write("\r\nendstream\r\nendobj\r\n");
    content.clear();
    content.shrink_to_fit();
    lastForm = form;
}

class TfrxPDFSheetWriter : public TfrxSheetWriter {
public:
    bool BeginDocument(TfrxPreviewPages *pages, QIODevice *out, const QString &title) override
    {
        FPages = pages;
        FPdf.Report = pages ? pages->Report() : nullptr;
        FPdf.ShowDialog = false;
        FPdf.ShowProgress = false;
        FPdf.Stream = out;
        FPdf.Compressed = true;
        // A printer has none of the user's fonts: every font travels with the job.
        FPdf.EmbeddedFonts = true;
        FPdf.Outline = false;
        FPdf.Title = title;
        FPdf.Creator = QStringLiteral("Quelvora");
        if (!FPdf.BeginExport())
            return false;
        FPdf.d->pageAsForm = true;
        return true;
    }

    void BeginSheet(double widthMm, double heightMm) override
    {
        FWidth = widthMm * kPontosPorMm;
        FHeight = heightMm * kPontosPorMm;
        FContent.clear();
        FForms.clear();
    }

    void PlacePage(int index, int copyNo, const QTransform &matrix, const QRectF &clip) override
    {
        TfrxPDFExport::Private &d = *FPdf.d;
        if (index != FLastIndex || copyNo != FLastCopy || !FLastForm) {
            d.lastForm = 0;
            frxExportPage(FPages, &FPdf, index, copyNo);
            FLastIndex = index;
            FLastCopy = copyNo;
            FLastForm = d.lastForm;
            FFormHeight = d.pageHeight;
        }
        if (!FLastForm)
            return;
        // The form's points (origin bottom-left) to the page's pixels, then the loop's matrix to
        // the sheet's millimetres, then to the sheet's points (origin bottom-left).
        const QTransform paraPixels(1 / 0.75, 0, 0, -1 / 0.75, 0, FFormHeight / 0.75);
        const QTransform paraFolha(kPontosPorMm, 0, 0, -kPontosPorMm, 0, FHeight);
        const QTransform m = paraPixels * matrix * paraFolha;
        FContent += "q\n";
        if (!clip.isEmpty()) {
            numero(FContent, clip.left() * kPontosPorMm);
            numero(FContent, FHeight - clip.bottom() * kPontosPorMm);
            numero(FContent, clip.width() * kPontosPorMm);
            numero(FContent, clip.height() * kPontosPorMm);
            FContent += "re W n\n";
        }
        for (double v : {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()})
            numero(FContent, v);
        FContent += "cm /Pg";
        pdf::inteiro(FContent, FLastForm);
        FContent += " Do\nQ\n";
        FForms[FLastForm] = true;
    }

    void EndSheet() override
    {
        TfrxPDFExport::Private &d = *FPdf.d;
        TfrxPDFOutput &out = d.out;
        const int contents = d.Reserve();
        d.WriteObjectHeader(contents);
        const QByteArray data = frxPDFDeflate(FContent);
        std::string s = "<< /Filter /FlateDecode /Length ";
        pdf::inteiro(s, data.size());
        s += " >>\r\nstream\r\n";
        out.Write(s);
        out.Write(data);
        out.Write("\r\nendstream\r\nendobj\r\n");

        const int page = d.Reserve();
        d.pageObjects.push_back(page);
        s.clear();
        pdf::inteiro(s, page);
        s += " 0 obj\r\n<<\r\n/Type /Page\r\n/Parent 1 0 R\r\n/MediaBox [0 0 ";
        pdf::fmt(s, FWidth);
        s += ' ';
        pdf::fmt(s, FHeight);
        s += " ]\r\n/Resources << /XObject << ";
        for (const auto &[form, used] : FForms) {
            s += "/Pg";
            pdf::inteiro(s, form);
            s += ' ';
            pdf::inteiro(s, form);
            s += " 0 R ";
        }
        s += ">> /ProcSet [/PDF /Text /ImageC ] >>\r\n/Contents ";
        pdf::inteiro(s, contents);
        s += " 0 R\r\n>>\r\nendobj\r\n";
        out.Write(s);
        FContent.clear();
    }

    void EndDocument() override
    {
        if (FPdf.d->failed)
            throw Erro(QStringLiteral("Não foi possível montar o documento de impressão."));
        FPdf.EndExport();
    }

private:
    TfrxPDFExport FPdf;
    TfrxPreviewPages *FPages = nullptr;
    double FWidth = 0, FHeight = 0, FFormHeight = 0;
    std::string FContent;
    std::map<int, bool> FForms;
    int FLastIndex = -1, FLastCopy = 0, FLastForm = 0;
};

std::unique_ptr<TfrxSheetWriter> TfrxPDFExport::NewSheetWriter()
{
    return std::make_unique<TfrxPDFSheetWriter>();
}
