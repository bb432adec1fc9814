/*
 * Runs a print of prepared pages. TfrxPrintCommand::Run checks for printers, selects the report's
 * named printer, optionally shows the dialog on the report's print options (restored afterwards),
 * works out the sheet size for the non-default modes, parses the page list and calls frxPrintLoop.
 * Loop walks copies and pages and hands each to One, Split or Join by print mode; each sets the
 * printer's view parameters only when they differ from the last page's, starts the document lazily
 * on the first page and draws through the pages' DrawPage with a scale and an offset. Progresso
 * reports to the pages' callbacks and an optional dialog whose cancel sets the report's Terminated
 * flag, which the loop polls.
 */
#include "preview/print_loop.h"

#include "preview/print_dialog.h"
#include "preview/print_document.h"

#include "engine/pages.h"
#include "engine/preview_pages.h"
#include "engine/resources.h"
#include "engine/units.h"
#include "platform/erro/Erro.h"
#include "platform/printing/PapeisPadrao.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <memory>

using impressao::Orientacao;

namespace {

// Neighbouring sheets of a split page repeat this strip, so nothing is lost at a cut.
constexpr double kOverlapMm = 3;

Orientacao orientacao(const TfrxReportPage *page) {
    return page->Orientation() == poLandscape ? Orientacao::Paisagem : Orientacao::Retrato;
}

// Millimetres to device pixels: 25.4 mm at 600 dpi gives 600, 10 mm gives about 236.2.
double pixels(double mm, int dpi) { return mm * dpi / 25.4; }

// The progress window of a print: "Imprimindo página %d" and a cancel button that sets the
// report's terminated flag, which the loop checks between pages.
class Progresso {
public:
    // The start callback fires even when no window is wanted; the window needs both the request
    // and a QApplication, so a core-only application prints without it. Range 0..0 shows a busy
    // bar and minimum duration 0 shows it at once.
    Progresso(TfrxPreviewPages *pages, bool janela) : pages_(pages) {
        if (pages_->OnProgressStart) pages_->OnProgressStart(ptPrinting);
        if (!janela || !qobject_cast<QApplication *>(QCoreApplication::instance())) return;
        dialogo_ = std::make_unique<QProgressDialog>();
        dialogo_->setWindowTitle(frxGet(QStringLiteral("200")));
        dialogo_->setLabelText(Texto(0));
        dialogo_->setCancelButtonText(frxGet(QStringLiteral("2")));
        dialogo_->setRange(0, 0);
        dialogo_->setMinimumDuration(0);
        dialogo_->setWindowModality(Qt::ApplicationModal);
        TfrxReport *report = pages_->Report();
        // Cancel only sets the flag; the loop stops at its next check, between pages or sheets.
        QObject::connect(dialogo_.get(), &QProgressDialog::canceled, [report] {
            if (report) report->Terminated = true;
        });
        dialogo_->show();
    }
    // The stop callback lives in the destructor, so it pairs with the start on every way out of
    // the loop, exceptions included.
    ~Progresso() {
        if (pages_->OnProgressStop) pages_->OnProgressStop(ptPrinting);
    }
    void Pagina(int numero) {
        if (pages_->OnProgress) pages_->OnProgress(ptPrinting, numero);
        if (dialogo_) dialogo_->setLabelText(Texto(numero));
    }

private:
    static QString Texto(int numero) {
        // Each "%d" in the resource text is replaced with the page number.
        return frxGet(QStringLiteral("prPrinting")).replace(QStringLiteral("%d"), QString::number(numero));
    }
    TfrxPreviewPages *pages_;
    std::unique_ptr<QProgressDialog> dialogo_;
};

class Loop {
public:
    // Options are copied so the copy count can be raised to 1 without touching the caller's;
    // Terminated is cleared so a cancel from an earlier print does not stop this one.
    Loop(TfrxPreviewPages *pages, TfrxPrinter *printer, const TfrxPrintOptions &options,
         const TfrxPrintChoices &choices, const QList<int> &pageList, double sheetW, double sheetH,
         bool showProgress)
        : pages_(pages), printer_(printer), o_(options), c_(choices), list_(pageList),
          sheetW_(sheetW), sheetH_(sheetH), progresso_(pages, showProgress) {
        report_ = pages->Report();
        if (o_.Copies < 1) o_.Copies = 1;
        if (report_) {
            report_->Terminated = false;
            title_ = report_->ReportOptions.Name;
        }
    }

