#include "platform/printing/BackendCups.h"

#include "platform/printing/PapeisPadrao.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace impressao {

namespace {

// Every queue CUPS knows, freed when the object goes.
class Destinos {
public:
    Destinos() { n_ = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_); }
    ~Destinos() { cupsFreeDests(n_, dests_); }
    Destinos(const Destinos &) = delete;
    Destinos &operator=(const Destinos &) = delete;
    int n() const { return n_; }
    cups_dest_t *at(int i) const { return dests_ + i; }
    cups_dest_t *procurar(const QString &nome) const {
        const QByteArray n = nome.section(QLatin1Char('/'), 0, 0).toUtf8();
        const QByteArray instancia = nome.section(QLatin1Char('/'), 1).toUtf8();
        return cupsGetDest(n.constData(), instancia.isEmpty() ? nullptr : instancia.constData(), n_,
                           dests_);
    }

private:
    int n_ = 0;
    cups_dest_t *dests_ = nullptr;
};

QString nomeDestino(const cups_dest_t *d) {
    QString nome = QString::fromUtf8(d->name);
    if (d->instance) nome += QLatin1Char('/') + QString::fromUtf8(d->instance);
    return nome;
}

// The platform's bin numbers for the IPP paper sources that have one; the others are numbered
// from 256 on, as drivers number their own bins.
int numeroBandeja(const QString &fonte, int &proximo) {
    static const std::pair<const char *, int> conhecidas[] = {
        {"top", 1},      {"main", 1},     {"tray-1", 1},         {"bottom", 2},   {"tray-2", 2},
        {"middle", 3},   {"tray-3", 3},   {"manual", 4},         {"envelope", 5}, {"auto", 7},
        {"large-capacity", 11},           {"side", 15}};
    for (const auto &[nome, numero] : conhecidas)
        if (fonte == QLatin1String(nome)) return numero;
    return proximo++;
}

QList<Bandeja> bandejas(cups_dest_t *dest) {
    QList<Bandeja> lista;
    cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (!info) return lista;
    if (ipp_attribute_t *fontes = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info,
                                                        CUPS_MEDIA_SOURCE)) {
        int proximo = 256;
        for (int i = 0; i < ippGetCount(fontes); ++i) {
            const QString fonte = QString::fromUtf8(ippGetString(fontes, i, nullptr));
            const int numero = numeroBandeja(fonte, proximo);
            bool repetida = false;
            for (const Bandeja &b : lista) repetida = repetida || b.numero == numero;
            if (!repetida) lista.append({fonte, numero});
        }
    }
    cupsFreeDestInfo(info);
    return lista;
}

QString fonteDaBandeja(const QString &impressora, int numero) {
    Destinos destinos;
    cups_dest_t *dest = destinos.procurar(impressora);
    if (!dest) return {};
    for (const Bandeja &b : bandejas(dest))
        if (b.numero == numero) return b.nome;
    return {};
}

int ultimoTrabalho(const QString &impressora) {
    cups_job_t *jobs = nullptr;
    const QByteArray nome = impressora.section(QLatin1Char('/'), 0, 0).toUtf8();
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nome.constData(), 0, CUPS_WHICHJOBS_ALL);
    int ultimo = 0;
    for (int i = 0; i < n; ++i) ultimo = std::max(ultimo, jobs[i].id);
    cupsFreeJobs(n, jobs);
    return ultimo;
}

