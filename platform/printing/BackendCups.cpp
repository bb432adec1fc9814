/*
 * Answers the printer list's questions from two sources: CUPS destinations give names, device
 * URIs, the default printer and paper sources, while Qt's QPrinterInfo and QPrinter give papers,
 * resolution and unprintable margins. Paper sources become numbered bins through a fixed table,
 * and papers take Qt's platform paper numbers. In both lists, an entry that lands on a number
 * already taken is dropped. AplicarFolha shapes a QPrinter's layout for a Folha, and NaoImprimivel
 * reads the margins back from that layout.
 */
#include "platform/printing/BackendCups.h"

#include "platform/printing/DestinosCups.h"
#include "platform/printing/PapeisPadrao.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace impressao {

namespace {

// A CUPS instance is shown as name/instance, so one queue with two instances yields two distinct
// printer names.
QString nomeDestino(const cups_dest_t *d) {
    QString nome = QString::fromUtf8(d->name);
    if (d->instance) nome += QLatin1Char('/') + QString::fromUtf8(d->instance);
    return nome;
}

// The platform's bin numbers for the IPP paper sources that have one; the others are numbered
// from 256 on, as drivers number their own bins.
int numeroBandeja(const QString &fonte, int &proximo) {
    // Several IPP names share one number, so the first source that reaches a number keeps it and
    // bandejas drops the later ones.
    static const std::pair<const char *, int> conhecidas[] = {
        {"top", 1},      {"main", 1},     {"tray-1", 1},         {"bottom", 2},   {"tray-2", 2},
        {"middle", 3},   {"tray-3", 3},   {"manual", 4},         {"envelope", 5}, {"auto", 7},
        {"large-capacity", 11},           {"side", 15}};
    for (const auto &[nome, numero] : conhecidas)
        if (fonte == QLatin1String(nome)) return numero;
    // Unknown sources take proximo and advance it, so they are numbered in the order CUPS lists
    // them.
    return proximo++;
}

// Lists the destination's supported media sources as bins: for example, main, tray-2, by-pass-tray
// and tray-1 give 1, 2 and 256, and tray-1 is then dropped as a repeat of 1.
QList<Bandeja> bandejas(cups_dest_t *dest) {
    QList<Bandeja> lista;
    cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    // Without destination info the printer has no bins.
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
    // The info copied by cupsCopyDestInfo is freed on every path past the null check.
    cupsFreeDestInfo(info);
    return lista;
}


// A paper number Qt knows gives its standard size. PapelPersonalizado, or a number Qt does not
// know, gives the Folha's millimetres with ExactMatch, so Qt does not round the size to a nearby
// standard one.
QPageSize tamanho(const Folha &folha) {
    if (folha.papel != PapelPersonalizado) {
        const QPageSize::PageSizeId id = QPageSize::id(folha.papel);
        if (id != QPageSize::Custom) return QPageSize(id);
    }
    return QPageSize(QSizeF(folha.largura, folha.altura), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

}  // namespace

QString FonteDaBandeja(cups_dest_t *dest, int numero) {
    for (const Bandeja &b : bandejas(dest))
        if (b.numero == numero) return b.nome;
    return {};
}

void AplicarFolha(QPrinter &printer, const Folha &folha) {
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    layout.setPageSize(tamanho(folha));
    layout.setOrientation(folha.orientacao == Orientacao::Paisagem ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait);
    // With the margins at the printer's minimum the layout says what the printer cannot print of
    // the sheet as it lies.
    printer.setPageLayout(layout);
    // The layout is read back from the printer because the minimum margins it reports belong to
    // the size and orientation just applied.
    QPageLayout ajustado = printer.pageLayout();
    ajustado.setUnits(QPageLayout::Millimeter);
    ajustado.setMargins(ajustado.minimumMargins());
    printer.setPageLayout(ajustado);
}

QList<InfoImpressora> BackendCups::Impressoras() {
    QList<InfoImpressora> lista;
    Destinos destinos;
    for (int i = 0; i < destinos.n(); ++i) {
        cups_dest_t *d = destinos.at(i);
        // A destination without a device-uri option gets an empty port.
        const char *uri = cupsGetOption("device-uri", d->num_options, d->options);
        lista.append({nomeDestino(d), uri ? QString::fromUtf8(uri) : QString()});
    }
    return lista;
}

// The CUPS destination marked default comes first; Qt's default printer name is used only when no
// destination carries that mark.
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
        // A dpi of 0 is how callers tell an unknown printer from a known one that has no papers.
        c.dpiX = c.dpiY = 0;
        return c;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    c.dpiX = c.dpiY = printer.resolution();
    // Sizes without a usable platform number are numbered upward from just past
    // PapelPersonalizado, in Qt's listing order. A size whose number was already seen is skipped,
    // so the first name for a number wins.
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
    // Bins are filled only when the CUPS destinations yield this printer; otherwise the list stays
    // empty.
    if (cups_dest_t *dest = destinos.procurar(impressora)) c.bandejas = bandejas(dest);
    return c;
}

// Returns Qt's minimum margins in millimetres for the sheet as it is turned; an unknown printer
// gives all zeros.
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

}  // namespace impressao