    bool Run() {
        // An empty page list means every prepared page.
        count_ = list_.isEmpty() ? pages_->Count() : list_.size();
        pages_->DrawingOnPrinter = true;
        // Collated prints one pass per copy and asks the printer for one copy each time;
        // uncollated makes a single pass and passes all copies to the printer through
        // SetViewParams (Join instead repeats the pages itself).
        if (o_.Collate) {
            for (int copy = 1; copy <= o_.Copies && !aborted_; ++copy) {
                Pass(copy, 1);
                if (aborted_) break;
                const bool emDuplex = lastDuplex_ == impressao::dpVertical ||
                                      lastDuplex_ == impressao::dpHorizontal;
                // side_ true means the current duplex sheet has only its front printed; a blank
                // side fills its back. With 3 pages in duplex, page 3 sits on the front of sheet
                // 2, so a blank back makes copy 2 start on sheet 3.
                if (emDuplex && side_ && begun_) {
                    // Every copy starts on a sheet of its own.
                    printer_->BeginPage();
                    printer_->EndPage();
                    side_ = false;
                }
                // A cancel seen here only ends the copies; the passes themselves abort the job
                // when they see it.
                if (Cancelled()) break;
            }
        } else {
            Pass(1, o_.Copies);
        }
        // The pages go back to their preview state before returning, whether or not anything was
        // printed.
        pages_->DrawingOnPrinter = false;
        pages_->PrintScale = 1;
        pages_->CopyNo = 1;
        // With nothing begun, for example when every page was filtered out, no document exists, so
        // false is returned without EndDoc.
        if (aborted_ || !begun_) return false;
        return printer_->EndDoc();
    }

private:
    bool Cancelled() const { return report_ && report_->Terminated; }

    // The printer job is aborted only if one was begun; aborted_ alone stops the remaining passes.
    void Abort() {
        if (begun_) printer_->Abort();
        aborted_ = true;
    }

    // The document is started by the first page that is printed, after that page has set its view
    // parameters; a failed start marks the print aborted.
    bool Begin() {
        if (begun_) return true;
        begun_ = printer_->BeginDoc(title_, frxPrintDocument(pages_));
        if (!begun_) aborted_ = true;
        return begun_;
    }

    // The i-th page to print (0-based), as a prepared page index; -1 when it does not exist.
    int PageAt(int i) const {
        // With list {3, 9} and 5 prepared pages, PageAt(0) is 2 and PageAt(1) is -1, so page 9 is
        // skipped.
        const int number = list_.isEmpty() ? i + 1 : list_.at(i);
        return number >= 1 && number <= pages_->Count() ? number - 1 : -1;
    }

    void Pass(int copy, int printerCopies) {
        if (c_.PrintMode == pmJoin) {
            Join(copy, printerCopies);
            return;
        }
        for (int k = 0; k < count_; ++k) {
            if (Cancelled()) {
                Abort();
                return;
            }
            // Reverse walks positions from the end, while odd and even test the page number: ppOdd
            // with list {2, 3, 4} prints page 3 only.
            const int index = PageAt(o_.Reverse ? count_ - 1 - k : k);
            if (index < 0) continue;
            const int number = index + 1;
            if (o_.PrintPages == ppOdd && number % 2 == 0) continue;
            if (o_.PrintPages == ppEven && number % 2 == 1) continue;
            if (c_.PrintMode == pmSplit)
                Split(index, copy, printerCopies);
            else
                One(index, copy, printerCopies);
            if (aborted_) return;
        }
    }

    // The first prepared page uses Bin and every other uses BinOtherPages; index is the prepared
    // index, so a print of pages 3-5 uses BinOtherPages throughout.
    int BinOf(int index, const TfrxReportPage *page) const {
        return index == 0 ? page->Bin : page->BinOtherPages;
    }

