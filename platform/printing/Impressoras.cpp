/*
 * Implements the engine's printer list over a printing back end. A back-end printer stays empty
 * until its first query calls Ler, which reads its capabilities once and builds the paper and bin
 * lists with the custom paper and the automatic bin at index 0. Margins are read separately and
 * read again after the sheet changes. The document calls reach the back end only while FPrinting
 * is set, which BeginDoc sets and EndDoc or Abort clears. TfrxPrinters owns one printer per
 * back-end entry, or a single virtual one, and frxPrinters builds a process-wide instance lazily
 * until frxResetPrinters drops it.
 */
#include "platform/printing/Impressoras.h"

#include "platform/printing/PapeisPadrao.h"

#include <utility>

using namespace impressao;

namespace {

// The engine's resource texts "prVirtual", "prCustom" and "prDefault"; this layer sits below the
// engine and cannot look them up.
const QString kVirtual = QStringLiteral("Virtual");
const QString kPersonalizado = QStringLiteral("Personalizado");
const QString kPadrao = QStringLiteral("Padrão");

// A function-local static holds the installed dialog for every printer; it stays empty until
// SetPropertiesDialog, and PropertiesDlg then returns false.
std::function<bool(TfrxPrinter &)> &dialogoPropriedades() {
    static std::function<bool(TfrxPrinter &)> dialogo;
    return dialogo;
}

// The table stores tenths of a millimetre, so 2100 becomes 210.0 mm here.
QList<Papel> papeisPadrao() {
    QList<Papel> papeis;
    for (const PapelPadrao &p : PapeisPadrao())
        papeis.append({NomePapel(p.numero), p.numero, p.largura / 10.0, p.altura / 10.0});
    return papeis;
}

}  // namespace

// ---- TfrxPrinter -----------------------------------------------------------------------------

TfrxPrinter::TfrxPrinter(std::shared_ptr<BackendImpressao> backend, InfoImpressora info)
    : FBackend(std::move(backend)), FInfo(std::move(info)) {}

TfrxPrinter::TfrxPrinter(const QString &name) : FInfo{name, QString()} {
    // Marking the virtual printer as read keeps Ler from ever using its null back end.
    FLido = true;
    FCapacidades.dpiX = FCapacidades.dpiY = 600;
    FCapacidades.papeis = papeisPadrao();
    FPapers.append({kPersonalizado, PapelPersonalizado, 0, 0});
    FPapers.append(FCapacidades.papeis);
    FBins.append({kPadrao, BandejaAutomatica});
    // Its margins stay at their defaults and are never asked for.
    FMargensLidas = true;
}

void TfrxPrinter::Ler() {
    // Capabilities are read once per object; a later change on the system shows only after
    // frxResetPrinters builds new printers.
    if (FLido) return;
    FLido = true;
    FCapacidades = FBackend->Consultar(FInfo.nome);
    FPapers.clear();
    FPapers.append({kPersonalizado, PapelPersonalizado, 0, 0});
    for (const Papel &p : FCapacidades.papeis)
        if (p.numero != PapelPersonalizado) FPapers.append(p);
    FBins.clear();
    FBins.append({kPadrao, BandejaAutomatica});
    for (const Bandeja &b : FCapacidades.bandejas)
        if (b.numero != BandejaAutomatica) FBins.append(b);
    // The sheet starts as A4 portrait when the printer has it, else as its first paper.
    if (PaperIndex(PapelA4) < 0 && FPapers.size() > 1) {
        const Papel &p = FPapers.at(1);
        FFolha.papel = p.numero;
        FFolha.largura = p.largura;
        FFolha.altura = p.altura;
    }
}

int TfrxPrinter::DPIX() { Ler(); return FCapacidades.dpiX; }
int TfrxPrinter::DPIY() { Ler(); return FCapacidades.dpiY; }

Margens TfrxPrinter::MargensAtuais() {
    if (!FMargensLidas) {
        Ler();
        // Margins depend on the current sheet, which Ler may just have changed, so they are asked
        // for after it.
        FMargens = FBackend->NaoImprimivel(FInfo.nome, FFolha);
        FMargensLidas = true;
    }
    return FMargens;
}

double TfrxPrinter::LeftMargin() { return MargensAtuais().esquerda; }
double TfrxPrinter::TopMargin() { return MargensAtuais().topo; }
double TfrxPrinter::RightMargin() { return MargensAtuais().direita; }
double TfrxPrinter::BottomMargin() { return MargensAtuais().base; }

const QList<Papel> &TfrxPrinter::Papers() { Ler(); return FPapers; }
const QList<Bandeja> &TfrxPrinter::Bins() { Ler(); return FBins; }

QStringList TfrxPrinter::PaperNames() {
    QStringList names;
    for (const Papel &p : Papers()) names.append(p.nome);
    return names;
}

QStringList TfrxPrinter::BinNames() {
    QStringList names;
    for (const Bandeja &b : Bins()) names.append(b.nome);
    return names;
}

int TfrxPrinter::PaperIndex(int paper) {
    const QList<Papel> &papers = Papers();
    for (int i = 0; i < papers.size(); ++i)
        if (papers.at(i).numero == paper) return i;
    return -1;
}

int TfrxPrinter::BinIndex(int bin) {
    const QList<Bandeja> &bins = Bins();
    for (int i = 0; i < bins.size(); ++i)
        if (bins.at(i).numero == bin) return i;
    return -1;
}

bool TfrxPrinter::PaperDimensions(int paper, double &width, double &height) {
    const int i = PaperIndex(paper);
    // Checking i <= 0 rejects both -1 and index 0, the custom paper, which has no size of its own.
    if (i <= 0) return false;
    width = FPapers.at(i).largura;
    height = FPapers.at(i).altura;
    return true;
}

