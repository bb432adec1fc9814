#pragma once
// The PDF writer's windows: the progress window shown while pages are exported and the export
// options dialog. The only widget code of the writer; without a widget application (batch
// commands, tests of the writer alone) neither is shown.
#include <QString>

#include <memory>

class TfrxPDFExport;
class TfrxPreviewPages;
class TfrxReport;

// The options dialog and then the save dialog; 1 to export, 2 to leave it. Without a widget
// application, 1 when the filter already has a file name, else 2.
int frxShowPDFExportDialog(TfrxPDFExport *filter);

// Shows the progress window "Exportando página %d" for the export that is starting, when the
// pages have no progress display of their own and a widget application runs. The window lives
// as long as the returned handle; its "Cancelar" (or Esc) sets the report's Terminated.
std::shared_ptr<void> frxInstallPDFProgress(TfrxPreviewPages *pages, TfrxReport *report);
