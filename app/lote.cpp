#include "app/lote.h"
#include "app/lote_opcoes.h"
#include "app/portugues.h"
#include "app/progresso.h"
#include "app/sinais.h"
#include "app/versao.h"
#include "connection/motivo_banco.h"
#include "platform/arquivos/caminho_local.h"
#include "platform/arquivos/nome_temporario.h"
#include "platform/arquivos/temporarios.h"

#include "app/caixa_erro.h"
#include "platform/firebird/BancoFirebird.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QDir>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The C library's reasons are English whatever the locale; these are the ones a write to
// standard output meets.
QString motivoDoSistema(int numero)
{
    switch (numero) {
    case ENOSPC: return QStringLiteral("disco cheio");
    case EDQUOT: return QStringLiteral("cota de disco esgotada");
    case EFBIG: return QStringLiteral("arquivo maior que o limite permitido");
    case EPIPE: return QStringLiteral("quem lia a saída a fechou");
    case EBADF: return QStringLiteral("a saída padrão está fechada");
    case EIO: return QStringLiteral("erro de entrada e saída do dispositivo");
    case EACCES:
    case EPERM: return QStringLiteral("sem permissão");
    default: return QStringLiteral("erro do sistema %1").arg(numero);
    }
}

}  // namespace

namespace {

// The reader of standard output went away (`quelvora --listagem | head -1`): the command ends
// quietly with 141, the status a shell shows for a pipeline's writer stopped by SIGPIPE, but
// only after its clean-up, which the signal itself would have skipped.
class SaidaFechadaPeloLeitor : public Erro {
public:
    using Erro::Erro;
};
constexpr int StatusSaidaFechada = 128 + SIGPIPE;

// A standard stream closed by the caller (`quelvora --listagem >&-`) would be the number of the
// first file the program opens next, and the output would go there. Standard output then gets
// a descriptor that refuses writes, so the failure is reported as what it is.
void ocuparDescritoresFechados()
{
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            const int aberto = ::open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
            if (aberto >= 0 && aberto != fd) {
                ::dup2(aberto, fd);
                ::close(aberto);
            }
        }
}

// The private runtime folder of a command that draws: removed at the end, and by the signal
// thread's last clean-up as well.
class PastaDeExecucao {
public:
    PastaDeExecucao()
    {
        pai_ = ::open(QFile::encodeName(QDir::tempPath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (pai_ < 0)
            return;
        nome_ = criarComNomeTemporario([this](const char *nome) {
            return registro_.criar(pai_, nome, true, [&] { return ::mkdirat(pai_, nome, 0700) == 0; });
        });
    }
    ~PastaDeExecucao()
    {
        registro_.remover();
        if (pai_ >= 0)
            ::close(pai_);
    }
    QByteArray caminho() const
    {
        return nome_.isEmpty() ? QByteArray() : QFile::encodeName(QDir::tempPath()) + '/' + nome_;
    }

private:
    int pai_ = -1;
    QByteArray nome_;
    temporarios::Registro registro_;
};

}  // namespace

void escreverSaida(const QString &texto)
{
    const QByteArray utf8 = texto.toUtf8();
    errno = 0;
    const size_t escritos = std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    if (escritos != static_cast<size_t>(utf8.size()) || std::fflush(stdout) != 0) {
        const int numero = errno ? errno : EIO;
        std::clearerr(stdout);
        const QString mensagem = QStringLiteral("Não foi possível escrever na saída padrão: %1.").arg(motivoDoSistema(numero));
        if (numero == EPIPE)
            throw SaidaFechadaPeloLeitor(mensagem);
        throw Erro(mensagem);
    }
}

QString campoDeLinha(const QString &texto)
{
    QString t = texto;
    for (QChar &c : t)
        if (c.unicode() < 0x20 || c == u'\x7f' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return t;
}

void escreverErro(const QString &texto)
{
    const QByteArray utf8 = (textoParaExibir(texto) + u'\n').toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stderr);
    std::fflush(stderr);
}

int falhar(const QString &mensagem)
{
    // A cancelled statement's or a stopped export's complaint is the signal's doing: the signal
    // is what the user is told about.
    progresso::encerrar();
    if (!sinais::recebido())
        escreverErro(explicarFalhaDoBanco(mensagem));
    return 1;
}

int falhar(const Erro &erro)
{
    if (dynamic_cast<const SaidaFechadaPeloLeitor *>(&erro)) {
        progresso::encerrar();
        return StatusSaidaFechada;
    }
    falhar(erro.mensagem());
    return dynamic_cast<const ErroDeUso *>(&erro) ? 2 : 1;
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
    {"--pdf", lotePdf, true, "--pdf ARQUIVO.pdf [--filial CODIGO] [--ativos] [--paginas TEXTO] [--preparado RELATORIO.fp3] [--senha-usuario TEXTO] [--senha-proprietario TEXTO] [--permissoes LISTA] [--criptografia rc4|aes256]   o relatório em PDF"},
    {"--png", lotePng, true, "--png PASTA [--filial CODIGO] [--ativos]   as páginas do relatório em PNG, 96 dpi"},
    {"--imprimir", loteImprimir, true, "--imprimir [--preparado RELATORIO.fp3] [--impressora NOME] [--copias N] [--paginas TEXTO] [--filial CODIGO] [--ativos]   imprime o relatório sem diálogos"},
};

// The folder whose settings files the connection reads; asked before any application object
// exists, so not through Qt's.
QString pastaDoPrograma()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString textoDeUso()
{
    QString uso = QStringLiteral("Uso: quelvora [COMANDO]\nSem comando, abre a janela. Comandos:");
    for (const EntradaLote &c : kComandos)
        uso += QStringLiteral("\n  quelvora ") + QString::fromUtf8(c.uso);
    uso += QStringLiteral("\n  (todo comando com [--ativos] aceita também [--conferir-ncm] [--tabela-ncm ARQUIVO.json]: "
                          "confere o NCM na tabela oficial vigente)");
    uso += QStringLiteral("\n  quelvora --help   este texto\n  quelvora --version   a versão do programa");
    // What a script writer otherwise has to find in the README: where the database comes from
    // and how the command's end reads.
    uso += QStringLiteral(
               "\n\nBanco de dados (nesta ordem; uma fonte posterior substitui o que a anterior deu):"
               "\n  1. as variáveis de ambiente CAMINHOBANCOVOSTREN (caminho), USUARIOBANCOVOSTREN (usuário) e"
               "\n     SENHABANCOVOSTREN (senha), usadas só quando as três estão definidas e não vazias;"
               "\n  2. os arquivos de configuração do ERP na pasta do programa (%1):"
               "\n     Caminho.ini ou Caminho.Dir, Vostren.ini, VostrenCheckout.ini;"
               "\n  3. sem arquivo Caminho e sem as variáveis, o apelido VOSTREN de ~/.config/quelvora/aliases.ini."
               "\n\nStatus de saída:"
               "\n  0              concluído; a saída está completa"
               "\n  1              falha (banco, arquivo, impressora); a mensagem vai para a saída de erro"
               "\n  2              linha de comando não aceita; o uso vai para a saída de erro"
               "\n  129, 130, 143  interrompido por SIGHUP, Ctrl+C ou SIGTERM"
               "\n  141            quem lia a saída padrão a fechou antes do fim")
               .arg(QDir::toNativeSeparators(pastaDoPrograma()));
    return uso;
}

}  // namespace

