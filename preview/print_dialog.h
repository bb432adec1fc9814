#pragma once
// The print dialog: printer, pages, copies, print mode with its sheet, odd/even pages, duplex and
// order. It edits a copy of the report's print options for one print.
#include "engine/report.h"
#include "preview/print_loop.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TfrxPreviewPages;

class TfrxPrintDialog : public QDialog {
    Q_OBJECT

public:
    // currentPage is the page the preview shows, counted from 1, for "Página atual".
    explicit TfrxPrintDialog(int currentPage, QWidget *parent = nullptr);

    void Load(const TfrxPrintOptions &options, const TfrxPrintChoices &choices);
    // The report's paper, which the printer's properties start from (they showed the printer's
    // A4 portrait for a landscape report).
    void SetReportPaper(int paperSize, double width, double height, impressao::Orientacao orientation);
    // Valid after OK.
    void Save(TfrxPrintOptions &options, TfrxPrintChoices &choices) const;

    void accept() override;
    void reject() override;

private:
    void PrinterChanged(int index);
    void ModeChanged(int index);
    void FillSheets();
    void ShowCollate();

    int FCurrentPage;
    struct {
        bool Known = false;
        int Size = 0;
        double Width = 0, Height = 0;
        impressao::Orientacao Orientation = impressao::Orientacao::Retrato;
    } FReportPaper;
    int FPrinterBefore;
    QString FOutputFile;
    QComboBox *FPrinters;
    QLabel *FWhere;
    QCheckBox *FToFile;
    QRadioButton *FAll, *FCurrent, *FNumbers;
    QLineEdit *FPageNumbers;
    QSpinBox *FCopies;
    QCheckBox *FCollate;
    QLabel *FCollatePicture;
    QComboBox *FMode, *FSheet, *FPrintPages, *FDuplex, *FOrder;
};

// Shows the dialog over the active window; true on OK (options and choices then hold the
// user's choices).
bool frxShowPrintDialog(TfrxPreviewPages *pages, TfrxPrintOptions &options, TfrxPrintChoices &choices);
// Qt's page setup dialog for the printer; the duplex mode it leaves is taken back.
bool frxShowPrinterProperties(TfrxPrinter &printer);
