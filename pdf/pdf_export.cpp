/*
 * Writes a PDF in one forward pass over the export driver's calls. BeginExport opens the output
 * (the caller's stream, or a GravacaoSegura file for the target), makes the document ID and any
 * cipher, writes the header and reserves object 1 for the page tree. BeginPage sets the page
 * geometry, ExportView draws views into the shared content buffer, and EndPage writes that buffer
 * as a content stream plus a page object whose parent is object 1. EndExport writes fonts, page
 * tree, information, outline, catalogue, cross-reference table and trailer. Object numbers come
 * from Reserve, which records the current output position in offsets, so number n sits at
 * offsets[n-1].
 */
#include "pdf/pdf_export.h"

#include "engine/pages.h"
#include "engine/preview_pages.h"
#include "engine/report.h"
#include "engine/resources.h"
#include "engine/text_layout.h"
#include "engine/views.h"
#include "pdf/dialogs.h"
#include "pdf/pdf_export_p.h"
#include "pdf/pdf_texto.h"
#include "platform/erro/Erro.h"
#include "platform/arquivos/gravacao_segura.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <libdeflate.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Streams as zlib streams at the fastest level. One compressor serves the whole process: its
// state is allocated once instead of once per page, and its output is a zlib stream like
// compress2's at level 1.
QByteArray deflate(const char *data, std::size_t size)
{
    struct Compressor {
        libdeflate_compressor *c = libdeflate_alloc_compressor(1);
        ~Compressor() { libdeflate_free_compressor(c); }
    };
    // Each calling thread gets its own compressor, made on its first call and freed when that
    // thread ends; if allocation failed the handle stays null, so every call on that thread
    // throws.
    static thread_local Compressor compressor;
    if (!compressor.c)
        throw Erro(QStringLiteral("Falha ao compactar os dados do PDF."));
    // The bound is the worst-case output size, so compressing into this buffer cannot run out of
    // room; the buffer is then cut down to the bytes actually written.
    QByteArray out(qsizetype(libdeflate_zlib_compress_bound(compressor.c, size)), Qt::Uninitialized);
    const std::size_t written = libdeflate_zlib_compress(compressor.c, data, size, out.data(), std::size_t(out.size()));
    // libdeflate reports 0 when the output did not fit, which the bound above should prevent.
    if (written == 0)
        throw Erro(QStringLiteral("Falha ao compactar os dados do PDF."));
    out.truncate(qsizetype(written));
    return out;
}

// Hashes a fresh GUID into the hex ID that the trailer's /ID uses twice and that RC4 preparation
// takes back as raw bytes.
QByteArray newDocumentId()
{
    // The GUID in its registry form: braces, hyphens, upper-case digits.
    const QByteArray guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper().toLatin1();
    return TfrxMD5::Digest(guid).toHex();
}

} // namespace

QByteArray frxPDFDeflate(const std::string &data)
{
    return deflate(data.data(), data.size());
}

// Nothing happens with no device or an empty buffer. A short write throws with the device's error
// text, or a fallback text when that is empty. FFlushed advances by the bytes written, so Position
// stays buffered plus flushed bytes.
void TfrxPDFOutput::Flush()
{
    if (!FDevice || FBuffer.empty())
        return;
    const qint64 written = FDevice->write(FBuffer.data(), qint64(FBuffer.size()));
    if (written != qint64(FBuffer.size()))
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo PDF: %1")
                       .arg(FDevice->errorString().isEmpty() ? QStringLiteral("erro de gravação") : FDevice->errorString()));
    FFlushed += written;
    FBuffer.clear();
}

// Resets only per-export state. substituted, failed and the colour cache are left alone;
// BeginExport resets the first two itself.
void TfrxPDFExport::Private::Clear()
{
    offsets.clear();
    content.clear();
    annots.clear();
    pageHeights.clear();
    pageObjects.clear();
    pageIndexes.clear();
    fonts.clear();
    id.clear();
    cipher.reset();
    skipPage = inPage = false;
}

