#pragma once
// A printer back end that prints nothing and remembers everything: the printers are the ones it
// was given, and every document call is kept with its arguments, each drawing as the prepared
// page number with its scale, offset and clip. The drawing itself still runs (on a picture
// recorder, or on an image the caller supplies), so faults in drawing are not hidden.
#include "platform/printing/BackendImpressao.h"

#include <QImage>
#include <QStringList>
#include <QVector>

namespace impressao {

struct ImpressoraGravada {
    InfoImpressora info;
    Capacidades capacidades;
    Margens margens;  // for every paper, in portrait; turned with the sheet
};

// One call of the loop, as kept by the recorder.
struct Chamada {
    enum Tipo { Documento, Folha_, Pagina, Desenho_, FimPagina, FimDocumento, Aborto };
    Tipo tipo = Documento;
    QString impressora, titulo, arquivo;
    Folha folha;  // Documento and Folha_
    int pagina = 0;  // Desenho_
    double escalaX = 0, escalaY = 0, deslocX = 0, deslocY = 0;
    QRectF recorte;
};

class BackendGravador : public BackendImpressao {
public:
    explicit BackendGravador(QList<ImpressoraGravada> impressoras = {}, QString padrao = {});

    QList<InfoImpressora> Impressoras() override;
    QString Padrao() override { return padrao_; }
    Capacidades Consultar(const QString &impressora) override;
    Margens NaoImprimivel(const QString &impressora, const Folha &folha) override;

    bool IniciarDocumento(const QString &impressora, const QString &titulo, const QString &arquivo,
                          const Folha &folha, const FabricaDocumento &documento) override;
    void DefinirFolha(const Folha &folha) override;
    void IniciarPagina() override;
    void DesenharPagina(int pagina, double escalaX, double escalaY, double deslocX, double deslocY,
                        const QRectF &recorte, const Desenho &desenho) override;
    void FinalizarPagina() override;
    bool FinalizarDocumento() override;
    void Abortar() override;

    const QList<Chamada> &Chamadas() const { return chamadas_; }
    void Limpar() { chamadas_.clear(); }
    // The prepared page numbers drawn, in order; an empty printer page is 0.
    QList<int> PaginasImpressas() const;
    // One line per call, for failure messages and golden comparisons.
    QStringList Registro() const;

    // Draw on this image instead of a picture recorder (the benchmark's 600-dpi page); the
    // image is cleared before every page. Null: a picture recorder per page.
    void DesenharEm(QImage *imagem) { imagem_ = imagem; }
    // Keep only the drawings and page calls (long benchmark runs).
    bool GuardarChamadas = true;
    // A document that refuses to begin (a printer gone offline).
    bool RecusarDocumento = false;

private:
    void guardar(Chamada c);

    QList<ImpressoraGravada> impressoras_;
    QString padrao_;
    QList<Chamada> chamadas_;
    QImage *imagem_ = nullptr;
    bool emDocumento_ = false;
    bool emPagina_ = false;
};

}  // namespace impressao
