// quelvora --relatorio-preparado ARQUIVO.fp3 [--filial CODIGO] [--ativos]
// quelvora --png PASTA [--filial CODIGO] [--ativos]
//
// The inconsistency report without the window: the same steps as "Gerar em PDF" up to the
// preparation (branch name, the variant's queries under the report's datasets, "FILIAL" as a
// quoted name, prepare), then the prepared report saved as a file, or every page drawn to a PNG
// at 96 dpi so that it can be looked at without the preview.
#include "app/dados_relatorio.h"
#include "app/lote.h"
#include "app/lote_opcoes.h"
#include "app/progresso.h"
#include "checks/saida.h"
#include "connection/UConexao.h"
#include "engine/report_prepare.h"
#include "report/listagem.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

struct Opcoes {
    QString destino;
    verificacoes::PedidoVerificacao pedido;
};

// "DESTINO [--filial CODIGO] [--ativos]"; throws Erro with the complaint and the usage line.
Opcoes lerOpcoes(const QString &comando, const OpcoesLote::Destino &destino, const QStringList &argumentos)
{
    Opcoes opcoes;
    OpcoesLote leitor(comando, destino);
    leitor.verificacao(opcoes.pedido);
    leitor.ler(argumentos);
    opcoes.destino = leitor.destino();
    return opcoes;
}

}  // namespace

int loteRelatorioPreparado(const QStringList &argumentos)
{
    try {
        const Opcoes opcoes = lerOpcoes(QStringLiteral("--relatorio-preparado"),
                                        {QStringLiteral("ARQUIVO.fp3"), QStringLiteral("o arquivo do relatório preparado")},
                                        argumentos);
        RelatorioDoBanco relatorio(opcoes.pedido);
        relatorio.paginas().SaveToFile(opcoes.destino);
        escreverSaida(QStringLiteral("%1: %2 página(s)\n").arg(opcoes.destino).arg(relatorio.paginas().Count()));
        return 0;
    } catch (const Erro &e) {
        return falhar(e);
    }
}

int lotePng(const QStringList &argumentos)
{
    try {
        const Opcoes opcoes = lerOpcoes(QStringLiteral("--png"),
                                        {QStringLiteral("PASTA"), QStringLiteral("a pasta das páginas")}, argumentos);
        // The folder is made only once there is a report to put in it, so a failed run leaves
        // nothing behind.
        RelatorioDoBanco relatorio(opcoes.pedido);
        QDir pasta(opcoes.destino);
        if (!pasta.exists() && !QDir().mkpath(opcoes.destino))
            throw Erro(QStringLiteral("Não foi possível criar a pasta %1.").arg(opcoes.destino));
        TfrxPreviewPages &paginas = relatorio.paginas();
        const int total = paginas.Count();
        // Numbers as wide as the last one, so the files sort in page order.
        const int largura = std::max(3, int(QString::number(total).size()));
        QSet<QString> gravados;
        for (int i = 0; i < total; ++i) {
            const QSize tamanho = paginas.PageSize(i);
            QImage imagem(tamanho, QImage::Format_RGB32);
            imagem.setDotsPerMeterX(3780);  // 96 dpi
            imagem.setDotsPerMeterY(3780);
            imagem.fill(Qt::white);
            {
                QPainter pintor(&imagem);
                paginas.DrawPage(i, &pintor, 1, 1, 0, 0);
            }
            const QString nome = QStringLiteral("pagina-%1.png").arg(i + 1, largura, 10, QLatin1Char('0'));
            const QString arquivo = pasta.filePath(nome);
            // Written next to the target and renamed, so a failed write leaves no half image.
            const QString temporario = arquivo + QStringLiteral(".tmp");
            if (!imagem.save(temporario, "PNG") || (QFile::exists(arquivo) && !QFile::remove(arquivo))
                || !QFile::rename(temporario, arquivo)) {
                QFile::remove(temporario);
                throw Erro(QStringLiteral("Não foi possível gravar %1.").arg(arquivo));
            }
            gravados.insert(nome);
            progresso::mostrar(QStringLiteral("Gravando as páginas"), i + 1, total);
        }
        // Pages of an earlier, longer run would read as part of this report.
        static const QRegularExpression pagina(QStringLiteral("^pagina-[0-9]+\\.png$"));
        for (const QString &antigo : pasta.entryList({QStringLiteral("pagina-*.png")}, QDir::Files))
            if (pagina.match(antigo).hasMatch() && !gravados.contains(antigo))
                pasta.remove(antigo);
        escreverSaida(QStringLiteral("%1: %2 página(s)\n").arg(opcoes.destino).arg(total));
        return 0;
    } catch (const Erro &e) {
        return falhar(e);
    }
}