// Writes only the header text. The caller must already have reserved n at the current position, or
// fixed its offset with BeginObject, or the cross-reference entry points elsewhere.
void TfrxPDFExport::Private::WriteObjectHeader(int n)
{
    std::string s;
    pdf::inteiro(s, n);
    s += " 0 obj\r\n";
    out.Write(s);
}

std::string TfrxPDFExport::Private::TextString(int n, const QString &text) const
{
    return cipher ? cipher->EncryptString(n, text) : pdf::textoHex(text);
}

std::string TfrxPDFExport::Private::ByteString(int n, const QByteArray &bytes) const
{
    // Without a cipher the bytes go out as an escaped literal in parentheses.
    return cipher ? cipher->EncryptBytes(n, bytes) : "(" + frxEscapeLiteral(bytes) + ")";
}

TfrxPreviewPages *TfrxPDFExport::Private::Pages() const
{
    // Null when there is no report or its pages are not preview pages; callers must check for
    // that.
    return q->Report ? dynamic_cast<TfrxPreviewPages *>(q->Report->PreviewPages) : nullptr;
}

void TfrxPDFExport::Private::X(std::string &s, double x, char depois) const
{
    // 0.75 points per page pixel plus the left shift: x = 100 with shiftX = 10 gives 85.
    pdf::fmt(s, 0.75 * x + shiftX, depois);
}

void TfrxPDFExport::Private::Y(std::string &s, double y, char depois) const
{
    // Flips the axis, since PDF measures up from the bottom: pageHeight 842, shiftY 0 and y = 100
    // give 767.
    pdf::fmt(s, pageHeight - shiftY - 0.75 * y, depois);
}

const std::string &TfrxPDFExport::Private::Col(TColor c)
{
    // The cached text is reused only when it is filled, so a cleared cache converts the colour
    // again.
    if (c == lastColor && !lastColorText.empty())
        return lastColorText;
    lastColor = c;
    lastColorText.clear();
    if (c == 0) {
        lastColorText = "0 0 0";
    } else if (c == 0xFFFFFF) {
        lastColorText = "1 1 1";
    } else {
        // Red is the low byte; system colours follow the platform's colour scheme.
        int r = int(c & 0xFF), g = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
        if (IsSystemColor(c)) {
            const QColor rgb = frxColor(c);
            r = rgb.red();
            g = rgb.green();
            b = rgb.blue();
        }
        pdf::fmt(lastColorText, r / 255.0);
        lastColorText += ' ';
        pdf::fmt(lastColorText, g / 255.0);
        lastColorText += ' ';
        pdf::fmt(lastColorText, b / 255.0);
    }
    return lastColorText;
}

TfrxPDFFont &TfrxPDFExport::Private::RegisterFont(const TfrxFont &font)
{
    // A linear search: an equal font reuses its entry, so each distinct font gets one resource.
    // References stay valid because the vector holds pointers.
    for (const auto &f : fonts)
        if (f->Matches(font))
            return *f;
    // A new font gets its index among the registered fonts as the second argument.
    fonts.push_back(std::make_unique<TfrxPDFFont>(font, int(fonts.size())));
    TfrxPDFFont &added = *fonts.back();
    // Listed once per name when the font must be embedded but embedding is off.
    if (added.MustEmbed() && !q->EmbeddedFonts && !substituted.contains(font.Name))
        substituted.append(font.Name);
    return added;
}

// ---- the filter -----------------------------------------------------------------------------

TfrxPDFExport::TfrxPDFExport() : d(std::make_unique<Private>())
{
    // Back pointer used by Private to reach the export settings and the report.
    d->q = this;
}

TfrxPDFExport::~TfrxPDFExport() = default;

QString TfrxPDFExport::FilterDescription() const
{
    return frxGet(QStringLiteral("PDFexport"));
}

