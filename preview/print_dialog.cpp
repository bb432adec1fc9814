/*
 * Builds the print dialog as four compact groups on a fixed-size grid plus OK/Cancel, fills it
 * from a report's print options and choices with Load, and writes the user's edits back with Save
 * after OK. Picking a printer in the combo switches the shared printer list's current printer at
 * once and refills the sheet list from that printer's papers, so reject puts back the index that
 * was current when the dialog was built. frxShowPrintDialog runs the order a caller needs:
 * construct, Load, SetReportPaper from the page the preview shows, exec, then Save.
 * frxShowPrinterProperties opens Qt's page setup for the printer and hands its duplex mode back.
 */
#include "preview/print_dialog.h"

#include "preview/dialog_buttons.h"

#include "engine/pages.h"
#include "engine/preview_pages.h"
#include "engine/resources.h"
#include "platform/printing/BackendCups.h"
#include "platform/printing/Impressoras.h"
#include "platform/printing/PapeisPadrao.h"
#include "platform/dialogos/dialogo_arquivos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Resource texts are looked up by key through frxGet; the keys are plain Latin-1 literals.
QString r(const char *key) { return frxGet(QString::fromLatin1(key)); }

// Small pictures of the dialog, drawn rather than shipped as files.
void folha(QPainter &p, int x, int y, const QString &texto) {
    // One small sheet, 12 by 16 pixels, grey outline, white fill, with its label centred; pilhas
    // stacks these.
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(x, y, 12, 16);
    p.drawText(QRect(x, y, 12, 16), Qt::AlignCenter, texto);
}

QPixmap pilhas(const QStringList &a, const QStringList &b) {
    QPixmap pm(72, 28);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    // Drawn from the last sheet to the first so the first ends up on top; each further sheet moves
    // 5 px right and 4 px down, so the third of a stack sits at (11, 9). The second stack starts
    // at x 38.
    for (int i = a.size() - 1; i >= 0; --i) folha(p, 1 + i * 5, 1 + i * 4, a.at(i));
    for (int i = b.size() - 1; i >= 0; --i) folha(p, 38 + i * 5, 1 + i * 4, b.at(i));
    return pm;
}

// A 16 by 16 printer icon for each row of the printer combo: paper on top, grey body, output sheet
// below and a green dot.
QIcon iconeImpressora() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 8, 5);
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(1, 6, 14, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 8, 5);
    p.setPen(QColor(40, 160, 40));
    p.drawPoint(13, 8);
    return QIcon(pm);
}

// Chosen by mode value; the constructor passes the combo's row count, so rows 0 to 3 ask for the
// icons in the order of that switch, the fourth taking the default case.
QIcon iconeModo(int modo) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    switch (modo) {
    case pmDefault: p.drawRect(4, 1, 8, 13); break;
    case pmSplit:
        p.drawRect(1, 3, 6, 9);
        p.drawRect(9, 3, 6, 9);
        break;
    case pmJoin:
        p.drawRect(1, 1, 13, 13);
        p.setBrush(QColor(200, 200, 230));
        p.drawRect(3, 3, 4, 9);
        p.drawRect(8, 3, 4, 9);
        break;
    default:
        p.drawRect(1, 1, 13, 13);
        p.setBrush(QColor(200, 200, 230));
        p.drawRect(3, 3, 9, 9);
        break;
    }
    return QIcon(pm);
}

