// The document of a print, handed to CUPS as it is written. What IPP does per job (copies,
// uncollated copies, sides, paper, orientation, paper source) goes into the job's attributes; since a job
// has one set of them, a sheet that differs from the one before in any of them ends the job
// and begins the next. Everything else (page order, odd or even pages, collated copies, the
// empty side between duplex copies) is already in the pages the loop placed.
#include "platform/printing/BackendCups.h"

#include "platform/arquivos/gravacao_segura.h"
#include "platform/erro/Erro.h"
#include "platform/printing/DestinosCups.h"
#include "platform/printing/PapeisPadrao.h"

#include <QIODevice>

#include <cups/cups.h>
#include <cups/pwg.h>

namespace impressao {

namespace {

// The body of the job's document request: every write goes to the scheduler at once, so the
// print never holds more than the writer's own buffer.
class SaidaCups : public QIODevice {
public:
    SaidaCups(http_t *http, qint64 &enviados) : http_(http), enviados_(enviados) {
        open(QIODevice::WriteOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dados, qint64 n) override {
        if (cupsWriteRequestData(http_, dados, size_t(n)) != HTTP_STATUS_CONTINUE) {
            setErrorString(QString::fromUtf8(cupsLastErrorString()));
            return -1;
        }
        enviados_ += n;
        return n;
    }

private:
    http_t *http_;
    qint64 &enviados_;
};

// The IPP attributes of one job's sheets.
struct Opcoes {
    int n = 0;
    cups_option_t *lista = nullptr;
    ~Opcoes() { cupsFreeOptions(n, lista); }
    void por(const char *nome, const QByteArray &valor) {
        n = cupsAddOption(nome, valor.constData(), n, &lista);
    }
};

void opcoesDaFolha(Opcoes &o, cups_dest_t *dest, const Folha &folha) {
    if (folha.copias > 1) {
        // The loop asks for several copies of a sheet only when they are not to be collated.
        o.por(CUPS_COPIES, QByteArray::number(folha.copias));
        o.por("multiple-document-handling", "separate-documents-uncollated-copies");
    }
    switch (folha.duplex) {
    case dpVertical: o.por(CUPS_SIDES, CUPS_SIDES_TWO_SIDED_PORTRAIT); break;
    case dpHorizontal: o.por(CUPS_SIDES, CUPS_SIDES_TWO_SIDED_LANDSCAPE); break;
    case dpSimples: o.por(CUPS_SIDES, CUPS_SIDES_ONE_SIDED); break;
    default: break;
    }
    // The standard name of a paper of that size (PWG's), or a self-describing custom size;
    // the print server maps either to what the printer calls it.
    if (pwg_media_t *midia = pwgMediaForSize(int(folha.largura * 100 + 0.5), int(folha.altura * 100 + 0.5)))
        o.por(CUPS_MEDIA, midia->pwg);
    // The pages already lie as the sheet does; the printer is told so too (the print server does
    // not turn a PDF page a second time for it).
    o.por(CUPS_ORIENTATION, folha.orientacao == Orientacao::Paisagem ? CUPS_ORIENTATION_LANDSCAPE
                                                                     : CUPS_ORIENTATION_PORTRAIT);
    if (folha.bandeja != BandejaAutomatica) {
        const QString fonte = FonteDaBandeja(dest, folha.bandeja);
        if (!fonte.isEmpty()) o.por(CUPS_MEDIA_SOURCE, fonte.toUtf8());
    }
}

bool aceito(ipp_status_t estado) { return estado <= IPP_STATUS_OK_CONFLICTING; }

// Why the print server refused the last request, in the user's words; the server's own text
// (in its language) is kept for the ones without a Portuguese explanation.
QString recusa() {
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("a fila não está aceitando trabalhos");
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("a impressora não existe mais");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return QStringLiteral("o servidor de impressão não autorizou o trabalho");
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
        return QStringLiteral("a impressora não aceita documentos PDF");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
        return QStringLiteral("o servidor de impressão não respondeu");
    default:
        return QStringLiteral("o servidor de impressão recusou o trabalho (%1)")
            .arg(QString::fromUtf8(cupsLastErrorString()));
    }
}

}  // namespace

struct BackendCups::Estado {
    QString impressora, titulo, arquivo;
    FabricaDocumento fabrica;
    Folha pedida;  // the sheet the next pages go on
    int dpiX = 600, dpiY = 600;
    bool margensLidas = false;
    Margens margens;