int TfrxPDFExport::ShowOptionsDialog()
{
    return frxShowPDFExportDialog(this);
}

const QStringList &TfrxPDFExport::SubstitutedFonts() const
{
    return d->substituted;
}

bool TfrxPDFExport::BeginExport()
{
    // Returns false, writing nothing, when there is neither a file name nor a stream.
    if (FileName.isEmpty() && !Stream)
        return false;
    QString target = FileName;
    // A bare file name is placed in DefaultPath; a name with a directory is used as given.
    if (!Stream && !DefaultPath.isEmpty() && QFileInfo(target).fileName() == target)
        target = QDir(DefaultPath).filePath(target);

    const bool encrypting = !OwnerPassword.isEmpty() || !UserPassword.isEmpty();
    if (encrypting) {
        // Refused before any file is touched: a password the method would store differently
        // from what the user typed makes a file nobody can open.
        if (const QString problem = frxPasswordsProblem(UserPassword, OwnerPassword, Encryption); !problem.isEmpty())
            throw Erro(problem);
    }
    // State is reset before the output opens. The error count is snapshotted so EndExport can tell
    // whether the driver added errors during this run.
    d->Clear();
    d->substituted.clear();
    d->failed = false;
    d->errorsAtStart = Report ? int(Report->Errors().size()) : 0;

    if (Stream) {
        d->out.Open(Stream);
    } else {
        // The target path is kept for OpenAfterExport; the device written to belongs to the
        // GravacaoSegura object.
        d->file = std::make_unique<GravacaoSegura>(target, QStringLiteral("o PDF"));
        d->target = target;
        d->out.Open(&d->file->dispositivo());
    }
    // The ID must exist before the cipher, because RC4 preparation takes its raw bytes.
    d->id = newDocumentId();
    d->aes = encrypting && Encryption == TfrxPDFEncryption::AES_256;
    if (encrypting) {
        // The owner password a user left empty is the user's; the setting keeps it.
        if (OwnerPassword.isEmpty())
            OwnerPassword = UserPassword;
        if (d->aes) {
            auto aes = std::make_unique<TfrxPDFSecurityAES256>();
            aes->Prepare(OwnerPassword, UserPassword, ProtectionFlags);
            d->cipher = std::move(aes);
        } else {
            auto rc4 = std::make_unique<TfrxPDFSecurity>();
            rc4->Prepare(OwnerPassword, UserPassword, ProtectionFlags, QByteArray::fromHex(d->id));
            d->cipher = std::move(rc4);
        }
        // Setting the property itself means a protected export leaves EmbeddedFonts true for later
        // exports too.
        EmbeddedFonts = true;
    }

    // AES 256 bits came with PDF 1.7's extension level 8 (see the catalogue).
    d->out.Write(d->aes ? "%PDF-1.7\r\n" : "%PDF-1.5\r\n", 10);
    // Records a placeholder offset; EndExport overwrites offsets[0] where the page tree is
    // actually written.
    d->Reserve();  // object 1, the page tree, written last

    // The progress window appears only when preview pages exist and both the filter and the report
    // ask for progress.
    if (TfrxPreviewPages *pages = d->Pages(); pages && ShowProgress && Report->ShowProgress)
        d->progress = frxInstallPDFProgress(pages, Report);
    return true;
}

void TfrxPDFExport::BeginPage(TfrxReportPage *page, int index)
{
    // The driver only stops after the page in hand; a page begun after the user cancelled is not
    // what the user asked for, so it stays out and the file holds the pages done until then.
    d->skipPage = Report && Report->Terminated;
    d->inPage = true;
    d->content.clear();
    d->annots.clear();
    if (d->skipPage)
        return;
    // Paper sizes are in millimetres: 210 mm times 72/25.4 gives about 595.3 points.
    const double mm = 72.0 / 25.4;
    d->pageWidth = page->PaperWidth() * mm;
    d->pageHeight = page->PaperHeight() * mm;
    d->shiftX = 0.05 * page->LeftMargin;
    d->shiftY = 0.05 * page->TopMargin;
    // Pushed only for pages not skipped. The outline looks up heights and page objects by a page's
    // position in pageIndexes.
    d->pageHeights.push_back(d->pageHeight);
    d->pageIndexes.push_back(index);
}

