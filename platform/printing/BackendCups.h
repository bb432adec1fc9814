#pragma once
// The system's printers through CUPS and Qt Print Support: CUPS lists the queues (in its order,
// with the device URI as port) and their paper sources; Qt describes papers, resolution and
// margins and renders the document, which Qt hands to CUPS as one job when it ends.
#include "platform/printing/BackendImpressao.h"

class QPrinter;

namespace impressao {

class BackendCups : public BackendImpressao {
public:
    BackendCups();
    ~BackendCups() override;

    QList<InfoImpressora> Impressoras() override;
    QString Padrao() override;
    Capacidades Consultar(const QString &impressora) override;
    Margens NaoImprimivel(const QString &impressora, const Folha &folha) override;

    bool IniciarDocumento(const QString &impressora, const QString &titulo, const QString &arquivo,
                          const Folha &folha) override;
    void DefinirFolha(const Folha &folha) override;
    void IniciarPagina() override;
    void DesenharPagina(int pagina, double escalaX, double escalaY, double deslocX, double deslocY,
                        const QRectF &recorte, const Desenho &desenho) override;
    void FinalizarPagina() override;
    bool FinalizarDocumento() override;
    void Abortar() override;

    // The number CUPS gave the last job this back end handed over, 0 when none.
    int UltimoTrabalho() const;

private:
    struct Estado;
    std::unique_ptr<Estado> d;
};

// Qt's page layout for a sheet on that printer, the margins at the printer's minimum.
void AplicarFolha(QPrinter &printer, const Folha &folha);

}  // namespace impressao