    // The queue, for the whole document, on a connection of its own: a job's document request
    // stays open while the pages are written, and any other request on the same connection
    // (Qt asking CUPS about the printer, say) would cut it.
    int nDestinos = 0;
    cups_dest_t *destino = nullptr;
    http_t *http = nullptr;
    cups_dinfo_t *info = nullptr;

    // The document being written: into a job (trabalho > 0) or into the file.
    std::unique_ptr<DocumentoFolhas> documento;
    std::unique_ptr<QIODevice> saida;
    std::unique_ptr<GravacaoSegura> gravacao;
    int trabalho = 0;
    Folha folhaDoTrabalho;
    bool paginaAberta = false;
    bool algumaPagina = false;
    bool emDocumento = false;

    QList<int> trabalhos;
    qint64 enviados = 0;
    int ultimo = 0;
    QString falha;

    void soltarDestino() {
        if (info) cupsFreeDestInfo(info);
        if (http) httpClose(http);
        if (destino) cupsFreeDests(nDestinos, destino);
        info = nullptr;
        http = nullptr;
        destino = nullptr;
        nDestinos = 0;
    }
};

BackendCups::BackendCups() : d(std::make_unique<Estado>()) {}

BackendCups::~BackendCups() {
    if (d->emDocumento) Abortar();
    d->soltarDestino();
}

bool BackendCups::IniciarDocumento(const QString &impressora, const QString &titulo,
                                   const QString &arquivo, const Folha &folha,
                                   const FabricaDocumento &documento) {
    if (d->emDocumento) Abortar();
    d->soltarDestino();
    d->trabalhos.clear();
    d->enviados = 0;
    d->falha.clear();
    if (!documento) {
        d->falha = QStringLiteral("o programa não tem um gerador de documentos de impressão");
        return false;
    }
    if (arquivo.isEmpty()) {
        Destinos destinos;
        cups_dest_t *dest = destinos.procurar(impressora);
        if (!dest) {
            d->falha = QStringLiteral("a impressora não existe mais");
            return false;
        }
        d->nDestinos = cupsCopyDest(dest, 0, &d->destino);
        d->http = cupsConnectDest(d->destino, CUPS_DEST_FLAGS_NONE, 30000, nullptr, nullptr, 0,
                                  nullptr, nullptr);
        d->info = d->http ? cupsCopyDestInfo(d->http, d->destino) : nullptr;
        if (!d->info) {
            d->falha = QStringLiteral("o servidor de impressão não respondeu");
            d->soltarDestino();
            return false;
        }
    }
    const Capacidades c = Consultar(impressora);
    if (c.dpiX <= 0 || c.dpiY <= 0) {
        d->falha = QStringLiteral("a impressora não respondeu");
        d->soltarDestino();
        return false;
    }
    d->dpiX = c.dpiX;
    d->dpiY = c.dpiY;
    d->impressora = impressora;
    d->titulo = titulo;
    d->arquivo = arquivo;
    d->fabrica = documento;
    d->pedida = folha;
    d->margensLidas = false;
    d->algumaPagina = d->paginaAberta = false;
    d->emDocumento = true;
    return true;
}

void BackendCups::DefinirFolha(const Folha &folha) {
    if (folha != d->pedida) d->margensLidas = false;
    d->pedida = folha;
}

bool BackendCups::AbrirDocumento() {
    try {
        if (d->arquivo.isEmpty()) {
            Opcoes opcoes;
            opcoesDaFolha(opcoes, d->destino, d->pedida);
            // A queue lists jobs by their title; a report without a name still gets one.
            const QByteArray titulo =
                (d->titulo.isEmpty() ? QStringLiteral("Relatório") : d->titulo).toUtf8();
            int trabalho = 0;
            if (!aceito(cupsCreateDestJob(d->http, d->destino, d->info, &trabalho,
                                          titulo.constData(), opcoes.n, opcoes.lista)) ||
                trabalho <= 0)
                throw Erro(recusa());
            d->trabalho = trabalho;
            d->trabalhos.append(trabalho);
            if (cupsStartDestDocument(d->http, d->destino, d->info, trabalho,
                                      titulo.constData(), CUPS_FORMAT_PDF, 0, nullptr,
                                      1) != HTTP_STATUS_CONTINUE)
                throw Erro(recusa());
            d->saida = std::make_unique<SaidaCups>(d->http, d->enviados);
        } else {
            d->gravacao = std::make_unique<GravacaoSegura>(d->arquivo, QStringLiteral("o arquivo de impressão"));
        }
        d->documento = d->fabrica();
        QIODevice &saida = d->gravacao ? d->gravacao->dispositivo() : *d->saida;
        if (!d->documento || !d->documento->Iniciar(saida, d->titulo))
            throw Erro(QStringLiteral("o documento de impressão não pôde ser iniciado"));
        d->folhaDoTrabalho = d->pedida;
        return true;
    } catch (const Erro &e) {
        Falhar(e.mensagem());
        return false;
    }
}

bool BackendCups::FecharDocumento() {
    if (!d->documento) return d->falha.isEmpty();
    try {
        d->documento->Finalizar();
        d->documento.reset();
        if (d->gravacao) {
            d->gravacao->concluir();
            d->gravacao.reset();
        } else {
            d->saida.reset();
            const int trabalho = std::exchange(d->trabalho, 0);
            if (!aceito(cupsFinishDestDocument(d->http, d->destino, d->info)))
                throw Erro(recusa());
            d->ultimo = trabalho;
        }
        return true;
    } catch (const Erro &e) {
        Falhar(e.mensagem());
        return false;
    }
}

void BackendCups::Falhar(const QString &motivo) {
    if (d->falha.isEmpty()) d->falha = motivo;
    d->documento.reset();
    d->gravacao.reset();  // the temporary file goes; an older file of that name stays
    if (d->saida) {
        // The request is cut short, so the job is cancelled before it can print a part.
        d->saida.reset();
        cupsFinishDestDocument(d->http, d->destino, d->info);
    }
    for (int trabalho : std::as_const(d->trabalhos))
        cupsCancelDestJob(d->http, d->destino, trabalho);
    d->trabalho = 0;
}

void BackendCups::IniciarPagina() {
    if (!d->emDocumento || !d->falha.isEmpty()) return;
    const bool outroTrabalho = d->arquivo.isEmpty() && d->pedida != d->folhaDoTrabalho;
    if (d->documento && outroTrabalho && !FecharDocumento()) return;
    if (!d->documento && !AbrirDocumento()) return;
    const bool paisagem = d->pedida.orientacao == Orientacao::Paisagem;
    try {
        d->documento->IniciarFolha(paisagem ? d->pedida.altura : d->pedida.largura,
                                   paisagem ? d->pedida.largura : d->pedida.altura);
        d->paginaAberta = true;
        d->algumaPagina = true;
    } catch (const Erro &e) {
        Falhar(e.mensagem());
    }
}

void BackendCups::DesenharPagina(int pagina, double escalaX, double escalaY, double deslocX,
                                 double deslocY, const QRectF &recorte, const Desenho &) {
    if (!d->paginaAberta || !d->documento) return;
    if (!d->margensLidas) {
        d->margens = NaoImprimivel(d->impressora, d->pedida);
        d->margensLidas = true;
    }
    // The loop works in the printer's dots from the corner of its printable area; the document
    // in millimetres from the corner of the sheet.
    const double kx = 25.4 / d->dpiX, ky = 25.4 / d->dpiY;
    const double mx = d->margens.esquerda, my = d->margens.topo;
    const QTransform matriz(escalaX * kx, 0, 0, escalaY * ky, deslocX * kx + mx, deslocY * ky + my);
    const QRectF corte = recorte.isEmpty() ? QRectF()
                                           : QRectF(recorte.x() * kx + mx, recorte.y() * ky + my,
                                                    recorte.width() * kx, recorte.height() * ky);
    try {
        d->documento->Colocar(pagina, matriz, corte);
    } catch (const Erro &e) {
        Falhar(e.mensagem());
    }
}

void BackendCups::FinalizarPagina() {
    if (!d->paginaAberta) return;
    d->paginaAberta = false;
    if (!d->documento) return;
    try {
        d->documento->FinalizarFolha();
    } catch (const Erro &e) {
        Falhar(e.mensagem());
    }
}

bool BackendCups::FinalizarDocumento() {
    if (!d->emDocumento) return false;
    d->emDocumento = false;
    const bool ok = d->algumaPagina && FecharDocumento() && d->falha.isEmpty();
    d->soltarDestino();
    return ok;
}

void BackendCups::Abortar() {
    if (!d->emDocumento) return;
    d->emDocumento = false;
    Falhar(QStringLiteral("impressão cancelada"));
    d->soltarDestino();
}

int BackendCups::UltimoTrabalho() const { return d->ultimo; }
const QList<int> &BackendCups::Trabalhos() const { return d->trabalhos; }
const QString &BackendCups::Falha() const { return d->falha; }
qint64 BackendCups::BytesEnviados() const { return d->enviados; }

}  // namespace impressao
