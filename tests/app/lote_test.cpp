// --listar-filiais, the command table and what every command shares (exit statuses, standard
// output checked, the refusal of a database without branches), run as a script runs them.
#include "tests/app/execucao_lote.h"
#include "tests/fixtures/BancoTemporario.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using lote::executar;
using lote::Resultado;

TEST(ListarFiliais, CodigoTabNomeEmUtf8NaOrdemDaConsulta)
{
    fixtures::BancoTemporario banco;
    banco.inserirReferencias();
    banco.inserir("filiais", {{{"codempresa", "7"}, {"nomeempresa", "LOJA D'ÁGUA"}, {"estado", "BA"}},
                              {{"codempresa", "8"}, {"nomeempresa", QString()}, {"estado", "AM"}}});
    banco.conexao().fechar();  // the embedded engine lets one process at a time have the file
    const Resultado r = executar({"--listar-filiais"}, banco.caminho());
    EXPECT_EQ(r.status, 0) << r.erro.toStdString();
    EXPECT_EQ(r.erro, "");
    EXPECT_EQ(r.saida, QString::fromUtf8("1\tMATRIZ SÃO PAULO\n2\tFILIAL RIO DE JANEIRO\n3\tFILIAL CURITIBA\n"
                                         "7\tLOJA D'ÁGUA\n8\t\n"));
}