// Qt's page setup opens on the printer's default paper whatever the printer object holds (only
// the orientation is kept), so the sheet's paper is chosen in it as a user would: from the list,
// or as a custom size typed as the paper lies.
void escolherPapel(QPageSetupDialog &dialogo, const impressao::Folha &folha) {
    // The page setup's own widgets are found by object name; if any one is missing the dialog is
    // left on the paper it opened with.
    auto *tamanhos = dialogo.findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
    auto *largura = dialogo.findChild<QDoubleSpinBox *>(QStringLiteral("pageWidth"));
    auto *altura = dialogo.findChild<QDoubleSpinBox *>(QStringLiteral("pageHeight"));
    auto *unidades = dialogo.findChild<QComboBox *>(QStringLiteral("unitCombo"));
    if (!tamanhos || !largura || !altura || !unidades) return;
    // QPageSize::id(int) reads the number as a Windows paper id; the printer layer's custom paper
    // number maps straight to QPageSize::Custom.
    const QPageSize::PageSizeId id = folha.papel == impressao::PapelPersonalizado
                                         ? QPageSize::Custom
                                         : QPageSize::id(folha.papel);
    if (id != QPageSize::Custom) {
        // A standard size is selected by matching the combo's item data against a QPageSize; when
        // no row matches, the code falls through and types the size into the custom entry instead.
        const int i = tamanhos->findData(QVariant::fromValue(QPageSize(id)));
        if (i >= 0) {
            tamanhos->setCurrentIndex(i);
            return;
        }
    }
    // The custom entry is the one without a size of its own.
    int personalizado = -1;
    // The scan keeps the last row whose data is invalid; without such a row nothing more is done.
    for (int i = 0; i < tamanhos->count(); ++i)
        if (!tamanhos->itemData(i).isValid()) personalizado = i;
    if (personalizado < 0) return;
    // Millimetres are set and activated is emitted by hand because setCurrentIndex does not emit
    // activated, and the dialog reacts to that signal before the millimetre values below are
    // typed.
    unidades->setCurrentIndex(unidades->findData(QVariant::fromValue(QPageLayout::Millimeter)));
    emit unidades->activated(unidades->currentIndex());
    tamanhos->setCurrentIndex(personalizado);
    // Width and height are swapped for landscape: a sheet of largura 210, altura 297 in landscape
    // is typed as 297 wide and 210 high.
    const bool paisagem = folha.orientacao == impressao::Orientacao::Paisagem;
    largura->setValue(paisagem ? folha.altura : folha.largura);
    altura->setValue(paisagem ? folha.largura : folha.altura);
}

}  // namespace