int executarLote(int argc, char **argv)
{
    const QByteArray nome = argv[1];
    ocuparDescritoresFechados();
    // A closed pipe is a failed write (see escreverSaida), not a signal that ends the process
    // before its clean-up.
    std::signal(SIGPIPE, SIG_IGN);
    if (nome == "--help" || nome == "--version") {
        try {
            escreverSaida((nome == "--help" ? textoDeUso() : QStringLiteral("Quelvora de Tributações " QUELVORA_VERSAO))
                          + u'\n');
            return 0;
        } catch (const Erro &e) {
            return falhar(e);
        }
    }
    const EntradaLote *comando = nullptr;
    for (const EntradaLote &c : kComandos)
        if (nome == c.nome)
            comando = &c;
    // Anything else, a word without dashes included, is a mistake of the caller: the window
    // must not open for a script.
    if (!comando) {
        escreverErro(QStringLiteral("Comando desconhecido: %1\n").arg(QString::fromLocal8Bit(nome)) + textoDeUso());
        return 2;
    }

    // Drawing pages needs the font services of a GUI application; nothing is shown, so it runs
    // offscreen. Outside a login session (cron, a service) there is no runtime folder, and the GUI
    // application would say so on standard error, where a script looks for our failures; a
    // private one lives as long as the command.
    sinais::instalar();
    firebird::acompanharLeitura([](qint64 lidas, bool fim) {
        // The last count always shows, however quickly the reading ended.
        progresso::mostrar(QStringLiteral("Lendo o banco de dados"), lidas, fim ? lidas : 0, QStringLiteral("linhas"));
    });

    std::unique_ptr<PastaDeExecucao> execucao;
    std::unique_ptr<QCoreApplication> aplicacao;
    if (comando->desenha) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            execucao = std::make_unique<PastaDeExecucao>();
            if (!execucao->caminho().isEmpty())
                qputenv("XDG_RUNTIME_DIR", execucao->caminho());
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
    for (int i = 2; i < argc; ++i)
        argumentos << caminho::deBytes(QByteArray(argv[i]));
    int status = comando->executar(argumentos);
    progresso::encerrar();
    progresso::pausarParaTeste(QStringLiteral("Concluído"));
    // Their clean-up is the command's too: a signal's deadline still covers it.
    aplicacao.reset();
    execucao.reset();
    // A signal that came after the work was done (the new file already in place of the old
    // one) stopped nothing: the command succeeded and says so.
    if (sinais::recebido() && status != 0) {
        escreverErro(sinais::descricao());
        status = sinais::statusDeSaida();
    }
    sinais::concluido();
    return status;
}