TEST(ListarFiliais, FalhasVaoParaOErroPadraoComStatus1)
{
    fixtures::BancoTemporario semFiliais;
    semFiliais.executar(QStringLiteral("drop table filiais"));
    semFiliais.conexao().fechar();
    struct Caso {
        const char *nome;
        QStringList argumentos;
        QString banco;
        QString inicio;
    } casos[] = {
        {"sem configuração", {"--listar-filiais"}, "",
         "Não foi possível conectar ao banco de dados. \nO alias \"VOSTREN\" não existe"},
        {"banco inexistente", {"--listar-filiais"}, semFiliais.pasta() + "/nao-existe.fdb",
         "Ocorreu um erro ao ao tentar comunicar com o banco de dados.\nMotivo: "},
        {"sem a tabela filiais", {"--listar-filiais"}, semFiliais.caminho(),
         "Não foi possível ler a lista de filiais do banco de dados.\nMotivo: "},
        {"argumento a mais", {"--listar-filiais", "x"}, semFiliais.caminho(),
         "Argumento desconhecido para --listar-filiais: \"x\".\nUso: quelvora --listar-filiais\n"},
        {"comando desconhecido", {"--listar"}, semFiliais.caminho(), "Comando desconhecido: --listar\n"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        lote::esperarFalha(executar(c.argumentos, c.banco), c.inicio);
    }
}

// Database failures the engine states only in English, met after connecting or at it: each
// is explained in Portuguese, with the engine's own text kept after "Detalhe:".
TEST(FalhasDoBanco, ExplicadasEmPortuguesComODetalhe)
{
    QTemporaryDir pasta;
    const QString demo = QDir(pasta.path()).filePath("demo.fdb");
    QProcess gerar;
    gerar.start(QStringLiteral(QUELVORA_BUILD "/gerar-base-demo"), {demo, "--produtos", "300"});
    ASSERT_TRUE(gerar.waitForFinished(120000));
    ASSERT_EQ(gerar.exitCode(), 0) << gerar.readAllStandardError().toStdString();
    // A copy cut short, as a copy interrupted midway is: the engine meets the missing pages
    // only when it reads them.
    const auto cortada = [&](const char *nome, double fracao) {
        QFile original(demo);
        EXPECT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray dados = original.readAll();
        const QString caminho = QDir(pasta.path()).filePath(QString::fromLatin1(nome));
        QFile copia(caminho);
        EXPECT_TRUE(copia.open(QIODevice::WriteOnly));
        copia.write(dados.left(qsizetype(double(dados.size()) * fracao) / 8192 * 8192));
        return caminho;
    };
    fixtures::BancoTemporario semColuna;
    semColuna.executar(QStringLiteral("alter table filiais drop nomeempresa"));
    semColuna.conexao().fechar();
    fixtures::BancoTemporario semTabela;
    semTabela.executar(QStringLiteral("drop table filiais"));
    semTabela.conexao().fechar();
    const QString danificado = QStringLiteral(
        "O banco de dados está danificado: o Firebird encontrou dados inconsistentes ao lê-lo. Use uma cópia de "
        "segurança íntegra, ou peça ao administrador que valide e repare o banco (gfix -validate).\nDetalhe: ");
    struct Caso {
        const char *nome;
        QStringList argumentos;
        QString banco;
        QString usuario;
        QString erro;     // standard error starts with it
        QString detalhe;  // and goes on, after the explanation, with the engine's text
    } casos[] = {
        {"usuário sem permissão", {"--listar-filiais"}, demo, "JOAO",
         "Não foi possível ler a lista de filiais do banco de dados.\nMotivo: O usuário do banco de dados não tem "
         "permissão para ler a tabela FILIAIS. Peça ao administrador do banco permissão de leitura (SELECT) nessa "
         "tabela para o usuário configurado.\n",
         "Detalhe: no permission for SELECT access to TABLE FILIAIS"},
        {"sem a tabela filiais", {"--listar-filiais"}, semTabela.caminho(), "SYSDBA",
         "Não foi possível ler a lista de filiais do banco de dados.\nMotivo: A tabela FILIAIS não existe no banco de "
         "dados: ele pode ser de outra versão do sistema, ou não ser o banco do sistema. Confira o caminho "
         "configurado.\n",
         "Detalhe: "},
        {"sem uma coluna de filiais", {"--listar-filiais"}, semColuna.caminho(), "SYSDBA",
         "Não foi possível ler a lista de filiais do banco de dados.\nMotivo: A coluna FILIAIS.NOMEEMPRESA não existe no "
         "banco de dados: ele pode ser de outra versão do sistema. Confira o caminho configurado.\n",
         "Detalhe: "},
        {"banco cortado: as filiais", {"--listar-filiais"}, cortada("tres-quartos.fdb", 0.75), "SYSDBA",
         "Não foi possível ler a lista de filiais do banco de dados.\nMotivo: " + danificado,
         "I/O error during \"read\" operation for file"},
        {"banco cortado: a listagem", {"--listagem"}, cortada("quase.fdb", 0.95), "SYSDBA", danificado,
         "I/O error during \"read\" operation for file"},
        {"caminho de uma pasta", {"--listar-filiais"}, pasta.path(), "SYSDBA",
         "Ocorreu um erro ao ao tentar comunicar com o banco de dados.\nMotivo: O caminho \"" + pasta.path() +
             "\" é de uma pasta, não de um arquivo de banco de dados. Confira o caminho configurado.\n",
         "Detalhe: I/O error"},
        {"caminho de um dispositivo", {"--listar-filiais"}, "/dev/null", "SYSDBA",
         "Ocorreu um erro ao ao tentar comunicar com o banco de dados.\nMotivo: O caminho \"/dev/null\" é de um "
         "dispositivo, um FIFO ou um soquete, não de um arquivo de banco de dados. Confira o caminho configurado.\n",
         "Detalhe: I/O error"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        lote::Ajustes ajustes;
        const QString usuario = c.usuario;
        ajustes.ambiente = [usuario](QProcessEnvironment &ambiente) { ambiente.insert("USUARIOBANCOVOSTREN", usuario); };
        const Resultado r = executar(c.argumentos, c.banco, ajustes);
        lote::esperarFalha(r, c.erro);
        EXPECT_TRUE(r.erro.mid(c.erro.size()).startsWith(c.detalhe)) << r.erro.toStdString();
    }
}

// A script tells a mistake in its own command line (2) from a failed run (1), and never gets a
// window: before, any word without dashes opened it, and offscreen it waited forever.
TEST(Argumentos, StatusDeUsoAjudaVersaoESemTela)
{
    const auto semTela = [](QProcessEnvironment &ambiente) {
        ambiente.remove("DISPLAY");
        ambiente.remove("WAYLAND_DISPLAY");
        ambiente.remove("QT_QPA_PLATFORM");
    };
    const auto offscreen = [](QProcessEnvironment &ambiente) { ambiente.insert("QT_QPA_PLATFORM", "offscreen"); };
    struct Caso {
        QStringList argumentos;
        std::function<void(QProcessEnvironment &)> ambiente;
        int status;
        QString saida;  // the start of standard output
        QString erro;   // the start of standard error
    } casos[] = {
        {{"listagem"}, offscreen, 2, "", "Comando desconhecido: listagem\nUso: quelvora [COMANDO]\n"},
        {{"-h"}, offscreen, 2, "", "Comando desconhecido: -h\nUso: quelvora [COMANDO]\n"},
        {{"--xyz", "--listagem"}, offscreen, 2, "", "Comando desconhecido: --xyz\nUso: quelvora [COMANDO]\n"},
        {{"--listagem", "--filial"}, offscreen, 2, "",
         "Falta o código da filial depois de --filial.\nUso: quelvora --listagem [--filial CODIGO] [--ativos] [--conferir-ncm] [--tabela-ncm ARQUIVO.json]\n"},
        {{"--listagem", "--ativos", "--filial", "1", "--ativos"}, offscreen, 2, "",
         "A opção --ativos foi informada mais de uma vez.\nUso: quelvora --listagem [--filial CODIGO] [--ativos] [--conferir-ncm] [--tabela-ncm ARQUIVO.json]\n"},
        {{"--help"}, offscreen, 0, "Uso: quelvora [COMANDO]\nSem comando, abre a janela. Comandos:\n", ""},
        {{"--version"}, offscreen, 0, "Quelvora de Tributações 24.10be0\n", ""},
        {{}, semTela, 1, "", "Não há tela disponível para abrir a janela"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        const Resultado r = executar(c.argumentos, QString(), {c.ambiente, {}});
        EXPECT_EQ(r.status, c.status) << r.erro.toStdString();
        if (c.saida.isEmpty())
            EXPECT_EQ(r.saida, "");
        else
            EXPECT_TRUE(r.saida.startsWith(c.saida)) << r.saida.toStdString();
        if (c.erro.isEmpty())
            EXPECT_EQ(r.erro, "");
        else
            EXPECT_TRUE(r.erro.startsWith(c.erro)) << r.erro.toStdString();
    }
    // The usage names every command, on standard output for --help and on standard error for a
    // mistake.
    const Resultado ajuda = executar({"--help"}, QString());
    const Resultado engano = executar({"listagem"}, QString());
    for (const char *comando : {"--listar-filiais", "--listagem", "--planilha", "--relatorio-preparado", "--pdf", "--png",
                                "--imprimir", "--version"}) {
        EXPECT_TRUE(ajuda.saida.contains(QStringLiteral("\n  quelvora ") + comando)) << comando;
        EXPECT_TRUE(engano.erro.contains(QStringLiteral("\n  quelvora ") + comando)) << comando;
    }
    // What a script writer needs at the terminal: where the database comes from (the folder
    // named is the one whose settings files are read) and what the exit statuses mean.
    for (const QString &parte : {QStringLiteral("CAMINHOBANCOVOSTREN"), QStringLiteral("USUARIOBANCOVOSTREN"),
                                 QStringLiteral("SENHABANCOVOSTREN"), QStringLiteral("VostrenCheckout.ini"),
                                 QStringLiteral("aliases.ini"),
                                 QStringLiteral("(") + QDir(QStringLiteral(QUELVORA_BUILD)).canonicalPath() + "):",
                                 QStringLiteral("\nStatus de saída:\n"), QStringLiteral("\n  2 "),
                                 QStringLiteral("\n  129, 130, 143 "), QStringLiteral("\n  141 ")})
        EXPECT_TRUE(ajuda.saida.contains(parte)) << parte.toStdString();
    const Resultado semTelaMas = executar({}, QString(), {semTela, {}});
    EXPECT_TRUE(semTelaMas.erro.contains("quelvora --listagem")) << semTelaMas.erro.toStdString();
}

// A full disk under standard output was a silent success with a cut output; every command that
// writes there says so and exits 1.
TEST(SaidaPadrao, EscritaQueFalhaTerminaComStatus1)
{
    fixtures::BancoTemporario banco;
    banco.inserirReferencias();
    fixtures::Linha produto = fixtures::BancoTemporario::produtoSemInconsistencia(1);
    produto[QStringLiteral("baseicmsreg00")] = QStringLiteral("150");
    banco.inserir(QStringLiteral("produto"), {produto});
    banco.conexao().fechar();
    const QDir pasta(banco.pasta());
    const QList<QStringList> comandos{
        {"--listagem"},
        {"--listar-filiais"},
        {"--relatorio-preparado", pasta.filePath("r.fp3")},
        {"--planilha", pasta.filePath("p.xlsx")},
        {"--png", pasta.filePath("paginas")},
        {"--version"},
        {"--help"},
    };
    for (const QStringList &comando : comandos) {
        SCOPED_TRACE(comando.first().toStdString());
        const Resultado r = executar(comando, banco.caminho(), {{}, "/dev/full"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.erro, "Não foi possível escrever na saída padrão: disco cheio.\n");
    }
}

// A branch or product name with a tab, a line break or a NUL inside would split the record a
// script reads; both listings write such characters as blanks.
TEST(ListarFiliais, NomesComCaracteresDeControleNumaLinha)
{
    fixtures::BancoTemporario banco;
    banco.inserirReferencias();
    fixtures::Linha produto = fixtures::BancoTemporario::produtoSemInconsistencia(1);
    produto[QStringLiteral("baseicmsreg00")] = QStringLiteral("150");
    banco.inserir(QStringLiteral("produto"), {produto});
    const QString estranho = QStringLiteral("'A' || ascii_char(9) || 'B' || ascii_char(10) || 'C' || ascii_char(13) || 'D' "
                                            "|| ascii_char(0) || 'E'");
    banco.executar(QStringLiteral("update filiais set nomeempresa = %1 where codempresa = 2").arg(estranho));
    banco.executar(QStringLiteral("update produto set descricao = %1 where codprod = 1").arg(estranho));
    banco.conexao().fechar();

    const Resultado filiais = executar({"--listar-filiais"}, banco.caminho());
    EXPECT_EQ(filiais.status, 0) << filiais.erro.toStdString();
    EXPECT_EQ(filiais.saida, QString::fromUtf8("1\tMATRIZ SÃO PAULO\n2\tA B C D E\n3\tFILIAL CURITIBA\n"));

    const Resultado listagem = executar({"--listagem"}, banco.caminho());
    EXPECT_EQ(listagem.status, 0) << listagem.erro.toStdString();
    const QStringList linhas = listagem.saida.split(u'\n');
    ASSERT_EQ(linhas.size(), 6) << listagem.saida.toStdString();
    EXPECT_TRUE(linhas[1].startsWith("BASE MAIOR QUE 100%\t1 - A B C D E\t")) << linhas[1].toStdString();
    EXPECT_EQ(linhas[1].count(u'\t'), linhas[0].count(u'\t'));
}

// An empty branch table gave every command a report of findings that belong to no branch;
// every command refuses it in the same words, with or without --filial.
TEST(SemFiliais, TodoComandoRecusa)
{
    fixtures::BancoTemporario banco;
    banco.inserirReferencias();
    banco.inserir(QStringLiteral("produto"), {fixtures::BancoTemporario::produtoSemInconsistencia(1)});
    banco.executar(QStringLiteral("delete from filiais"));
    banco.conexao().fechar();
    const QDir pasta(banco.pasta());
    const QList<QStringList> comandos{
        {"--listar-filiais"},
        {"--listagem"},
        {"--listagem", "--filial", "1"},
        {"--planilha", pasta.filePath("p.xlsx"), "--filial", "1"},
        {"--relatorio-preparado", pasta.filePath("r.fp3"), "--ativos"},
        {"--png", pasta.filePath("paginas"), "--filial", "2"},
        {"--pdf", pasta.filePath("r.pdf")},
    };
    for (const QStringList &comando : comandos) {
        SCOPED_TRACE(comando.join(' ').toStdString());
        const Resultado r = executar(comando, banco.caminho());
        lote::esperarFalha(r, "O banco de dados não tem nenhuma filial cadastrada.\n");
        EXPECT_EQ(r.erro, "O banco de dados não tem nenhuma filial cadastrada.\n");
    }
    EXPECT_EQ(pasta.entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"erp.fdb"});
}

}  // namespace

namespace {

// Standard output that goes away: a reader that stopped reading ends the command quietly with
// the status a shell gives a pipeline's writer (141) after its clean-up; a standard output the
// caller closed is a failure that says so, never a write into whatever file took its number.
TEST(SaidaPadrao, LeitorQueSaiESaidaFechada)
{
    fixtures::BancoTemporario banco;
    banco.inserirReferencias();
    banco.conexao().fechar();
    // The reader is gone long before the program has connected and writes its first line; the
    // program ends by itself (a normal exit, which executar checks), not killed by SIGPIPE.
    const QString fila = QDir(banco.pasta()).filePath("saida");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fila).constData(), 0600), 0);
    const int leitor = ::open(QFile::encodeName(fila).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(leitor, 0);
    lote::Ajustes leitorQueSai;
    leitorQueSai.saidaEm = fila;
    leitorQueSai.durante = [leitor](QProcess &processo) {
        EXPECT_TRUE(processo.waitForStarted());
        ::close(leitor);
    };
    const Resultado saiu = executar({"--listar-filiais"}, banco.caminho(), leitorQueSai);
    EXPECT_EQ(saiu.status, 141) << saiu.erro.toStdString();
    EXPECT_EQ(saiu.erro, "");

    const Resultado fechada = lote::executarCom(
        QStringLiteral("/bin/sh"), {"-c", "exec \"$0\" --listar-filiais >&-", QStringLiteral(QUELVORA_BUILD "/quelvora")},
        banco.caminho());
    EXPECT_EQ(fechada.status, 1);
    EXPECT_EQ(fechada.erro, "Não foi possível escrever na saída padrão: a saída padrão está fechada.\n");
}

}  // namespace