double TfrxPrinter::PaperWidth() const {
    return FFolha.orientacao == Orientacao::Paisagem ? FFolha.altura : FFolha.largura;
}

double TfrxPrinter::PaperHeight() const {
    return FFolha.orientacao == Orientacao::Paisagem ? FFolha.largura : FFolha.altura;
}

bool TfrxPrinter::Initialized() {
    if (!FBackend) return false;
    Ler();
    // A printer the system could not describe reports a zero resolution and counts as
    // uninitialised.
    return FCapacidades.dpiX > 0 && FCapacidades.dpiY > 0;
}

void TfrxPrinter::SetViewParams(int paperSize, double paperWidth, double paperHeight,
                                Orientacao orientation, int copies, int duplex, int bin) {
    Folha folha;
    folha.orientacao = orientation;
    folha.copias = copies < 1 ? 1 : copies;
    folha.duplex = duplex;
    folha.bandeja = bin;
    double w = 0, h = 0;
    if (paperSize != PapelPersonalizado &&
        (PaperDimensions(paperSize, w, h) || DimensoesPapel(paperSize, w, h))) {
        folha.papel = paperSize;
        folha.largura = w;
        folha.altura = h;
    } else {
        // A custom size comes as the page lies; the sheet keeps it portrait and turns it.
        folha.papel = PapelPersonalizado;
        const bool paisagem = orientation == Orientacao::Paisagem;
        // A landscape page of 297 × 210 is stored as 210 wide and 297 high.
        folha.largura = paisagem ? paperHeight : paperWidth;
        folha.altura = paisagem ? paperWidth : paperHeight;
    }
    // A changed sheet forces a fresh margin read for a real printer, while the virtual printer
    // keeps its flag set because it has no back end to ask.
    if (folha != FFolha) FMargensLidas = IsVirtual();
    FFolha = folha;
    // The back end hears of the sheet only during a document, and it applies from the next page
    // begun.
    if (FBackend && FPrinting) FBackend->DefinirFolha(FFolha);
}

bool TfrxPrinter::BeginDoc(const QString &title, const FabricaDocumento &document) {
    if (!Initialized()) return false;
    FPrinting = FBackend->IniciarDocumento(FInfo.nome, title, FileName, FFolha, document);
    return FPrinting;
}

void TfrxPrinter::BeginPage() {
    if (FPrinting) FBackend->IniciarPagina();
}

void TfrxPrinter::DrawPage(int pageNo, double scaleX, double scaleY, double offsetX, double offsetY,
                           const QRectF &clip, const Desenho &drawing) {
    if (FPrinting) FBackend->DesenharPagina(pageNo, scaleX, scaleY, offsetX, offsetY, clip, drawing);
}

void TfrxPrinter::EndPage() {
    if (FPrinting) FBackend->FinalizarPagina();
}

bool TfrxPrinter::EndDoc() {
    if (!FPrinting) return false;
    // The flag is cleared before the back end finishes, so even a failed finish leaves the printer
    // out of the document.
    FPrinting = false;
    return FBackend->FinalizarDocumento();
}

void TfrxPrinter::Abort() {
    if (!FPrinting) return;
    FPrinting = false;
    FBackend->Abortar();
}

bool TfrxPrinter::PropertiesDlg() {
    if (!dialogoPropriedades()) return false;
    return dialogoPropriedades()(*this);
}

// ---- TfrxPrinters ----------------------------------------------------------------------------

TfrxPrinters::TfrxPrinters(std::shared_ptr<BackendImpressao> backend) {
    if (backend) {
        for (InfoImpressora &info : backend->Impressoras())
            FPrinters.push_back(std::make_unique<TfrxPrinter>(backend, std::move(info)));
    }
    FHasPhysicalPrinters = !FPrinters.empty();
    if (!FHasPhysicalPrinters) {
        // With no physical printer, both indexes stay 0 and point at the virtual printer.
        FPrinters.push_back(std::make_unique<TfrxPrinter>(kVirtual));
        return;
    }
    // The system names its default device up to the first comma; the rest is driver and port.
    const QString padrao = backend->Padrao().section(QLatin1Char(','), 0, 0);
    // If the default name matches no printer, the first printer becomes current and default.
    const int i = IndexOf(padrao);
    FDefaultIndex = FPrinterIndex = i < 0 ? 0 : i;
}

QStringList TfrxPrinters::Printers() const {
    QStringList names;
    for (const auto &p : FPrinters) names.append(p->Name());
    return names;
}

void TfrxPrinters::SetPrinterIndex(int index) {
    if (index >= 0 && index < Count()) FPrinterIndex = index;
}

int TfrxPrinters::IndexOf(const QString &name) const {
    for (int i = 0; i < Count(); ++i)
        if (FPrinters.at(i)->Name().compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TfrxPrinters::SetPropertiesDialog(std::function<bool(TfrxPrinter &)> dialog) {
    dialogoPropriedades() = std::move(dialog);
}

namespace {
std::unique_ptr<TfrxPrinters> &lista() {
    static std::unique_ptr<TfrxPrinters> l;
    return l;
}
}  // namespace

TfrxPrinters &frxPrinters() {
    // frxResetPrinters destroys every TfrxPrinter, so pointers from Items or Printer must not
    // outlive it.
    if (!lista()) lista() = std::make_unique<TfrxPrinters>(BackendAtual());
    return *lista();
}

void frxResetPrinters() { lista().reset(); }