// Qt's CUPS engine takes job options under this key (the value Qt has used since 5.0; it is not
// in the public enumeration).
constexpr auto kOpcoesCups = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QPageSize tamanho(const Folha &folha) {
    if (folha.papel != PapelPersonalizado) {
        const QPageSize::PageSizeId id = QPageSize::id(folha.papel);
        if (id != QPageSize::Custom) return QPageSize(id);
    }
    return QPageSize(QSizeF(folha.largura, folha.altura), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

}  // namespace

void AplicarFolha(QPrinter &printer, const Folha &folha) {
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    layout.setPageSize(tamanho(folha));
    layout.setOrientation(folha.orientacao == Orientacao::Paisagem ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait);
    // With the margins at the printer's minimum the painter's origin is the corner of the
    // printable area, which is what the loop's offsets expect.
    printer.setPageLayout(layout);
    QPageLayout ajustado = printer.pageLayout();
    ajustado.setUnits(QPageLayout::Millimeter);
    ajustado.setMargins(ajustado.minimumMargins());
    printer.setPageLayout(ajustado);
}

struct BackendCups::Estado {
    std::unique_ptr<QPrinter> printer;
    QPainter painter;
    QString impressora, arquivo;
    bool paginaAberta = false;
    bool algumaPagina = false;
    int trabalhoAntes = 0;
    int ultimoTrabalho = 0;
};

BackendCups::BackendCups() : d(std::make_unique<Estado>()) {}
BackendCups::~BackendCups() {
    if (d->painter.isActive()) Abortar();
}

QList<InfoImpressora> BackendCups::Impressoras() {
    QList<InfoImpressora> lista;
    Destinos destinos;
    for (int i = 0; i < destinos.n(); ++i) {
        cups_dest_t *d = destinos.at(i);
        const char *uri = cupsGetOption("device-uri", d->num_options, d->options);
        lista.append({nomeDestino(d), uri ? QString::fromUtf8(uri) : QString()});
    }
    return lista;
}

QString BackendCups::Padrao() {
    Destinos destinos;
    for (int i = 0; i < destinos.n(); ++i)
        if (destinos.at(i)->is_default) return nomeDestino(destinos.at(i));
    return QPrinterInfo::defaultPrinterName();
}

Capacidades BackendCups::Consultar(const QString &impressora) {
    Capacidades c;
    const QPrinterInfo info = QPrinterInfo::printerInfo(impressora);
    if (info.isNull()) {
        c.dpiX = c.dpiY = 0;
        return c;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    c.dpiX = c.dpiY = printer.resolution();
    int proximo = PapelPersonalizado + 1;
    for (const QPageSize &p : info.supportedPageSizes()) {
        int numero = p.windowsId();
        if (numero <= 0 || numero >= PapelPersonalizado) numero = proximo++;
        bool repetido = false;
        for (const Papel &q : c.papeis) repetido = repetido || q.numero == numero;
        if (repetido) continue;
        const QSizeF mm = p.size(QPageSize::Millimeter);
        c.papeis.append({p.name(), numero, mm.width(), mm.height()});
    }
    Destinos destinos;
    if (cups_dest_t *dest = destinos.procurar(impressora)) c.bandejas = bandejas(dest);
    return c;
}

Margens BackendCups::NaoImprimivel(const QString &impressora, const Folha &folha) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(impressora);
    if (info.isNull()) return {};
    QPrinter printer(info, QPrinter::HighResolution);
    AplicarFolha(printer, folha);
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF m = layout.minimumMargins();
    return {m.left(), m.top(), m.right(), m.bottom()};
}

bool BackendCups::IniciarDocumento(const QString &impressora, const QString &titulo,
                                   const QString &arquivo, const Folha &folha) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(impressora);
    if (info.isNull()) return false;
    d->printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    d->printer->setDocName(titulo);
    d->printer->setCreator(QStringLiteral("Quelvora"));
    d->printer->setFullPage(false);
    if (!arquivo.isEmpty()) d->printer->setOutputFileName(arquivo);
    // CUPS repeats the whole job; uncollated copies of single pages cannot be asked for per
    // page, so the job's copies are those of its first sheet.
    d->printer->setCopyCount(folha.copias);
    d->printer->setCollateCopies(false);
    d->impressora = impressora;
    d->arquivo = arquivo;
    d->paginaAberta = false;
    d->algumaPagina = false;
    d->trabalhoAntes = arquivo.isEmpty() ? ultimoTrabalho(impressora) : 0;
    DefinirFolha(folha);
    return d->printer->isValid();
}

void BackendCups::DefinirFolha(const Folha &folha) {
    if (!d->printer) return;
    AplicarFolha(*d->printer, folha);
    switch (folha.duplex) {
    case dpVertical: d->printer->setDuplex(QPrinter::DuplexLongSide); break;
    case dpHorizontal: d->printer->setDuplex(QPrinter::DuplexShortSide); break;
    case dpSimples: d->printer->setDuplex(QPrinter::DuplexNone); break;
    default: break;
    }
    if (!d->algumaPagina && d->arquivo.isEmpty() && folha.bandeja != BandejaAutomatica) {
        const QString fonte = fonteDaBandeja(d->impressora, folha.bandeja);
        if (!fonte.isEmpty())
            d->printer->printEngine()->setProperty(
                kOpcoesCups,
                QStringList{QStringLiteral("media-source"), fonte});
    }
}

void BackendCups::IniciarPagina() {
    if (!d->printer) return;
    if (!d->painter.isActive()) {
        if (!d->painter.begin(d->printer.get())) return;
    } else {
        d->printer->newPage();
    }
    d->paginaAberta = true;
    d->algumaPagina = true;
}

void BackendCups::DesenharPagina(int, double, double, double, double, const QRectF &recorte,
                                 const Desenho &desenho) {
    if (!d->paginaAberta) return;
    d->painter.save();
    if (!recorte.isEmpty()) d->painter.setClipRect(recorte, Qt::IntersectClip);
    desenho(d->painter);
    d->painter.restore();
}

void BackendCups::FinalizarPagina() { d->paginaAberta = false; }

bool BackendCups::FinalizarDocumento() {
    if (!d->printer) return false;
    bool ok = d->algumaPagina && d->painter.end();
    if (ok && d->arquivo.isEmpty()) {
        // Qt does not say whether CUPS took the job; a new job number on the queue does.
        const int depois = ultimoTrabalho(d->impressora);
        ok = depois > d->trabalhoAntes;
        if (ok) d->ultimoTrabalho = depois;
    } else if (ok) {
        ok = QFileInfo(d->arquivo).size() > 0;
    }
    d->printer.reset();
    return ok;
}

void BackendCups::Abortar() {
    if (!d->printer) return;
    d->printer->abort();
    if (d->painter.isActive()) d->painter.end();
    d->printer.reset();
}

int BackendCups::UltimoTrabalho() const { return d->ultimoTrabalho; }

}  // namespace impressao
