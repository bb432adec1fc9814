#pragma once
// What the printer list and the print loop need of the system's printing: which printers exist,
// what each offers, and a document of sheets on which the prepared pages are placed. The real
// implementation hands CUPS jobs of that document (BackendCups); tests and benchmarks use the
// recording one (BackendGravador), which keeps every call and draws each page with QPainter.
#include <QList>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <functional>
#include <memory>

class QIODevice;
class QPainter;

namespace impressao {

struct InfoImpressora {
    QString nome;
    QString porta;  // the device URI, or "" when the system does not tell
};

struct Papel {
    QString nome;
    int numero = 0;  // the platform's paper number (256 and up for the printer's own sizes)
    double largura = 0, altura = 0;  // millimetres, portrait
};

struct Bandeja {
    QString nome;
    int numero = 0;
};

enum class Orientacao { Retrato, Paisagem };

// 0 as the printer is set, 1 vertical (long edge), 2 horizontal (short edge), 3 one-sided.
enum Duplex { dpPadrao = 0, dpVertical = 1, dpHorizontal = 2, dpSimples = 3 };

struct Capacidades {
    int dpiX = 600, dpiY = 600;
    QList<Papel> papeis;  // without a custom entry
    QList<Bandeja> bandejas;
};

// Unprintable strips at the paper's edges, in millimetres, for the paper as it is turned.
struct Margens {
    double esquerda = 0, topo = 0, direita = 0, base = 0;
};

// The sheet the next pages go on. largura and altura are the paper's portrait size in
// millimetres; paisagem turns it.
struct Folha {
    int papel = 9;
    double largura = 210, altura = 297;
    Orientacao orientacao = Orientacao::Retrato;
    int copias = 1;
    int duplex = dpPadrao;
    int bandeja = 7;
    bool operator==(const Folha &) const = default;
};

// Draws one prepared page; the loop hands the painter back to the engine's page drawing.
using Desenho = std::function<void(QPainter &)>;

// The document a queue receives, written as the loop goes: sheets on which prepared pages are
// placed. The program gives it (its PDF writer); this layer only takes it to the printer.
class DocumentoFolhas {
public:
    virtual ~DocumentoFolhas() = default;
    // False when the document cannot begin on saida.
    virtual bool Iniciar(QIODevice &saida, const QString &titulo) = 0;
    // A sheet of that size in millimetres, as it lies.
    virtual void IniciarFolha(double largura, double altura) = 0;
    // Prepared page `pagina` (from 1): matriz takes the page's pixels (origin at the paper's
    // top-left corner) to the sheet's millimetres; recorte, in sheet millimetres, limits it.
    virtual void Colocar(int pagina, const QTransform &matriz, const QRectF &recorte) = 0;
    virtual void FinalizarFolha() = 0;
    // Writes the rest; throws Erro when it could not.
    virtual void Finalizar() = 0;
};
using FabricaDocumento = std::function<std::unique_ptr<DocumentoFolhas>()>;

class BackendImpressao {
public:
    virtual ~BackendImpressao() = default;

    // In the system's order.
    virtual QList<InfoImpressora> Impressoras() = 0;
    // Name of the system's default printer, "" when there is none.
    virtual QString Padrao() = 0;
    virtual Capacidades Consultar(const QString &impressora) = 0;
    virtual Margens NaoImprimivel(const QString &impressora, const Folha &folha) = 0;

    // A document: IniciarDocumento, then per page IniciarPagina, DesenharPagina (any number of
    // times), FinalizarPagina; DefinirFolha between pages changes the sheet of the pages that
    // follow. arquivo not empty writes the document into that file instead of the printer.
    // documento makes what a back end that sends documents sends (empty: a painting back end
    // needs none). False when the printer cannot take a document.
    virtual bool IniciarDocumento(const QString &impressora, const QString &titulo,
                                  const QString &arquivo, const Folha &folha,
                                  const FabricaDocumento &documento) = 0;
    virtual void DefinirFolha(const Folha &folha) = 0;
    virtual void IniciarPagina() = 0;
    // pagina is the prepared page's number (for the record); escala and deslocamento are what
    // the drawing is given, recorte (device pixels, empty for none) limits it.
    virtual void DesenharPagina(int pagina, double escalaX, double escalaY, double deslocX,
                                double deslocY, const QRectF &recorte, const Desenho &desenho) = 0;
    virtual void FinalizarPagina() = 0;
    // True when the document reached the printer (or the file).
    virtual bool FinalizarDocumento() = 0;
    virtual void Abortar() = 0;
};

// The back end every printer list made from now on uses. The default is BackendCups.
void DefinirBackend(std::shared_ptr<BackendImpressao> backend);
std::shared_ptr<BackendImpressao> BackendAtual();

}  // namespace impressao