    int DuplexOf(const TfrxReportPage *) const {
        // The engine's pages carry no duplex mode of their own.
        return c_.Duplex;
    }

    // A new duplex mode restarts the side count; under vertical or horizontal duplex each printed
    // side flips side_, and other modes leave it false.
    void Sides(int duplex) {
        if (duplex != lastDuplex_) side_ = false;
        lastDuplex_ = duplex;
        if (duplex == impressao::dpVertical || duplex == impressao::dpHorizontal) side_ = !side_;
    }

    // CopyNo is set before drawing so both the page's drawing and the sheet document's Colocar see
    // the copy being printed; the lambda holds references and runs within the DrawPage call.
    void Draw(int index, int copy, double sx, double sy, double ox, double oy, const QRectF &clip) {
        pages_->CopyNo = copy;
        printer_->DrawPage(index + 1, sx, sy, ox, oy, clip, [&](QPainter &painter) {
            pages_->DrawPage(index, &painter, sx, sy, ox, oy);
        });
    }

    void Finish(int number) {
        progresso_.Pagina(number);
        QCoreApplication::processEvents();
    }

    // pmDefault and pmScale: the page on one printer page.
    void One(int index, int copy, int printerCopies) {
        TfrxReportPage *page = pages_->GetPage(index);
        if (!page) return;
        const int bin = BinOf(index, page);
        const int duplex = DuplexOf(page);
        const Orientacao orient = orientacao(page);
        const double pw = page->PaperWidth(), ph = page->PaperHeight();
        const int paper = page->PaperSize();
        if (c_.PrintMode == pmDefault) {
            // Sizes are compared rounded, so 210.0 and 210.3 mm count as the same paper and the
            // printer is not re-set for every page.
            const bool changed = !printedOne_ || paper != lastPaper_ || nint(pw) != nint(lastW_) ||
                                 nint(ph) != nint(lastH_) || bin != lastBin_ ||
                                 orient != lastOrient_ || duplex != lastSetDuplex_;
            if (changed)
                printer_->SetViewParams(paper, pw, ph, orient, printerCopies, duplex, bin);
        } else {
            // In pmScale the paper is always the chosen sheet, so only bin, orientation and duplex
            // can change it; the sheet's sides are swapped for landscape and the printer's
            // resulting paper size, as it lies, is kept as the scale target.
            const bool changed = !printedOne_ || bin != lastBin_ || orient != lastOrient_ ||
                                 duplex != lastSetDuplex_;
            if (changed) {
                const bool turned = orient == Orientacao::Paisagem;
                printer_->SetViewParams(o_.PrintOnSheet, turned ? sheetH_ : sheetW_,
                                        turned ? sheetW_ : sheetH_, orient, printerCopies, duplex,
                                        bin);
                scaleW_ = printer_->PaperWidth();
                scaleH_ = printer_->PaperHeight();
            }
        }
        printedOne_ = true;
        lastPaper_ = paper;
        lastW_ = pw;
        lastH_ = ph;
        lastBin_ = bin;
        lastOrient_ = orient;
        lastSetDuplex_ = duplex;
        if (!Begin()) return;

        printer_->BeginPage();
        // The pages draw at 96 units per inch, so 600 dpi gives a scale of 6.25.
        double sx = printer_->DPIX() / 96.0, sy = printer_->DPIY() / 96.0;
        pages_->PrintScale = 1;
        // Each axis is stretched to fill the sheet: a 420 by 297 page on a 297 by 210 sheet gives
        // about 0.707 both ways; PrintScale takes the smaller factor.
        if (c_.PrintMode == pmScale) {
            const double fx = scaleW_ / pw, fy = scaleH_ / ph;
            sx *= fx;
            sy *= fy;
            pages_->PrintScale = std::min(fx, fy);
        }
        // The drawing moves up and left by the printer's unprintable margins so page millimetre 0
        // lands on the paper's edge; 5 mm at 600 dpi is about -118.1 px.
        const double ox = -pixels(printer_->LeftMargin(), printer_->DPIX());
        const double oy = -pixels(printer_->TopMargin(), printer_->DPIY());
        Draw(index, copy, sx, sy, ox, oy, QRectF());
        Sides(duplex);
        progresso_.Pagina(index + 1);
        printer_->EndPage();
        QCoreApplication::processEvents();
    }

