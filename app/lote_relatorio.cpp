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
#include "export/gravacao_pasta.h"
#include "platform/arquivos/gravacao_segura.h"
#include "report/listagem.h"

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>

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
        // The target is checked before the long preparation: a protected file is refused at once.
        GravacaoSegura gravacao(opcoes.destino, QStringLiteral("o relatório preparado"));
        RelatorioDoBanco relatorio(opcoes.pedido);
        try {
            relatorio.paginas().SaveToStream(&gravacao.dispositivo());
        } catch (const Erro &) {
            gravacao.verificarEscrita();
            throw;
        }
        gravacao.concluir();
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
        RelatorioDoBanco relatorio(opcoes.pedido);
        // Pages of the same number from an earlier run, whatever their width: the set the new
        // pages replace.
        static const QRegularExpression pagina(QStringLiteral("^pagina-[0-9]+\\.png$"));
        // The new pages are made beside the old ones and take their place only when all are
        // written, so the folder never mixes two reports.
        GravacaoDePasta gravacao(opcoes.destino, [](const QByteArray &nome) {
            return pagina.match(QString::fromLatin1(nome)).hasMatch();
        });
        TfrxPreviewPages &paginas = relatorio.paginas();
        const int total = paginas.Count();
        // Numbers as wide as the last one, so the files sort in page order.
        const int largura = std::max(3, int(QString::number(total).size()));
        const auto nomeDaPagina = [largura](int i) {
            return QStringLiteral("pagina-%1.png").arg(i + 1, largura, 10, QLatin1Char('0'));
        };
        // A name the set needs that the user uses for something else stops the command before
        // the first page is drawn.
        for (int i = 0; i < total; ++i)
            gravacao.conferirNome(nomeDaPagina(i));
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
            gravacao.gravar(nomeDaPagina(i), [&imagem](QIODevice &arquivo, QString &motivo) {
                QImageWriter escritor(&arquivo, "PNG");
                if (escritor.write(imagem))
                    return true;
                motivo = imagem.isNull() ? QStringLiteral("a página não pôde ser desenhada (memória insuficiente?)")
                                         : QStringLiteral("o gravador de PNG recusou a imagem (%1)").arg(escritor.errorString());
                return false;
            });
            progresso::mostrar(QStringLiteral("Gravando as páginas"), i + 1, total);
        }
        gravacao.concluir();
        escreverSaida(QStringLiteral("%1: %2 página(s)\n").arg(opcoes.destino).arg(total));
        return 0;
    } catch (const Erro &e) {
        return falhar(e);
    }
}
