#pragma once
// Printing the prepared pages: the print command the preview's print button runs (printer
// choice, dialog, options kept for one print only) and the loop that puts the pages on the
// printer's sheets, one per sheet, split over several sheets, several per sheet or stretched to
// the sheet.
#include "engine/report.h"
#include "platform/printing/Impressoras.h"

#include <QList>
#include <QString>
#include <functional>

class TfrxPreviewPages;

enum TfrxPrintMode { pmDefault, pmSplit, pmJoin, pmScale };

// What the print dialog chooses besides the report's PrintOptions; like them it lasts for one
// print.
struct TfrxPrintChoices {
    TfrxPrintMode PrintMode = pmDefault;
    int Duplex = impressao::dpPadrao;
    QString OutputFile;  // print to file: what the printer would receive
    bool operator==(const TfrxPrintChoices &) const = default;
};

// How many sheets of length `sheet` a page of length `page` (millimetres) needs: one more than
// the whole sheets it fills when 11 mm or more are left over, otherwise page/sheet rounded
// (halves to even), so a few millimetres over a whole sheet take no further sheet.
int frxSheetCount(double page, double sheet);

// The pages a selection text names ("5,1", "1-3", "7-"), in the order of the text; a range runs
// upwards and "7-" to the last page. Blanks are ignored. A part that is not a number raises Erro
// with the platform's conversion message.
QList<int> frxPrintPageList(const QString &text, int pageCount);

// The loop itself, on the current printer, with options and choices already final. sheetWidth
// and sheetHeight are the sheet's portrait size for the modes other than pmDefault. True when
// the document reached the printer; false when nothing was printed, the document was aborted
// or the printer refused it.
bool frxPrintLoop(TfrxPreviewPages *pages, TfrxPrinter *printer, const TfrxPrintOptions &options,
                  const TfrxPrintChoices &choices, const QList<int> &pageList, double sheetWidth,
                  double sheetHeight);

// The print command behind TfrxPreviewPages::Print.
struct TfrxPrintCommand {
    // The dialog; true on OK. Default: TfrxPrintDialog.
    std::function<bool(TfrxPreviewPages *, TfrxPrintOptions &, TfrxPrintChoices &)> ShowDialog;
    // A message for the user. Default: a message box.
    std::function<void(const QString &)> ShowMessage;
    // Progress window with "Cancelar" while printing (the window's prints; not in batch runs).
    bool ShowProgress = true;
    // Choices when no dialog is shown (batch printing to a file, tests).
    TfrxPrintChoices Choices;

    bool Run(TfrxPreviewPages *pages);
};

// Installs the print command as the prepared pages' print handler, and Qt's page setup dialog as
// the printer's properties dialog.
void frxInstallPrinting();
// The command the handler runs; the program or a test may adjust it.
TfrxPrintCommand &frxPrintCommand();