// The printer index current before the dialog is kept because choosing a printer here changes the
// shared printer list immediately; reject restores it.
TfrxPrintDialog::TfrxPrintDialog(int currentPage, QWidget *parent)
    : QDialog(parent), FCurrentPage(currentPage) {
    setWindowTitle(r("200"));
    setFixedSize(557, 333);
    TfrxPrinters &printers = frxPrinters();
    FPrinterBefore = printers.PrinterIndex();

    auto *grade = new QGridLayout(this);
    grade->setContentsMargins(8, 6, 8, 6);
    grade->setSpacing(4);
    // 557 × 333 is a tight fit: the groups keep their insides close together.
    const auto compacto = [](QGridLayout *g) {
        g->setContentsMargins(6, 2, 6, 4);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(1);
    };

    // Printer.
    auto *impressora = new QGroupBox(r("201"));
    auto *gi = new QGridLayout(impressora);
    compacto(gi);
    FPrinters = new QComboBox;
    FPrinters->setObjectName(QStringLiteral("PrintersCB"));
    // Rows follow the printer list's order, so a row index and a printer index are the same number
    // both ways: here with setCurrentIndex and in PrinterChanged with SetPrinterIndex.
    for (const QString &nome : printers.Printers()) FPrinters->addItem(iconeImpressora(), nome);
    FPrinters->setCurrentIndex(printers.PrinterIndex());
    auto *nome = new QLabel(r("212"));
    nome->setBuddy(FPrinters);
    auto *propriedades = new QPushButton(r("209"));
    propriedades->setObjectName(QStringLiteral("PropButton"));
    FWhere = new QLabel;
    FWhere->setObjectName(QStringLiteral("WhereL"));
    FToFile = new QCheckBox(r("210"));
    FToFile->setObjectName(QStringLiteral("FileCB"));
    gi->addWidget(nome, 0, 0);
    gi->addWidget(FPrinters, 0, 1);
    gi->addWidget(propriedades, 0, 2);
    gi->addWidget(new QLabel(r("208")), 1, 0);
    gi->addWidget(FWhere, 1, 1);
    gi->addWidget(FToFile, 1, 2);
    gi->setColumnStretch(1, 1);
    grade->addWidget(impressora, 0, 0, 1, 2);

    // Pages.
    auto *paginas = new QGroupBox(r("202"));
    auto *gp = new QGridLayout(paginas);
    compacto(gp);
    FAll = new QRadioButton(r("3"));
    FAll->setObjectName(QStringLiteral("AllRB"));
    FCurrent = new QRadioButton(r("4"));
    FCurrent->setObjectName(QStringLiteral("CurPageRB"));
    FNumbers = new QRadioButton(r("5"));
    FNumbers->setObjectName(QStringLiteral("PageNumbersRB"));
    FPageNumbers = new QLineEdit;
    FPageNumbers->setObjectName(QStringLiteral("PageNumbersE"));
    auto *dica = new QLabel(r("9"));
    dica->setWordWrap(true);
    QFont pequena = dica->font();
    // The hint text is drawn at 85 % of the label's normal point size.
    pequena.setPointSizeF(pequena.pointSizeF() * 0.85);
    dica->setFont(pequena);
    // The grid gives a wrapped label the height of its width hint, which cut the second line's
    // descenders; two whole lines are asked for.
    dica->setMinimumHeight(2 * QFontMetrics(pequena).lineSpacing() + 1);
    gp->addWidget(FAll, 0, 0, 1, 2);
    gp->addWidget(FCurrent, 1, 0, 1, 2);
    gp->addWidget(FNumbers, 2, 0);
    gp->addWidget(FPageNumbers, 2, 1);
    gp->addWidget(dica, 3, 0, 1, 2);
    grade->addWidget(paginas, 1, 0);

    // Copies.
    auto *copias = new QGroupBox(r("205"));
    auto *gc = new QGridLayout(copias);
    compacto(gc);
    FCopies = new QSpinBox;
    FCopies->setObjectName(QStringLiteral("CopiesE"));
    // At least one copy; Load also raises a stored count below 1 to 1.
    FCopies->setRange(1, 9999);
    FCollate = new QCheckBox(r("204"));
    FCollate->setObjectName(QStringLiteral("CollateCB"));
    FCollatePicture = new QLabel;
    gc->addWidget(new QLabel(r("203")), 0, 0);
    gc->addWidget(FCopies, 0, 1);
    gc->addWidget(FCollatePicture, 1, 0);
    gc->addWidget(FCollate, 1, 1);
    grade->addWidget(copias, 1, 1);

    // Print mode.
    auto *modo = new QGroupBox(r("213"));
    auto *gm = new QGridLayout(modo);
    compacto(gm);
    FMode = new QComboBox;
    FMode->setObjectName(QStringLiteral("PrintModeCB"));
    for (const char *k : {"pmDefault", "pmSplit", "pmJoin", "pmScale"})
        FMode->addItem(iconeModo(FMode->count()), r(k));
    FSheet = new QComboBox;
    FSheet->setObjectName(QStringLiteral("SheetCB"));
    gm->addWidget(FMode, 0, 0, 1, 2);
    gm->addWidget(new QLabel(r("214")), 1, 0);
    gm->addWidget(FSheet, 1, 1);
    gm->setColumnStretch(1, 1);
    grade->addWidget(modo, 2, 0);

    // Other options.
    auto *outras = new QGroupBox(r("207"));
    auto *go = new QGridLayout(outras);
    compacto(go);
    FPrintPages = new QComboBox;
    FPrintPages->setObjectName(QStringLiteral("PrintPagesCB"));
    // Row order is the TfrxPrintPages order, as Save casts the index directly.
    for (const char *k : {"ppAll", "ppOdd", "ppEven"}) FPrintPages->addItem(r(k));
    FDuplex = new QComboBox;
    FDuplex->setObjectName(QStringLiteral("DuplexCB"));
    // The row index is the duplex value; Load clamps it to 0..3 and the properties button writes a
    // printer duplex back as an index.
    for (const char *k : {"dupDefault", "dupVert", "dupHorz", "dupSimpl"}) FDuplex->addItem(r(k));
    FOrder = new QComboBox;
    FOrder->setObjectName(QStringLiteral("OrderCB"));
    // Row 1 means reverse order, as Load and Save both read it.
    for (const char *k : {"poDirect", "poReverse"}) FOrder->addItem(r(k));
    go->addWidget(new QLabel(r("206")), 0, 0);
    go->addWidget(FPrintPages, 0, 1);
    go->addWidget(new QLabel(r("216")), 1, 0);
    go->addWidget(FDuplex, 1, 1);
    go->addWidget(new QLabel(r("211")), 2, 0);
    go->addWidget(FOrder, 2, 1);
    go->setColumnStretch(1, 1);
    grade->addWidget(outras, 2, 1);

    grade->addWidget(frxOkCancelButtons(this), 3, 0, 1, 2);

    // Connected only after every combo is filled and indexed, so the constructor's own
    // setCurrentIndex calls run no handler.
    connect(FPrinters, &QComboBox::currentIndexChanged, this, &TfrxPrintDialog::PrinterChanged);
    connect(FMode, &QComboBox::currentIndexChanged, this, &TfrxPrintDialog::ModeChanged);
    connect(FCollate, &QCheckBox::toggled, this, &TfrxPrintDialog::ShowCollate);
    // The report's paper, when SetReportPaper gave one, becomes the printer's view parameters
    // first, keeping its copies, duplex and bin, so the properties start from that paper. After an
    // accepted properties dialog, any duplex other than dpPadrao is copied into the duplex combo
    // by value.
    connect(propriedades, &QPushButton::clicked, this, [this] {
        TfrxPrinter *printer = frxPrinters().Printer();
        if (FReportPaper.Known)
            printer->SetViewParams(FReportPaper.Size, FReportPaper.Width, FReportPaper.Height,
                                   FReportPaper.Orientation, printer->Copies(), printer->Duplex(), printer->Bin());
        if (printer->PropertiesDlg() && printer->Duplex() != impressao::dpPadrao)
            FDuplex->setCurrentIndex(printer->Duplex());
    });
    // Typing page numbers means printing those pages.
    connect(FPageNumbers, &QLineEdit::textEdited, this, [this] { FNumbers->setChecked(true); });
    // Focus moving into the page-number field from anywhere, by mouse or Tab, also selects the
    // numbers radio; the dialog as context ends the connection when it is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == FPageNumbers) FNumbers->setChecked(true);
    });

    // FWhere shows the current printer's port and is refreshed by PrinterChanged.
    FWhere->setText(printers.Printer()->Port());
    // The sheet list must be filled before Load, whose findData looks up the stored sheet among
    // the printer's papers.
    FillSheets();
    // Defaults are loaded so the widgets agree with each other even when a caller never calls
    // Load.
    Load(TfrxPrintOptions(), TfrxPrintChoices());
}