void TfrxPDFExport::ExportView(TfrxComponent *component)
{
    // Views outside a page, on a skipped page, or that are not views are ignored. Unprintable ones
    // are dropped unless ExportNotPrintable is set.
    if (!d->inPage || d->skipPage)
        return;
    if (!component || !component->IsView())
        return;
    auto *view = static_cast<TfrxView *>(component);
    if (!view->Printable && !ExportNotPrintable)
        return;
    try {
        d->Draw(view);
    } catch (...) {
        // Marks the run as failed before rethrowing, so EndExport keeps the old file whatever the
        // driver does with the exception.
        d->failed = true;
        throw;
    }
}

void TfrxPDFExport::EndPage(TfrxReportPage *, int)
{
    if (!d->inPage)
        return;
    // Cleared first, so a second EndPage for the same page does nothing.
    d->inPage = false;
    if (d->skipPage)
        return;
    try {
        if (d->pageAsForm) {
            // In sheet mode the page becomes a form object and no page object or page-tree entry
            // is added.
            d->WriteForm();
            return;
        }
        TfrxPDFOutput &out = d->out;
        const int contents = d->Reserve();
        d->WriteObjectHeader(contents);
        std::string s;
        QByteArray data;
        if (Compressed) {
            // Compressed first, then encrypted. /Length is the final size, /Length1 the size
            // before compression.
            data = d->Encrypt(contents, deflate(d->content.data(), d->content.size()));
            s = "<< /Filter /FlateDecode /Length ";
            pdf::inteiro(s, data.size());
            s += " /Length1 ";
            pdf::inteiro(s, qint64(d->content.size()));
            s += " >>\r\nstream\r\n";
        } else {
            data = d->Encrypt(contents, QByteArray::fromStdString(d->content));
            s = "<< /Length ";
            pdf::inteiro(s, data.size());
            s += " >>\r\nstream\r\n";
        }
        out.Write(s);
        out.Write(data);
        // Only the compressed form puts a line break before endstream.
        out.Write(Compressed ? "\r\nendstream\r\nendobj\r\n" : "endstream\r\nendobj\r\n");
        // The buffer keeps its room for the next page: pages of a report are alike in size.
        d->content.clear();

        for (const auto &font : d->fonts)
            if (!font->Reserved) {
                // Fonts first seen on this page get numbers now, so the page can refer to them;
                // their objects are written in EndExport, which fixes these offsets.
                font->ObjectNumber = d->Reserve();
                font->Reserved = true;
            }

        const int pageObject = d->Reserve();
        d->pageObjects.push_back(pageObject);
        s.clear();
        pdf::inteiro(s, pageObject);
        // The parent is object 1, the page tree reserved in BeginExport.
        s += " 0 obj\r\n<<\r\n/Type /Page\r\n/Parent 1 0 R\r\n/MediaBox [0 0 ";
        pdf::fmt(s, d->pageWidth);
        s += ' ';
        pdf::fmt(s, d->pageHeight);
        s += " ]\r\n";
        if (!d->annots.empty()) {
            s += "/Annots [\r\n" + d->annots + "]\r\n";
            d->annots.clear();
        }
        s += "/Resources <<\r\n/Font << ";
        // Every font registered so far is listed, not only those this page uses.
        for (const auto &font : d->fonts) {
            s += font->ResourceName() + ' ';
            pdf::inteiro(s, font->ObjectNumber);
            s += " 0 R ";
        }
        s += ">>\r\n/XObject <<\r\n>>\r\n/ProcSet [/PDF /Text /ImageC ]\r\n>>\r\n/Contents ";
        pdf::inteiro(s, contents);
        s += " 0 R\r\n>>\r\nendobj\r\n";
        out.Write(s);
    } catch (...) {
        d->failed = true;
        throw;
    }
}