    struct Grade {
        int cols = 1, rows = 1;
        bool turned = false;
    };

    // Columns and rows of a page over a sheet (portrait size), upright or turned when that takes
    // strictly fewer sheets.
    static Grade Count(double pw, double ph, double sw, double sh) {
        // A tie keeps upright. A 420 by 297 page on a 210 by 297 sheet: upright 2 columns by 1
        // row; turned needs frxSheetCount(420, 297) = 2 and frxSheetCount(297, 210) = 2, four
        // sheets, so upright wins.
        Grade upright{frxSheetCount(pw, sw), frxSheetCount(ph, sh), false};
        Grade turned{frxSheetCount(pw, sh), frxSheetCount(ph, sw), true};
        return turned.cols * turned.rows < upright.cols * upright.rows ? turned : upright;
    }

    // pmSplit: a page larger than the sheet on several sheets, row by row.
    void Split(int index, int copy, int printerCopies) {
        TfrxReportPage *page = pages_->GetPage(index);
        if (!page) return;
        const double pw = page->PaperWidth(), ph = page->PaperHeight();
        const int bin = BinOf(index, page);
        const int duplex = DuplexOf(page);

        // The printer's strips of the upright sheet.
        if (!marginsRead_) {
            printer_->SetViewParams(o_.PrintOnSheet, sheetW_, sheetH_, Orientacao::Retrato,
                                    printerCopies, duplex, bin);
            mL_ = printer_->LeftMargin();
            mT_ = printer_->TopMargin();
            mR_ = printer_->RightMargin();
            mB_ = printer_->BottomMargin();
            marginsRead_ = true;
        }
        // The first count on the full sheet only tells which directions have neighbours; the final
        // grid comes from the reduced sheet. With margins of 5 mm, the 420 by 297 page first gives
        // 2 by 1, so w becomes 210 - 3 - 10 = 197; frxSheetCount(420, 197) is 3, giving 3 by 1
        // upright.
        Grade g = Count(pw, ph, sheetW_, sheetH_);
        // Reduced upright sheet: a sheet that has neighbours across loses the overlap and its
        // side strips; for the turned sheet "across" is the upright height.
        double w = sheetW_, h = sheetH_;
        const double acrossCut = g.cols > 1 ? kOverlapMm : 0, downCut = g.rows > 1 ? kOverlapMm : 0;
        if (!g.turned) {
            if (g.cols > 1) w -= acrossCut + mL_ + mR_;
            if (g.rows > 1) h -= downCut + mT_ + mB_;
        } else {
            if (g.cols > 1) h -= acrossCut + mT_ + mB_;
            if (g.rows > 1) w -= downCut + mL_ + mR_;
        }
        g = Count(pw, ph, w, h);

        // The final grid decides the orientation, and the printer is set again only when it, the
        // bin or the duplex changed.
        const Orientacao orient = g.turned ? Orientacao::Paisagem : Orientacao::Retrato;
        if (!printedOne_ || orient != lastOrient_ || bin != lastBin_ || duplex != lastSetDuplex_)
            printer_->SetViewParams(o_.PrintOnSheet, sheetW_, sheetH_, orient, printerCopies,
                                    duplex, bin);
        printedOne_ = true;
        lastOrient_ = orient;
        lastBin_ = bin;
        lastSetDuplex_ = duplex;
        if (!Begin()) return;

        const int dpiX = printer_->DPIX(), dpiY = printer_->DPIY();
        const double sx = dpiX / 96.0, sy = dpiY / 96.0;
        // Printable area of the sheet as it lies, in millimetres.
        const double printW = printer_->PaperWidth() - printer_->LeftMargin() - printer_->RightMargin();
        const double printH = printer_->PaperHeight() - printer_->TopMargin() - printer_->BottomMargin();
        const QRectF clip(0, 0, pixels(printW, dpiX), pixels(printH, dpiY));
        pages_->PrintScale = 1;
        for (int r = 0; r < g.rows; ++r) {
            for (int c = 0; c < g.cols; ++c) {
                printer_->BeginPage();
                // Each next column or row moves by the printable size less the 3 mm overlap: with
                // printW 200 the third column starts at page millimetre 394.
                const double ox = -pixels(c * (printW - kOverlapMm), dpiX);
                const double oy = -pixels(r * (printH - kOverlapMm), dpiY);
                Draw(index, copy, sx, sy, ox, oy, clip);
                Sides(duplex);
                printer_->EndPage();
            }
        }
        // Progress is reported once per page, after all its sheets.
        Finish(index + 1);
    }

