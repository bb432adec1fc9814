#include "app/lote.h"
#include "app/portugues.h"
#include "export/caminho_local.h"

#include "app/caixa_erro.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

void escreverSaida(const QString &texto)
{
    const QByteArray utf8 = texto.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
}

void escreverErro(const QString &texto)
{
    const QByteArray utf8 = (textoParaExibir(texto) + u'\n').toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stderr);
    std::fflush(stderr);
}

int falhar(const QString &mensagem)
{
    escreverErro(mensagem);
    return 1;
}

// Each batch command lives in its own file, app/lote_*.cpp; add it here with one line.
int loteListarFiliais(const QStringList &argumentos);
int lotePlanilha(const QStringList &argumentos);
int loteRelatorioPreparado(const QStringList &argumentos);
int lotePng(const QStringList &argumentos);
int loteListagem(const QStringList &argumentos);
int loteImprimir(const QStringList &argumentos);
int lotePdf(const QStringList &argumentos);

namespace {

struct EntradaLote {
    const char *nome;
    ComandoDeLote executar;
    bool desenha;  // draws pages: needs the font services of a GUI application
    const char *uso;
};

const EntradaLote kComandos[] = {
    {"--listar-filiais", loteListarFiliais, false, "--listar-filiais   código TAB nome de cada filial"},
    {"--listagem", loteListagem, false, "--listagem [--filial CODIGO] [--ativos]   as colunas da listagem, as linhas, uma linha vazia, as contagens e o total"},
    {"--planilha", lotePlanilha, false, "--planilha ARQUIVO [--filial CODIGO] [--ativos]   a planilha de \"Gerar em Excel\""},
    {"--relatorio-preparado", loteRelatorioPreparado, false, "--relatorio-preparado ARQUIVO.fp3 [--filial CODIGO] [--ativos]   o relatório preparado de \"Gerar em PDF\""},
    {"--pdf", lotePdf, true, "--pdf ARQUIVO.pdf [--filial CODIGO] [--ativos] [--paginas TEXTO] [--preparado RELATORIO.fp3] [--senha-usuario TEXTO] [--senha-proprietario TEXTO] [--permissoes LISTA]   o relatório em PDF"},
    {"--png", lotePng, true, "--png PASTA [--filial CODIGO] [--ativos]   as páginas do relatório em PNG, 96 dpi"},
    {"--imprimir", loteImprimir, true, "--imprimir [--preparado RELATORIO.fp3] [--impressora NOME] [--copias N] [--paginas TEXTO] [--filial CODIGO] [--ativos]   imprime o relatório sem diálogos"},
};

}  // namespace

int executarLote(int argc, char **argv)
{
    const EntradaLote *comando = nullptr;
    for (const EntradaLote &c : kComandos)
        if (QByteArray(argv[1]) == c.nome)
            comando = &c;

    // Drawing pages needs the font services of a GUI application; nothing is shown, so it runs
    // offscreen. Outside a login session (cron, a service) there is no runtime folder, and the GUI
    // application would say so on standard error, where a script looks for our failures; a
    // private one lives as long as the command.
    std::unique_ptr<QTemporaryDir> execucao;
    std::unique_ptr<QCoreApplication> aplicacao;
    if (comando && comando->desenha) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            execucao = std::make_unique<QTemporaryDir>();
            if (execucao->isValid())
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(execucao->path()));
        }
        aplicacao = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        aplicacao = std::make_unique<QCoreApplication>(argc, argv);
    }
    // A batch command may show a dialog (a printer's, an export's): in Portuguese as well.
    usarPortuguesDoBrasil(*aplicacao);
    // From the bytes as given, not Qt's reading of them: a file name that is not UTF-8 must
    // reach the file system unchanged.
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << caminho::deBytes(QByteArray(argv[i]));
    const QString nome = argumentos.takeFirst();
    if (comando)
        return comando->executar(argumentos);

    QString uso = QStringLiteral("Comando desconhecido: %1\nUso: quelvora [COMANDO]\nSem comando, abre a janela. Comandos:")
                      .arg(nome);
    for (const EntradaLote &c : kComandos)
        uso += QStringLiteral("\n  quelvora ") + QString::fromUtf8(c.uso);
    return falhar(uso);
}
