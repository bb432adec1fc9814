#pragma once
// The printers of the system as the report engine sees them: one TfrxPrinter per installed
// printer, with paper and bin lists headed by the custom paper and the default bin, and the
// document calls the print loop makes. When the system has no printer the list holds one
// virtual printer, so dialogs always have a paper list to show; it cannot print.
#include "platform/printing/BackendImpressao.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

class TfrxPrinter {
public:
    // A printer of the system, read from the back end when first asked for its details.
    TfrxPrinter(std::shared_ptr<impressao::BackendImpressao> backend, impressao::InfoImpressora info);
    // The virtual printer: 600 × 600 dpi, A4 portrait, the standard papers, no bins of its own.
    explicit TfrxPrinter(const QString &name);

    const QString &Name() const { return FInfo.nome; }
    const QString &Port() const { return FInfo.porta; }
    bool IsVirtual() const { return !FBackend; }

    int DPIX();
    int DPIY();
    // Unprintable strips of the current paper, millimetres.
    double LeftMargin();
    double TopMargin();
    double RightMargin();
    double BottomMargin();

    // "Personalizado" (256) first, then the printer's papers; Papers() and PaperNames() share
    // their order.
    const QList<impressao::Papel> &Papers();
    QStringList PaperNames();
    // "Padrão" (7) first, then the printer's bins.
    const QList<impressao::Bandeja> &Bins();
    QStringList BinNames();
    // Index in Papers() / Bins() of a number, -1 when the printer does not have it.
    int PaperIndex(int paper);
    int BinIndex(int bin);
    // Portrait size of one of this printer's papers; false when it has no such paper.
    bool PaperDimensions(int paper, double &width, double &height);

    // The current sheet, as the last SetViewParams left it (A4 portrait at first).
    int PaperSize() const { return FFolha.papel; }
    // Millimetres as the paper lies (swapped in landscape).
    double PaperWidth() const;
    double PaperHeight() const;
    impressao::Orientacao Orientation() const { return FFolha.orientacao; }
    int Bin() const { return FFolha.bandeja; }
    int Duplex() const { return FFolha.duplex; }
    void SetDuplex(int value) { FFolha.duplex = value; }
    int Copies() const { return FFolha.copias; }
    const impressao::Folha &Sheet() const { return FFolha; }

    // The file the next document is written to instead of the printer; "" for the printer.
    QString FileName;
    // False for the virtual printer and for a printer the system would not describe.
    bool Initialized();

    // Paper by number (a printer paper or a standard one), or 256 with width and height in
    // portrait millimetres as the page lies; orientation turns it. Takes effect for the next
    // page.
    void SetViewParams(int paperSize, double paperWidth, double paperHeight,
                       impressao::Orientacao orientation, int copies, int duplex, int bin);
    // False when the printer cannot take a document. document makes what a queue receives.
    bool BeginDoc(const QString &title, const impressao::FabricaDocumento &document = {});
    void BeginPage();
    // Draws one prepared page on the page begun; see BackendImpressao::DesenharPagina.
    void DrawPage(int pageNo, double scaleX, double scaleY, double offsetX, double offsetY,
                  const QRectF &clip, const impressao::Desenho &drawing);
    void EndPage();
    // True when the document reached the printer (or the file).
    bool EndDoc();
    void Abort();
    bool Printing() const { return FPrinting; }
    // Opens the properties dialog the program installed (SetPropertiesDialog); true on OK.
    bool PropertiesDlg();

private:
    void Ler();
    impressao::Margens MargensAtuais();

    std::shared_ptr<impressao::BackendImpressao> FBackend;
    impressao::InfoImpressora FInfo;
    bool FLido = false;
    impressao::Capacidades FCapacidades;
    QList<impressao::Papel> FPapers;
    QList<impressao::Bandeja> FBins;
    impressao::Folha FFolha;
    bool FMargensLidas = false;
    impressao::Margens FMargens;
    bool FPrinting = false;
};

class TfrxPrinters {
public:
    // Reads the printers from the back end; the default printer is current.
    explicit TfrxPrinters(std::shared_ptr<impressao::BackendImpressao> backend);

    // Names in the system's order (the virtual printer's name when there is none).
    QStringList Printers() const;
    int Count() const { return static_cast<int>(FPrinters.size()); }
    TfrxPrinter *Items(int index) const { return FPrinters.at(index).get(); }
    // False when the list holds only the virtual printer.
    bool HasPhysicalPrinters() const { return FHasPhysicalPrinters; }

    int PrinterIndex() const { return FPrinterIndex; }
    // An index outside the list leaves the current printer as it is.
    void SetPrinterIndex(int index);
    TfrxPrinter *Printer() const { return Items(FPrinterIndex); }
    // Letter case ignored; -1 when there is no such printer.
    int IndexOf(const QString &name) const;
    // The index of the system's default printer.
    int DefaultIndex() const { return FDefaultIndex; }

    // The dialog PropertiesDlg opens: widgets live above this layer, so the program installs
    // it (the print dialog does). It may change the printer's duplex mode.
    static void SetPropertiesDialog(std::function<bool(TfrxPrinter &)> dialog);

private:
    std::vector<std::unique_ptr<TfrxPrinter>> FPrinters;
    bool FHasPhysicalPrinters = false;
    int FPrinterIndex = 0;
    int FDefaultIndex = 0;
};

// The process's printer list, built from the current back end on first use.
TfrxPrinters &frxPrinters();
// Drops the list, so that the next frxPrinters() reads the printers again (after the back end
// was changed or a printer was added).
void frxResetPrinters();