// Empty PageNumbers selects all pages and any text selects the numbers radio; the current-page
// radio is never selected by Load.
void TfrxPrintDialog::Load(const TfrxPrintOptions &options, const TfrxPrintChoices &choices) {
    FCopies->setValue(std::max(options.Copies, 1));
    FCollate->setChecked(options.Collate);
    FPageNumbers->setText(options.PageNumbers);
    (options.PageNumbers.isEmpty() ? FAll : FNumbers)->setChecked(true);
    FPrintPages->setCurrentIndex(options.PrintPages);
    FOrder->setCurrentIndex(options.Reverse ? 1 : 0);
    FDuplex->setCurrentIndex(std::clamp(choices.Duplex, 0, 3));
    FMode->setCurrentIndex(choices.PrintMode);
    // Called directly as well, because currentIndexChanged does not fire when the mode row is
    // already the one being set, for example pmDefault on a new dialog, and the sheet combo would
    // stay enabled.
    ModeChanged(choices.PrintMode);
    // i > 0 skips the default row, so a stored sheet the printer does not offer leaves the A4
    // choice ModeChanged may have made.
    if (choices.PrintMode != pmDefault) {
        const int i = FSheet->findData(options.PrintOnSheet);
        if (i > 0) FSheet->setCurrentIndex(i);
    }
    // toggled fires only on a change, so the collation picture is drawn here in every case.
    ShowCollate();
}

