#pragma once
// The settings of the PDF export component `ExportarPDF` that sits beside the report. The PDF
// writer takes them over when the preview exports; its options dialog starts from them.
#include <QString>

struct TConfiguracaoExportarPDF {
    bool UseFileCache = true;
    bool ShowProgress = true;
    bool OverwritePrompt = false;
    bool PrintOptimized = false;
    bool Outline = false;
    bool Background = false;
    bool HTMLTags = true;
    QString Author = QStringLiteral("Quelvora Relatórios");
    QString Subject = QStringLiteral("Quelvora Relatórios PDF export");
    // ProtectionFlags: what a reader may do with a protected document.
    bool ePrint = true;
    bool eModify = true;
    bool eCopy = true;
    bool eAnnot = true;
    bool HideToolbar = false;
    bool HideMenubar = false;
    bool HideWindowUI = false;
    bool FitWindow = false;
    bool CenterWindow = false;
    bool PrintScaling = false;
};

#include "pdf/pdf_export.h"

// ExportarPDF as the main window and the batch command use it: the PDF writer with the settings
// above. The writer's own defaults hold for what the settings leave out (Compressed on,
// EmbeddedFonts off, empty passwords).
inline void ConfigurarExportarPDF(TfrxPDFExport &filtro, const TConfiguracaoExportarPDF &c)
{
    filtro.UseFileCache = c.UseFileCache;
    filtro.ShowProgress = c.ShowProgress;
    filtro.OverwritePrompt = c.OverwritePrompt;
    filtro.PrintOptimized = c.PrintOptimized;
    filtro.Outline = c.Outline;
    filtro.Background = c.Background;
    filtro.HTMLTags = c.HTMLTags;
    filtro.Author = c.Author;
    filtro.Subject = c.Subject;
    filtro.ProtectionFlags = (c.ePrint ? ePrint : 0) | (c.eModify ? eModify : 0) | (c.eCopy ? eCopy : 0)
                             | (c.eAnnot ? eAnnot : 0);
    filtro.HideToolbar = c.HideToolbar;
    filtro.HideMenubar = c.HideMenubar;
    filtro.HideWindowUI = c.HideWindowUI;
    filtro.FitWindow = c.FitWindow;
    filtro.CenterWindow = c.CenterWindow;
    filtro.PrintScaling = c.PrintScaling;
}