    // pmJoin: small pages several to a sheet, row by row, in list order.
    void Join(int copy, int printerCopies) {
        // The pages to print, each as often as it is placed.
        struct Lugar {
            int index, copy;
        };
        QList<Lugar> lugares;
        for (int k = 0; k < count_; ++k) {
            const int index = PageAt(k);
            if (index < 0) continue;
            if (o_.Collate)
                lugares.append({index, copy});
            else
                for (int n = 1; n <= printerCopies; ++n) lugares.append({index, n});
        }
        if (lugares.isEmpty()) return;
        // The grid is sized from the first place's page and its Bin, once, before the document
        // begins; later collated passes reuse it.
        TfrxReportPage *first = pages_->GetPage(lugares.first().index);
        if (!first) return;
        const double pw = first->PaperWidth(), ph = first->PaperHeight();
        const int duplex = DuplexOf(first);
        if (!begun_) {
            // How many pages fit across and down, upright and turned; the turned grid is taken
            // only when its product is smaller. A 105 by 148 page on a 210 by 297 sheet gives 2 by
            // 2 upright and 3 by 2 turned, so upright stays.
            int across = frxSheetCount(sheetW_, pw), down = frxSheetCount(sheetH_, ph);
            const int acrossT = frxSheetCount(sheetH_, pw), downT = frxSheetCount(sheetW_, ph);
            joinTurned_ = acrossT * downT < across * down;
            if (joinTurned_) {
                across = acrossT;
                down = downT;
            }
            across_ = std::max(across, 1);
            down_ = std::max(down, 1);
            // One printer copy, as the copies are already repeated among the places.
            printer_->SetViewParams(o_.PrintOnSheet, sheetW_, sheetH_,
                                    joinTurned_ ? Orientacao::Paisagem : Orientacao::Retrato, 1,
                                    duplex, first->Bin);
            if (!Begin()) return;
        }
        const int dpiX = printer_->DPIX(), dpiY = printer_->DPIY();
        const double sx = dpiX / 96.0, sy = dpiY / 96.0;
        const double ox0 = -pixels(printer_->LeftMargin(), dpiX);
        const double oy0 = -pixels(printer_->TopMargin(), dpiY);
        const int perSheet = across_ * down_;
        pages_->PrintScale = 1;
        for (int start = 0; start < lugares.size(); start += perSheet) {
            printer_->BeginPage();
            const int end = std::min<int>(start + perSheet, lugares.size());
            for (int k = start; k < end; ++k) {
                // Places fill row by row: with 2 across, the fourth place on a sheet has c 1 and r
                // 1, offset by one page width and one page height.
                const int c = (k - start) % across_, r = (k - start) / across_;
                Draw(lugares.at(k).index, lugares.at(k).copy, sx, sy,
                     ox0 + c * pw * fr01cm * sx, oy0 + r * ph * fr01cm * sy, QRectF());
            }
            Sides(duplex);
            printer_->EndPage();
            // The progress shows the page of the last place on the sheet; a cancel is checked
            // after every sheet.
            progresso_.Pagina(lugares.at(end - 1).index + 1);
            QCoreApplication::processEvents();
            if (Cancelled()) {
                Abort();
                return;
            }
        }
    }