namespace {

struct OutlineItem {
    // Points into the entries vector local to EndExport, so an item is only valid while that
    // vector lives.
    const TfrxOutlineEntry *entry;
    int object = 0;
    std::vector<OutlineItem> children;
};

} // namespace

void TfrxPDFExport::EndExport()
{
    // A failure anywhere in the page cycle (ours or the driver's, which lands in the report's
    // errors) keeps the old file: the temporary one is dropped.
    const bool failedRun = d->failed || (Report && int(Report->Errors().size()) > d->errorsAtStart);
    d->progress.reset();
    // Its destructor runs on every way out, including a throw: it closes the output and drops the
    // file object, which discards the temporary file unless concluir already renamed it.
    struct Cleanup {
        TfrxPDFExport::Private *d;
        ~Cleanup()
        {
            d->out.Close();
            d->file.reset();  // unless renamed over the target, the temporary file goes
            d->Clear();
        }
    } cleanup{d.get()};
    // Nothing is written when BeginExport never opened an output or the run failed.
    if (!d->out.IsOpen() || failedRun)
        return;

    TfrxPDFOutput &out = d->out;
    std::string s;

    // Fonts that were registered but never reached a page end still need their number.
    for (const auto &font : d->fonts)
        if (!font->Reserved) {
            font->ObjectNumber = d->Reserve();
            font->Reserved = true;
        }
    TfrxPDFFontWriter writer;
    writer.begin = [this](int reserved) {
        // A number given in advance gets its real offset fixed now; 0 asks for a fresh number at
        // the current position.
        const int n = reserved ? reserved : d->Reserve();
        if (reserved)
            d->BeginObject(reserved);
        d->WriteObjectHeader(n);
        return n;
    };
    writer.write = [&out](const std::string &text) { out.Write(text); };
    // RC4 leaves these as they always were, in clear; AES encrypts every string, as its readers
    // decrypt every string.
    writer.string = [this](int object, const char *text) {
        // With RC4 these strings are written unescaped in parentheses; with AES they go through
        // ByteString.
        return d->aes ? d->ByteString(object, text) : "(" + std::string(text) + ")";
    };
    writer.stream = [this, &out](int object, const QByteArray &bytes, bool fontProgram) {
        std::string head;
        QByteArray data;
        if (Compressed) {
            data = d->Encrypt(object, deflate(bytes.constData(), std::size_t(bytes.size())));
            head = "<< /Length ";
            pdf::inteiro(head, data.size());
            // Same entries as the page streams, in another order; the stream header is followed by
            // the fontProgram choice of line break.
            head += "  /Filter /FlateDecode /Length1 ";
            pdf::inteiro(head, bytes.size());
        } else {
            data = d->Encrypt(object, bytes);
            head = "<< /Length ";
            pdf::inteiro(head, data.size());
            head += " /Length1 ";
            pdf::inteiro(head, bytes.size());
        }
        head += " >>\r\nstream\r\n";
        out.Write(head);
        out.Write(data);
        out.Write(fontProgram ? "\r\nendstream\r\nendobj\r\n" : "endstream\r\nendobj\r\n");
    };
    for (const auto &font : d->fonts)
        frxWritePDFFont(*font, EmbeddedFonts, writer);

    // Page tree.
    d->offsets[0] = out.Position();
    s = "1 0 obj\r\n<<\r\n/Type /Pages\r\n/Kids [";
    for (int page : d->pageObjects) {
        pdf::inteiro(s, page);
        s += " 0 R ";
    }
    s += "]\r\n/Count ";
    pdf::inteiro(s, qint64(d->pageObjects.size()));
    s += "\r\n>>\r\nendobj\r\n";
    out.Write(s);

    // Document information.
    const int info = d->Reserve();
    d->WriteObjectHeader(info);
    // Local time with no zone offset. Both dates share one string, made once under the information
    // object's number.
    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    s = "<<\r\n";
    const std::pair<const char *, const QString *> entries[] = {
        {"/Title ", &Title}, {"/Author ", &Author}, {"/Subject ", &Subject},
        {"/Keywords ", &Keywords}, {"/Creator ", &Creator}, {"/Producer ", &Producer}};
    for (const auto &[key, value] : entries)
        s += std::string(key) + d->TextString(info, *value) + "\r\n";
    const QString stamp = QStringLiteral("D:") + date;
    const std::string dateText = d->ByteString(info, stamp.toLatin1());
    s += "/CreationDate " + dateText + "\r\n";
    s += "/ModDate " + dateText + "\r\n";
    s += ">>\r\nendobj\r\n";
    out.Write(s);

    // Outline: only items on exported pages, depth first, numbered in the order written.
    int outlineRoot = 0;
    if (Outline) {
        TfrxPreviewPages *pages = d->Pages();
        const std::vector<TfrxOutlineEntry> entries = pages ? pages->OutlineEntries()
                                                            : std::vector<TfrxOutlineEntry>{};
        std::function<std::vector<OutlineItem>(const std::vector<TfrxOutlineEntry> &)> keep =
            [&](const std::vector<TfrxOutlineEntry> &list) {
                std::vector<OutlineItem> items;
                for (const TfrxOutlineEntry &e : list) {
                    // An entry whose page was not exported is dropped together with all its
                    // children, even children whose own pages were exported.
                    if (std::find(d->pageIndexes.begin(), d->pageIndexes.end(), e.Page)
                        == d->pageIndexes.end())
                        continue;
                    items.push_back({&e, 0, keep(e.Children)});
                }
                return items;
            };
        std::vector<OutlineItem> items = keep(entries);
        if (!items.empty()) {
            // Pre-numbers the objects in the order Reserve will hand them out: with 12 offsets the
            // root becomes 13, the first item 14 and its first child 15. write then calls Reserve
            // in the same depth-first order, so each reservation matches item.object.
            int next = int(d->offsets.size()) + 1;
            outlineRoot = next++;
            std::function<void(std::vector<OutlineItem> &)> number = [&](std::vector<OutlineItem> &list) {
                for (OutlineItem &item : list) {
                    item.object = next++;
                    number(item.children);
                }
            };
            number(items);
            d->Reserve();
            d->WriteObjectHeader(outlineRoot);
            s = "<<\r\n/Type /Outlines\r\n/Count ";
            // Counts only the top-level items.
            pdf::inteiro(s, qint64(items.size()));
            s += "\r\n/First ";
            pdf::inteiro(s, items.front().object);
            s += " 0 R\r\n/Last ";
            pdf::inteiro(s, items.back().object);
            s += " 0 R\r\n>>\r\nendobj\r\n";
            out.Write(s);
            std::function<void(std::vector<OutlineItem> &, int)> write =
                [&](std::vector<OutlineItem> &list, int parent) {
                    for (std::size_t i = 0; i < list.size(); ++i) {
                        OutlineItem &item = list[i];
                        d->Reserve();
                        d->WriteObjectHeader(item.object);
                        // The position of the entry's page among exported pages; the filter in
                        // keep ensures it is found, and the first match is used.
                        const std::size_t exported = std::size_t(
                            std::find(d->pageIndexes.begin(), d->pageIndexes.end(), item.entry->Page)
                            - d->pageIndexes.begin());
                        std::string o = "<<\r\n/Title " + d->TextString(item.object, item.entry->Text) + "\r\n/Parent ";
                        pdf::inteiro(o, parent);
                        o += " 0 R\r\n";
                        if (i > 0) {
                            o += "/Prev ";
                            pdf::inteiro(o, list[i - 1].object);
                            o += " 0 R\r\n";
                        }
                        if (i + 1 < list.size()) {
                            o += "/Next ";
                            pdf::inteiro(o, list[i + 1].object);
                            o += " 0 R\r\n";
                        }
                        if (!item.children.empty()) {
                            o += "/First ";
                            pdf::inteiro(o, item.children.front().object);
                            o += " 0 R\r\n/Last ";
                            pdf::inteiro(o, item.children.back().object);
                            o += " 0 R\r\n/Count ";
                            pdf::inteiro(o, qint64(item.children.size()));
                            o += "\r\n";
                        }
                        o += "/Dest [";
                        pdf::inteiro(o, d->pageObjects[exported]);
                        o += " 0 R /XYZ 0 ";
                        // The target height is the page height less 0.75 times the entry's top,
                        // rounded; the top margin shift is not applied here.
                        pdf::inteiro(o, nint(d->pageHeights[exported] - 0.75 * item.entry->Top));
                        o += " 0]\r\n>>\r\nendobj\r\n";
                        out.Write(o);
                        write(item.children, item.object);
                    }
                };
            write(items, outlineRoot);
        }
    }

    // Catalogue.
    const int catalog = d->Reserve();
    d->WriteObjectHeader(catalog);
    s = "<<\r\n/Type /Catalog\r\n/Pages 1 0 R\r\n/PageMode ";
    // Outline view is asked for whenever Outline is set, even if no item survived filtering.
    s += Outline ? "/UseOutlines\r\n" : "/UseNone\r\n";
    if (outlineRoot) {
        s += "/Outlines ";
        pdf::inteiro(s, outlineRoot);
        s += " 0 R\r\n";
    }
    if (d->aes)
        s += "/Extensions << /ADBE << /BaseVersion /1.7 /ExtensionLevel 8 >> >>\r\n";
    s += "/ViewerPreferences <<\r\n";
    // The title is shown in the viewer's title bar only when there is one.
    if (!Title.isEmpty())
        s += "/DisplayDocTitle true\r\n";
    if (HideToolbar)
        s += "/HideToolbar true\r\n";
    if (HideMenubar)
        s += "/HideMenubar true\r\n";
    if (HideWindowUI)
        s += "/HideWindowUI true\r\n";
    if (FitWindow)
        s += "/FitWindow true\r\n";
    if (CenterWindow)
        s += "/CenterWindow true\r\n";
    if (!PrintScaling)
        s += "/PrintScaling /None\r\n";
    s += ">>\r\n>>\r\nendobj\r\n";
    out.Write(s);

    // Cross-reference table: every entry 20 bytes.
    const qint64 xref = out.Position();
    s = "xref\r\n0 ";
    pdf::inteiro(s, qint64(d->offsets.size()) + 1);
    s += "\r\n0000000000 65535 f\r\n";
    for (qint64 offset : d->offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010lld 00000 n\r\n", static_cast<long long>(offset));
        s += entry;
    }
    s += "trailer\r\n<<\r\n/Size ";
    pdf::inteiro(s, qint64(d->offsets.size()) + 1);
    s += "\r\n/Root ";
    pdf::inteiro(s, catalog);
    s += " 0 R\r\n/Info ";
    pdf::inteiro(s, info);
    s += " 0 R\r\n/ID [<" + d->id.toStdString() + "><" + d->id.toStdString() + ">]\r\n";
    if (d->cipher)
        s += d->cipher->Dictionary();
    s += ">>\r\nstartxref\r\n";
    pdf::inteiro(s, xref);
    s += "\r\n%%EOF\r\n";
    out.Write(s);
    // Everything must reach the device before concluir replaces the target.
    out.Flush();

    // Only a file export is completed and opened; the caller's stream is left open as it was
    // given.
    if (d->file) {
        d->file->concluir();
        d->file.reset();
        if (OpenAfterExport)
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(d->target).absoluteFilePath()));
    }
}
