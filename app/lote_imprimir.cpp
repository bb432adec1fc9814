// quelvora --imprimir [--impressora NOME] [--copias N] [--paginas TEXTO] [--filial CODIGO] [--ativos]
// quelvora --imprimir --preparado RELATORIO.fp3 [--impressora NOME] [--copias N] [--paginas TEXTO]
//
// Prints the inconsistency report (or a saved prepared report) without dialogs, for scheduled
// runs: the same print command as the preview's print button, with the report's print options
// set from the command line instead of the print dialog. The exit status says whether every job
// was accepted by the print server; the job numbers it gave are printed.
#include "app/dados_relatorio.h"
#include "app/lote.h"
#include "app/lote_opcoes.h"
#include "app/relatorio_preparado.h"
#include "app/selecao_paginas.h"
#include "checks/saida.h"
#include "connection/UConexao.h"
#include "engine/preview_pages.h"
#include "engine/report_prepare.h"
#include "engine/resources.h"
#include "pdf/pdf_export.h"
#include "platform/erro/Erro.h"
#include "platform/firebird/CursorConsulta.h"
#include "platform/printing/BackendCups.h"
#include "platform/printing/Impressoras.h"
#include "preview/print_loop.h"
#include "report/listagem.h"

#include <QFileInfo>

#include <memory>
#include <optional>

namespace {

QString impressorasInstaladas(const TfrxPrinters &impressoras)
{
    return QStringLiteral("Impressoras instaladas: %1.").arg(impressoras.Printers().join(QStringLiteral(", ")));
}

}  // namespace

int loteImprimir(const QStringList &argumentos)
{
    try {
        OpcoesLote leitor(QStringLiteral("--imprimir"));
        std::optional<QString> preparado, impressora, paginas;
        std::optional<int> copias;
        verificacoes::PedidoVerificacao pedido;
        leitor.texto(QStringLiteral("--preparado"), QStringLiteral("RELATORIO.fp3"),
                     QStringLiteral("o arquivo do relatório preparado"), preparado);
        leitor.texto(QStringLiteral("--impressora"), QStringLiteral("NOME"), QStringLiteral("o nome da impressora"),
                     impressora);
        leitor.inteiro(QStringLiteral("--copias"), QStringLiteral("N"), QStringLiteral("o número de cópias"), 1, 9999,
                       copias);
        leitor.texto(QStringLiteral("--paginas"), QStringLiteral("TEXTO"), QStringLiteral("as páginas"), paginas);
        leitor.verificacao(pedido);
        leitor.ler(argumentos);

        TfrxPrinters &impressoras = frxPrinters();
        if (!impressoras.HasPhysicalPrinters())
            return falhar(frxGet(QStringLiteral("clNoPrinters")));
        if (impressora && impressoras.IndexOf(*impressora) < 0)
            return falhar(QStringLiteral("A impressora \"%1\" não existe. %2").arg(*impressora, impressorasInstaladas(impressoras)));

        // The pages are read or prepared only once the printer is known to exist.
        std::unique_ptr<TfrxReport> relatorioLido;
        std::unique_ptr<TfrxPreviewPages> paginasLidas;
        std::unique_ptr<RelatorioDoBanco> preparo;
        TfrxPreviewPages *pages = nullptr;
        if (preparado) {
            relatorioLido = std::make_unique<TfrxReport>();
            paginasLidas = std::make_unique<TfrxPreviewPages>(relatorioLido.get());
            carregarRelatorioPreparado(*paginasLidas, *preparado);
            pages = paginasLidas.get();
        } else {
            preparo = std::make_unique<RelatorioDoBanco>(pedido);
            pages = &preparo->paginas();
        }

        TfrxPrintOptions &opcoes = pages->Report()->PrintOptions;
        if (impressora)
            opcoes.Printer = *impressora;
        if (copias)
            opcoes.Copies = *copias;
        // Refused as --pdf refuses it, before anything reaches the printer; the printing then
        // reads the same pages, in the order written.
        if (paginas)
            opcoes.PageNumbers = lerSelecaoPaginas(*paginas, pages->Count()).texto();
        opcoes.ShowDialog = false;

        // The printer receives what the PDF writer writes; the print finds it in the filter list.
        TfrxPDFExport escritorPdf;
        QStringList avisos;
        TfrxPrintCommand comando;
        comando.ShowProgress = false;
        comando.ShowMessage = [&avisos](const QString &texto) { avisos << texto; };
        const bool entregue = comando.Run(pages);
        if (!avisos.isEmpty())
            return falhar(avisos.join(u'\n'));
        TfrxPrinter *usada = impressoras.Printer();
        auto cups = std::dynamic_pointer_cast<impressao::BackendCups>(impressao::BackendAtual());
        if (!entregue) {
            const QString motivo = cups ? cups->Falha() : QString();
            return falhar(QStringLiteral("O relatório não chegou à impressora \"%1\"%2.")
                              .arg(usada->Name(), motivo.isEmpty() ? QString() : QStringLiteral(": ") + motivo));
        }
        QString trabalho;
        if (cups && !cups->Trabalhos().isEmpty()) {
            QStringList numeros;
            for (int n : cups->Trabalhos()) numeros << QString::number(n);
            trabalho = QStringLiteral(" (%1 %2)").arg(numeros.size() == 1 ? QStringLiteral("trabalho")
                                                                          : QStringLiteral("trabalhos"),
                                                      numeros.join(QStringLiteral(", ")));
        }
        escreverSaida(QStringLiteral("%1: relatório enviado%2\n").arg(usada->Name(), trabalho));
        return 0;
    } catch (const Erro &e) {
        return falhar(e);
    }
}
