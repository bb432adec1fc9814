#pragma once
// Writer state shared by the document part (pdf_export.cpp) and the page drawing
// (pdf_drawing.cpp). Emptied at the start of BeginExport and again by EndExport.
#include "pdf/pdf_export.h"
#include "pdf/pdf_fonts.h"
#include "pdf/security.h"
#include "pdf/security_aes.h"
#include "engine/units.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringList>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

class GravacaoSegura;
class TfrxPreviewPages;
class TfrxCustomMemoView;
class TfrxCustomLineView;
class TfrxShapeView;
class TfrxView;
class TfrxFrame;

// Output with the byte position every offset entry needs; buffered, because the file gets many
// small writes.
class TfrxPDFOutput {
public:
    void Open(QIODevice *device) { FDevice = device; FFlushed = device->pos(); FBuffer.clear(); }
    void Write(const char *data, std::size_t size)
    {
        FBuffer.append(data, size);
        if (FBuffer.size() >= (1 << 18))
            Flush();
    }
    void Write(const std::string &s) { Write(s.data(), s.size()); }
    void Write(const QByteArray &b) { Write(b.constData(), std::size_t(b.size())); }
    void Write(const char *text) { Write(text, std::strlen(text)); }
    qint64 Position() const { return FFlushed + qint64(FBuffer.size()); }
    void Flush();
    bool IsOpen() const { return FDevice != nullptr; }
    void Close() { FDevice = nullptr; FBuffer.clear(); }

private:
    QIODevice *FDevice = nullptr;
    std::string FBuffer;
    qint64 FFlushed = 0;
};

struct TfrxPDFExport::Private {
    TfrxPDFExport *q = nullptr;

    // Output: the caller's stream, or the temporary file renamed over the target at the end.
    TfrxPDFOutput out;
    std::unique_ptr<GravacaoSegura> file;
    QString target;

    std::vector<qint64> offsets;  // object n at offsets[n − 1]
    std::string content;          // drawing of the current page
    std::string annots;           // "A 0 R " lines of the current page's links
    std::vector<double> pageHeights;   // in points, per exported page
    std::vector<int> pageObjects;      // page object numbers in export order
    std::vector<int> pageIndexes;      // report page index of each exported page
    std::vector<std::unique_ptr<TfrxPDFFont>> fonts;
    QStringList substituted;
    QByteArray id;  // 32 lower-case hexadecimal digits
    // The security handler of a protected export; none for a clear one.
    std::unique_ptr<TfrxPDFCipher> cipher;
    bool aes = false;  // the cipher is AES 256 bits
    // A text string of object n: hexadecimal UTF-16, or encrypted under the object's key.
    std::string TextString(int n, const QString &text) const;
    // A string of bytes of object n (dates, the fonts' system information).
    std::string ByteString(int n, const QByteArray &bytes) const;
    // Stream data as written: the /Length entry takes the size of the result.
    QByteArray Encrypt(int n, const QByteArray &data) const { return cipher ? cipher->EncryptStream(n, data) : data; }

    // Geometry of the current page: points, and the margin shifts.
    double pageWidth = 0, pageHeight = 0, shiftX = 0, shiftY = 0;
    // A page begun after the user cancelled is left out (see BeginPage).
    bool skipPage = false;
    bool inPage = false;
    // Something failed during this export: EndExport then keeps the old file.
    bool failed = false;
    int errorsAtStart = 0;

    // Last colour converted (kept from one export to the next).
    TColor lastColor = 0;
    std::string lastColorText = "0 0 0";

    // Progress window of a widget application, while the export runs.
    std::shared_ptr<void> progress;

    void Clear();
    int Reserve() { offsets.push_back(out.Position()); return int(offsets.size()); }
    void BeginObject(int n) { offsets[std::size_t(n - 1)] = out.Position(); }
    void WriteObjectHeader(int n);
    TfrxPreviewPages *Pages() const;

    // Coordinates: page pixels to points with the margin shifts.
    // A page coordinate in points; `depois`, when given, follows it (the blank before the next).
    void X(std::string &s, double x, char depois = 0) const;
    void Y(std::string &s, double y, char depois = 0) const;
    const std::string &Col(TColor c);

    TfrxPDFFont &RegisterFont(const TfrxFont &font);

    // Writing sheets (pdf_sheets.cpp): a page ends as a form object that sheets place, not as a
    // page of its own; lastForm is the object number of the last one.
    bool pageAsForm = false;
    int lastForm = 0;
    void WriteForm();

    // Page drawing (pdf_drawing.cpp).
    void Draw(TfrxView *view);
    void DrawMemo(TfrxCustomMemoView *memo);
    void DrawFrame(TfrxView *view, double L, double T, double W, double H);
    void DrawLine(TfrxCustomLineView *line);
    void DrawShape(TfrxShapeView *shape);
    void DrawImage(TfrxView *view);
    void WriteLink(TfrxView *view);
};

// zlib at level 1, as every stream of the file.
QByteArray frxPDFDeflate(const std::string &data);

// The dash line of a frame style and width, "[2.00 6.00 ] 0 d" for a dotted rule of width 1.
void frxPDFDash(std::string &s, int style, double width);