// Known marks that the properties button should apply this paper before opening the printer's
// properties.
void TfrxPrintDialog::SetReportPaper(int paperSize, double width, double height,
                                     impressao::Orientacao orientation) {
    FReportPaper = {true, paperSize, width, height, orientation};
}

// The current-page radio stores the page as one number in text, e.g. "4"; typed numbers are stored
// unparsed and are only read by frxPrintPageList at print time.
void TfrxPrintDialog::Save(TfrxPrintOptions &options, TfrxPrintChoices &choices) const {
    options.Copies = FCopies->value();
    options.Collate = FCollate->isChecked();
    if (FAll->isChecked())
        options.PageNumbers.clear();
    else if (FCurrent->isChecked())
        options.PageNumbers = QString::number(FCurrentPage);
    else
        options.PageNumbers = FPageNumbers->text();
    options.PrintPages = static_cast<TfrxPrintPages>(FPrintPages->currentIndex());
    options.Reverse = FOrder->currentIndex() == 1;
    // 0 for the default row, otherwise the printer's paper number stored as item data.
    options.PrintOnSheet = FSheet->currentData().toInt();
    choices.Duplex = FDuplex->currentIndex();
    choices.PrintMode = static_cast<TfrxPrintMode>(FMode->currentIndex());
    // FOutputFile is filled only by accept, so the file is handed over just when the to-file box
    // is checked.
    choices.OutputFile = FToFile->isChecked() ? FOutputFile : QString();
}

// When printing to a file, a save dialog is shown before the print dialog closes; cancelling it or
// choosing nothing closes the print dialog as rejected.
void TfrxPrintDialog::accept() {
    if (FToFile->isChecked()) {
        QFileDialog dialogo(this, r("507"));
        dialogo.setObjectName(QStringLiteral("PrintToFileDialog"));
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        aportuguesarDialogoArquivos(dialogo);
        // "Arquivo de impressão (*.prn)|*.prn": the text before the bar is what the list shows.
        dialogo.setNameFilter(r("510").section(QLatin1Char('|'), 0, 0));
        dialogo.setDefaultSuffix(QStringLiteral("prn"));
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) {
            QDialog::reject();
            return;
        }
        const QFileInfo escolhido(dialogo.selectedFiles().first());
        // The extension is always replaced by .prn: "out.txt" becomes "out.prn", and "rel.v2.pdf"
        // keeps its complete base name "rel.v2" and becomes "rel.v2.prn".
        FOutputFile = escolhido.path() + QLatin1Char('/') + escolhido.completeBaseName() +
                      QStringLiteral(".prn");
    }
    QDialog::accept();
}

void TfrxPrintDialog::reject() {
    frxPrinters().SetPrinterIndex(FPrinterBefore);
    QDialog::reject();
}

// The shared printer list follows the combo at once, so Port and Papers below already come from
// the new printer.
void TfrxPrintDialog::PrinterChanged(int index) {
    TfrxPrinters &printers = frxPrinters();
    printers.SetPrinterIndex(index);
    FWhere->setText(printers.Printer()->Port());
    FillSheets();
}