    TfrxPreviewPages *pages_;
    TfrxPrinter *printer_;
    TfrxReport *report_ = nullptr;
    TfrxPrintOptions o_;
    TfrxPrintChoices c_;
    QList<int> list_;
    double sheetW_, sheetH_;
    Progresso progresso_;
    QString title_;
    int count_ = 0;
    bool begun_ = false, aborted_ = false;
    // The last page printed and the view parameters it set.
    bool printedOne_ = false;
    int lastPaper_ = 0, lastBin_ = 0, lastSetDuplex_ = 0;
    double lastW_ = 0, lastH_ = 0;
    Orientacao lastOrient_ = Orientacao::Retrato;
    double scaleW_ = 0, scaleH_ = 0;
    // Duplex bookkeeping: whether the sheet has an odd side printed.
    int lastDuplex_ = -1;
    bool side_ = false;
    // pmSplit: the upright sheet's strips; pmJoin: the grid.
    bool marginsRead_ = false;
    double mL_ = 0, mT_ = 0, mR_ = 0, mB_ = 0;
    bool joinTurned_ = false;
    int across_ = 1, down_ = 1;
};

}  // namespace

// Sheets needed for a length: whole sheets plus one when the rest is at least 11 mm, otherwise the
// rounded quotient. 300 over 210 gives 2 (rest 90), 215 over 210 gives 1 (rest 5), 5 over 210
// gives 0, and a sheet of 0 or less gives 1.
int frxSheetCount(double page, double sheet) {
    if (sheet <= 0) return 1;
    const double whole = std::trunc(page / sheet);
    const double rest = page - whole * sheet;
    if (rest >= 11) return static_cast<int>(whole) + 1;
    return nint(page / sheet);
}

// Spaces are dropped, comma-separated items read, empty items skipped, and any part that is not an
// integer throws Erro. With 10 pages, "1, 4-6, 9-" gives 1, 4, 5, 6, 9, 10; "6-4" gives 4, 5, 6;
// "-3" throws; duplicates such as "2,2" are kept and printed twice.
QList<int> frxPrintPageList(const QString &text, int pageCount) {
    QList<int> pages;
    const auto number = [](const QString &part) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok) throw Erro(QStringLiteral("'%1' não é um valor inteiro válido").arg(part));
        return value;
    };
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    for (const QString &item : compact.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype dash = item.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            pages.append(number(item));
            continue;
        }
        const int first = number(item.left(dash));
        const QString tail = item.mid(dash + 1);
        const int last = tail.isEmpty() ? pageCount : number(tail);
        // Clamped to the report, so "1-999999999" cannot fill memory with pages that do not
        // exist; single numbers stay and are skipped when printing.
        const int from = std::max(std::min(first, last), 1), to = std::min(std::max(first, last), pageCount);
        for (int page = from; page <= to; ++page) pages.append(page);
    }
    return pages;
}

bool frxPrintLoop(TfrxPreviewPages *pages, TfrxPrinter *printer, const TfrxPrintOptions &options,
                  const TfrxPrintChoices &choices, const QList<int> &pageList, double sheetWidth,
                  double sheetHeight, bool showProgress) {
    Loop loop(pages, printer, options, choices, pageList, sheetWidth, sheetHeight, showProgress);
    return loop.Run();
}

