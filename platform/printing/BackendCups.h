#pragma once
// The system's printers through CUPS and Qt Print Support: CUPS lists the queues (in its order,
// with the device URI as port) and their paper sources; Qt describes papers, resolution and
// margins. The document is the program's own (a PDF with its fonts), streamed to CUPS as it is
// written, one job for each run of sheets of equal paper, orientation, bin, duplex and copies,
// since CUPS takes those per job only.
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
                          const Folha &folha, const FabricaDocumento &documento) override;
    void DefinirFolha(const Folha &folha) override;
    void IniciarPagina() override;
    void DesenharPagina(int pagina, double escalaX, double escalaY, double deslocX, double deslocY,
                        const QRectF &recorte, const Desenho &desenho) override;
    void FinalizarPagina() override;
    bool FinalizarDocumento() override;
    void Abortar() override;

    // The number CUPS gave the last job this back end handed over, 0 when none.
    int UltimoTrabalho() const;
    // The jobs of the last document, in order.
    const QList<int> &Trabalhos() const;
    // Why the last document did not reach the printer, "" when it did.
    const QString &Falha() const;
    // What the last document handed to CUPS, in bytes, all its jobs together.
    qint64 BytesEnviados() const;

private:
    bool AbrirDocumento();
    bool FecharDocumento();
    // Ends the document unfinished: the jobs it began are cancelled, a file is not written.
    void Falhar(const QString &motivo);

    struct Estado;
    std::unique_ptr<Estado> d;
};

// Qt's page layout for a sheet on that printer, the margins at the printer's minimum.
void AplicarFolha(QPrinter &printer, const Folha &folha);

}  // namespace impressao