// The chosen paper number survives a printer change when the new printer offers it, otherwise the
// default row is chosen; custom papers are never listed. Signals are blocked so clearing and
// refilling emit no index changes.
void TfrxPrintDialog::FillSheets() {
    const int escolhido = FSheet->currentData().toInt();
    QSignalBlocker bloqueio(FSheet);
    FSheet->clear();
    FSheet->addItem(r("pgDefault"), 0);
    for (const impressao::Papel &p : frxPrinters().Printer()->Papers())
        if (p.numero != impressao::PapelPersonalizado) FSheet->addItem(p.nome, p.numero);
    const int i = FSheet->findData(escolhido);
    FSheet->setCurrentIndex(i < 0 ? 0 : i);
}

// pmDefault prints each page on its own paper, so the sheet is reset to the default row and
// locked. The other modes need a sheet: if none is chosen, A4 is preselected when the printer
// lists it, a4 > 0 excluding the default row.
void TfrxPrintDialog::ModeChanged(int index) {
    if (index == pmDefault) {
        FSheet->setCurrentIndex(0);
        FSheet->setEnabled(false);
        return;
    }
    FSheet->setEnabled(true);
    if (FSheet->currentIndex() == 0) {
        const int a4 = FSheet->findData(impressao::PapelA4);
        if (a4 > 0) FSheet->setCurrentIndex(a4);
    }
}

// Collated shows two stacks 1-2-3; uncollated shows a stack of 1s and a stack of 2s.
void TfrxPrintDialog::ShowCollate() {
    FCollatePicture->setPixmap(FCollate->isChecked()
                                   ? pilhas({"1", "2", "3"}, {"1", "2", "3"})
                                   : pilhas({"1", "1", "1"}, {"2", "2", "2"}));
}

bool frxShowPrintDialog(TfrxPreviewPages *pages, TfrxPrintOptions &options, TfrxPrintChoices &choices) {
    // The page the preview shows, counted from 1, or 1 when there are no pages or no preview.
    const int atual = pages && pages->Preview ? pages->Preview->PageNo() : 1;
    TfrxPrintDialog dialogo(atual, QApplication::activeWindow());
    dialogo.Load(options, choices);
    // The shown page's paper, at index atual - 1, seeds the properties button; without it the
    // properties open on the printer's own paper.
    if (TfrxReportPage *page = pages ? pages->GetPage(atual - 1) : nullptr)
        dialogo.SetReportPaper(page->PaperSize(), page->PaperWidth(), page->PaperHeight(),
                               page->Orientation() == poLandscape ? impressao::Orientacao::Paisagem
                                                                  : impressao::Orientacao::Retrato);
    if (dialogo.exec() != QDialog::Accepted) return false;
    dialogo.Save(options, choices);
    return true;
}

// Returns false when Qt knows no printer by that name or the dialog is cancelled. The QPrinter is
// local to this call, and of the dialog's result only the duplex mode is written back to printer
// here.
bool frxShowPrinterProperties(TfrxPrinter &printer) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.Name());
    if (info.isNull()) return false;
    QPrinter qprinter(info);
    impressao::AplicarFolha(qprinter, printer.Sheet());
    QPageSetupDialog dialogo(&qprinter, QApplication::activeWindow());
    escolherPapel(dialogo, printer.Sheet());
    if (dialogo.exec() != QDialog::Accepted) return false;
    // Long side maps to dpVertical and short side to dpHorizontal; any other mode, such as
    // DuplexAuto, leaves the printer's duplex as it was.
    switch (qprinter.duplex()) {
    case QPrinter::DuplexLongSide: printer.SetDuplex(impressao::dpVertical); break;
    case QPrinter::DuplexShortSide: printer.SetDuplex(impressao::dpHorizontal); break;
    case QPrinter::DuplexNone: printer.SetDuplex(impressao::dpSimples); break;
    default: break;
    }
    return true;
}