bool TfrxPrintCommand::Run(TfrxPreviewPages *pages) {
    // A ShowMessage hook, when set, takes the place of the message box.
    const auto avisar = [this](const QString &texto) {
        if (ShowMessage)
            ShowMessage(texto);
        else
            QMessageBox::warning(QApplication::activeWindow(), frxGet(QStringLiteral("200")), texto);
    };
    TfrxPrinters &printers = frxPrinters();
    if (!printers.HasPhysicalPrinters()) {
        avisar(frxGet(QStringLiteral("clNoPrinters")));
        return false;
    }
    TfrxReport *report = pages->Report();
    TfrxPrintOptions semRelatorio;
    // Without a report the options are a local default object, so nothing outlives the call.
    TfrxPrintOptions &options = report ? report->PrintOptions : semRelatorio;
    // Choices made in the dialog last for this print only.
    struct Restaurar {
        TfrxPrintOptions &destino;
        TfrxPrintOptions copia;
        ~Restaurar() { destino = copia; }
    } restaurar{options, options};

    // A printer named in the options is selected when the list knows it; otherwise the current
    // printer stays.
    const int named = printers.IndexOf(options.Printer);
    if (named >= 0) printers.SetPrinterIndex(named);

    // Choices start from the command's Choices each time and are edited only in this local copy.
    TfrxPrintChoices choices = Choices;
    if (options.ShowDialog) {
        // A ShowDialog hook, when set, replaces the print dialog.
        const auto dialogo = ShowDialog ? ShowDialog : [](TfrxPreviewPages *p, TfrxPrintOptions &o,
                                                          TfrxPrintChoices &c) {
            return frxShowPrintDialog(p, o, c);
        };
        if (!dialogo(pages, options, choices)) return false;
    }
    TfrxPrinter *printer = printers.Printer();
    // Empty unless the dialog asked for printing to a file.
    printer->FileName = choices.OutputFile;

    double sheetW = 0, sheetH = 0;
    if (choices.PrintMode != pmDefault) {
        // A custom sheet, or one neither the printer nor the standard table knows, falls back to
        // the printer's current paper in portrait: the shorter side as width, the longer as
        // height.
        if (options.PrintOnSheet == impressao::PapelPersonalizado ||
            !(printer->PaperDimensions(options.PrintOnSheet, sheetW, sheetH) ||
              impressao::DimensoesPapel(options.PrintOnSheet, sheetW, sheetH))) {
            sheetW = std::min(printer->PaperWidth(), printer->PaperHeight());
            sheetH = std::max(printer->PaperWidth(), printer->PaperHeight());
        }
        // The sheet is set upright with one copy and the automatic bin before the loop, which sets
        // its own parameters per page.
        printer->SetViewParams(options.PrintOnSheet, sheetW, sheetH, impressao::Orientacao::Retrato,
                               1, choices.Duplex, impressao::BandejaAutomatica);
    }

    // The preview keeps drawing with its own copy number afterwards.
    const int copyNo = pages->CopyNo;
    // The preview stays locked for the whole print and is unlocked on both the normal and the
    // exception path.
    if (pages->Preview) pages->Preview->Lock();
    bool impresso = false;
    try {
        if (printer->Initialized()) {
            // A page list that fails to parse throws here and reaches the catch below, which
            // aborts the printer and rethrows.
            const QList<int> lista = frxPrintPageList(options.PageNumbers, pages->Count());
            // The page cache is cleared before the loop starts drawing.
            pages->ClearPageCache();
            impresso = frxPrintLoop(pages, printer, options, choices, lista, sheetW, sheetH, ShowProgress);
        } else {
            avisar(QStringLiteral("A impressora selecionada não é válida"));
        }
    } catch (...) {
        // A failure while drawing leaves no job half sent.
        printer->Abort();
        pages->CopyNo = copyNo;
        if (pages->Preview) pages->Preview->Unlock();
        throw;
    }
    pages->CopyNo = copyNo;
    if (pages->Preview) pages->Preview->Unlock();
    return impresso;
}

TfrxPrintCommand &frxPrintCommand() {
    // One command for the program; hooks and Choices set on it apply to every print started
    // through the preview's print handler.
    static TfrxPrintCommand comando;
    return comando;
}

void frxInstallPrinting() {
    // The preview pages' print handler and the printers' properties dialog are routed to this
    // file's command and to Qt's page setup.
    TfrxPreviewPages::SetPrintHandler([](TfrxPreviewPages *pages) { return frxPrintCommand().Run(pages); });
    TfrxPrinters::SetPropertiesDialog([](TfrxPrinter &printer) { return frxShowPrinterProperties(printer); });
}

namespace {
// Installed as soon as the program holds this file, as export filters register themselves: the
// preview's print button then prints without the program's start-up knowing of printing. (The
// batch print command refers to this file, so the program always holds it; the handlers are
// function-local statics, safe to set during static initialisation.)
const bool kImpressaoInstalada = (frxInstallPrinting(), true);
}  // namespace
