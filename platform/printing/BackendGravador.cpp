/*
 * Implements the recording back end. Printer questions are answered from the ImpressoraGravada
 * list given at construction, and each document call becomes a Chamada appended through guardar.
 * Drawings run on a throwaway QPicture, or on the image set by DesenharEm, but only their
 * arguments are kept. PaginasImpressas and Registro read the recorded calls back, as page numbers
 * and as text lines.
 */
#include "platform/printing/BackendGravador.h"

#include <QPainter>
#include <QPicture>

namespace impressao {

namespace {
// Builds a Chamada with only its kind set; every other field keeps its default until the caller
// fills it.
Chamada chamada(Chamada::Tipo tipo) {
    Chamada c;
    c.tipo = tipo;
    return c;
}
}  // namespace

BackendGravador::BackendGravador(QList<ImpressoraGravada> impressoras, QString padrao)
    : impressoras_(std::move(impressoras)), padrao_(std::move(padrao)) {}

QList<InfoImpressora> BackendGravador::Impressoras() {
    QList<InfoImpressora> lista;
    for (const ImpressoraGravada &i : impressoras_) lista.append(i.info);
    return lista;
}

// An unknown printer answers with dpi 0 and no papers or bins, which IniciarDocumento takes as a
// refusal.
Capacidades BackendGravador::Consultar(const QString &impressora) {
    for (const ImpressoraGravada &i : impressoras_)
        if (i.info.nome == impressora) return i.capacidades;
    Capacidades nenhuma;
    nenhuma.dpiX = nenhuma.dpiY = 0;
    return nenhuma;
}

// Landscape example: portrait margins of left 5, top 3, right 4, bottom 6 come back as left 3, top
// 4, right 6, bottom 5. An unknown printer gives all zeros.
Margens BackendGravador::NaoImprimivel(const QString &impressora, const Folha &folha) {
    for (const ImpressoraGravada &i : impressoras_) {
        if (i.info.nome != impressora) continue;
        const Margens &m = i.margens;
        if (folha.orientacao == Orientacao::Retrato) return m;
        // Turned a quarter anticlockwise: the portrait top becomes the landscape left.
        return {m.topo, m.direita, m.base, m.esquerda};
    }
    return {};
}

// With GuardarChamadas false, only Pagina and Desenho_ calls are appended, and every other kind is
// dropped.
void BackendGravador::guardar(Chamada c) {
    if (GuardarChamadas || c.tipo == Chamada::Desenho_ || c.tipo == Chamada::Pagina)
        chamadas_.append(std::move(c));
}

bool BackendGravador::IniciarDocumento(const QString &impressora, const QString &titulo,
                                       const QString &arquivo, const Folha &folha,
                                       const FabricaDocumento &) {
    // A refused document records nothing, so no Documento line appears for it.
    if (RecusarDocumento || Consultar(impressora).dpiX <= 0) return false;
    Chamada c = chamada(Chamada::Documento);
    c.impressora = impressora;
    c.titulo = titulo;
    c.arquivo = arquivo;
    c.folha = folha;
    guardar(std::move(c));
    emDocumento_ = true;
    return true;
}

void BackendGravador::DefinirFolha(const Folha &folha) {
    Chamada c = chamada(Chamada::Folha_);
    c.folha = folha;
    guardar(std::move(c));
}

void BackendGravador::IniciarPagina() {
    emPagina_ = true;
    guardar(chamada(Chamada::Pagina));
}

void BackendGravador::DesenharPagina(int pagina, double escalaX, double escalaY, double deslocX,
                                     double deslocY, const QRectF &recorte, const Desenho &desenho) {
    // The call is recorded before the drawing runs, so a drawing that throws still leaves its
    // Desenho_ entry.
    Chamada c = chamada(Chamada::Desenho_);
    c.pagina = pagina;
    c.escalaX = escalaX;
    c.escalaY = escalaY;
    c.deslocX = deslocX;
    c.deslocY = deslocY;
    c.recorte = recorte;
    guardar(std::move(c));
    // An empty Desenho is only recorded and never run.
    if (!desenho) return;
    if (imagem_) {
        // Each call clears the whole image to white before drawing, then clips to recorte when it
        // is not empty.
        imagem_->fill(Qt::white);
        QPainter p(imagem_);
        if (!recorte.isEmpty()) p.setClipRect(recorte);
        desenho(p);
        return;
    }
    // The picture is discarded on return; it gives the drawing a real painter to run against.
    QPicture figura;
    QPainter p(&figura);
    if (!recorte.isEmpty()) p.setClipRect(recorte);
    desenho(p);
}

void BackendGravador::FinalizarPagina() {
    emPagina_ = false;
    guardar(chamada(Chamada::FimPagina));
}

// Recording cannot fail, so a finished document always counts as delivered.
bool BackendGravador::FinalizarDocumento() {
    emDocumento_ = false;
    guardar(chamada(Chamada::FimDocumento));
    return true;
}

void BackendGravador::Abortar() {
    emDocumento_ = false;
    guardar(chamada(Chamada::Aborto));
}

// Walks the calls page by page: each Desenho_ adds its page number, and a FimPagina reached with
// no drawing since the last Pagina adds 0. For example, Pagina, Desenho_ 3, Desenho_ 4, FimPagina,
// Pagina, FimPagina gives 3, 4, 0.
QList<int> BackendGravador::PaginasImpressas() const {
    QList<int> paginas;
    bool desenhou = false;
    for (const Chamada &c : chamadas_) {
        if (c.tipo == Chamada::Pagina) desenhou = false;
        if (c.tipo == Chamada::Desenho_) {
            paginas.append(c.pagina);
            desenhou = true;
        }
        if (c.tipo == Chamada::FimPagina && !desenhou) paginas.append(0);
    }
    return paginas;
}

// Renders each recorded call as one line in call order; the Folha fields print the same way on
// Documento and Folha_ lines.
QStringList BackendGravador::Registro() const {
    QStringList linhas;
    const auto folha = [](const Folha &f) {
        return QStringLiteral("papel=%1 %2x%3 %4 copias=%5 duplex=%6 bandeja=%7")
            .arg(f.papel)
            .arg(f.largura)
            .arg(f.altura)
            .arg(f.orientacao == Orientacao::Paisagem ? QStringLiteral("paisagem")
                                                      : QStringLiteral("retrato"))
            .arg(f.copias)
            .arg(f.duplex)
            .arg(f.bandeja);
    };
    for (const Chamada &c : chamadas_) {
        switch (c.tipo) {
        case Chamada::Documento:
            // Title, printer and file fill %1 to %3 in one arg call, and the sheet text fills %4.
            linhas << QStringLiteral("documento \"%1\" em %2 arquivo=\"%3\" %4")
                          .arg(c.titulo, c.impressora, c.arquivo, folha(c.folha));
            break;
        case Chamada::Folha_: linhas << QStringLiteral("folha ") + folha(c.folha); break;
        case Chamada::Pagina: linhas << QStringLiteral("pagina"); break;
        case Chamada::Desenho_:
            // recorte prints as x,y then width x height, so a default recorte shows as 0,0 0x0.
            linhas << QStringLiteral("desenho %1 escala=%2x%3 desloc=%4,%5 recorte=%6,%7 %8x%9")
                          .arg(c.pagina)
                          .arg(c.escalaX)
                          .arg(c.escalaY)
                          .arg(c.deslocX)
                          .arg(c.deslocY)
                          .arg(c.recorte.x())
                          .arg(c.recorte.y())
                          .arg(c.recorte.width())
                          .arg(c.recorte.height());
            break;
        case Chamada::FimPagina: linhas << QStringLiteral("fim da pagina"); break;
        case Chamada::FimDocumento: linhas << QStringLiteral("fim do documento"); break;
        case Chamada::Aborto: linhas << QStringLiteral("abortado"); break;
        }
    }
    return linhas;
}

}  // namespace impressao
