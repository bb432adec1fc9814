#pragma once
// The PDF writer as an export filter. Creating it enters it into the engine's filter list, so the
// preview's export menu offers "Arquivo PDF..."; the export driver runs it over the prepared
// pages. One forward pass: each page's content stream and page object are written when the page
// ends; fonts, page tree, information, outline, catalogue, cross-reference table and trailer at
// the end.
//
// The file is written beside the target under a temporary name and renamed over it only when the
// export has finished: a failure leaves an earlier file of that name as it was, and a cancel
// still gives a complete file of the pages done.
#include "engine/export_filter.h"
#include "engine/sheet_export.h"
#include "pdf/passwords.h"

#include <QString>

#include <memory>

class QIODevice;

enum TfrxPDFPermission : quint8 { ePrint = 1, eModify = 2, eCopy = 4, eAnnot = 8 };
using TfrxPDFPermissions = quint8;

class TfrxPDFExport : public TfrxCustomExportFilter, public TfrxSheetExport {
public:
    TfrxPDFExport();
    ~TfrxPDFExport() override;

    QString FilterDescription() const override;
    int ShowOptionsDialog() override;
    bool BeginExport() override;
    void ExportView(TfrxComponent *view) override;
    void EndExport() override;
    void EndPage(TfrxReportPage *page, int index) override;
    void BeginPage(TfrxReportPage *page, int index) override;
    // The document a printer receives: compressed, fonts embedded, no outline, no password.
    std::unique_ptr<TfrxSheetWriter> NewSheetWriter() override;

    bool Compressed = true;
    bool EmbeddedFonts = false;
    bool OpenAfterExport = false;
    bool PrintOptimized = false;
    bool Outline = false;
    bool Background = false;
    bool HTMLTags = true;
    QString Title;
    QString Author = QStringLiteral("Quelvora Relatórios");
    QString Subject = QStringLiteral("Quelvora Relatórios PDF export");
    QString Keywords, Creator, Producer;
    QString UserPassword, OwnerPassword;
    TfrxPDFPermissions ProtectionFlags = ePrint | eModify | eCopy | eAnnot;
    // How a document with a password is encrypted. Passwords it cannot take make BeginExport fail
    // with the reason (frxPasswordProblem).
    TfrxPDFEncryption Encryption = TfrxPDFEncryption::RC4_128;
    bool HideToolbar = false;
    bool HideMenubar = false;
    bool HideWindowUI = false;
    bool FitWindow = false;
    bool CenterWindow = false;
    bool PrintScaling = false;

    // A caller's stream instead of a file (not owned; it stays open and no dialog is shown).
    QIODevice *Stream = nullptr;

    // The fonts of the last export that had to be embedded because the file found is a
    // stand-in for the font the report names (the names as the report gives them).
    const QStringList &SubstitutedFonts() const;

    struct Private;

private:
    friend class TfrxPDFSheetWriter;
    std::unique_ptr<Private> d;
};
