#pragma once
// The PDF writer's windows: the progress window shown while pages are exported and the export
// options dialog (its class in pdf/pdf_export_dialog.h). The only widget code of the writer,
// behind functions that need no widget header; without a widget application (batch commands,
// tests of the writer alone) neither window is shown.
#include <QString>

#include <memory>

class TfrxPDFExport;
class TfrxPreviewPages;
class TfrxReport;

// True when the text is a page selection: numbers and ranges separated by commas ("1,3,5-12",
// "3-"), blanks ignored; an empty text (all pages) too.
bool frxValidPageNumbers(const QString &text);

// The options dialog and then the save dialog; 1 to export, 2 to leave it. Without a widget
// application, 1 when the filter already has a file name, else 2.
int frxShowPDFExportDialog(TfrxPDFExport *filter);

// Shows the progress window "Exportando página %d" for the export that is starting, when the
// pages have no progress display of their own and a widget application runs. The window lives
// as long as the returned handle; its "Cancelar" (or Esc) sets the report's Terminated.
std::shared_ptr<void> frxInstallPDFProgress(TfrxPreviewPages *pages, TfrxReport *report);
