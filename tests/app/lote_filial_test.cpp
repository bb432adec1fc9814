// The branch an output is for, decided in one place for every batch command: the first branch
// without --filial, a code the database lacks or cannot take refused with the same words, a
// database of another version explained.
#include "tests/app/execucao_lote.h"
#include "tests/fixtures/BancoTemporario.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using lote::executar;
using lote::Resultado;

// One product with a base above 100 %, one with a rate that is right in SP (18) and wrong in RJ
// (20): branch 1 has one finding, branch 2 two.
void preencher(fixtures::BancoTemporario &banco) {
    banco.inserirReferencias();
    fixtures::Linha base = fixtures::BancoTemporario::produtoSemInconsistencia(1);
    base[QStringLiteral("baseicmsreg00")] = QStringLiteral("150");
    banco.inserir(QStringLiteral("produto"), {base, fixtures::BancoTemporario::produtoSemInconsistencia(2)});
}

TEST(FilialDosComandos, SemFilialAPrimeiraDaLista) {
    fixtures::BancoTemporario banco;
    preencher(banco);
    banco.conexao().fechar();  // the embedded engine lets one process at a time have the file

    const Resultado primeira = executar({"--listagem"}, banco.caminho());
    EXPECT_EQ(primeira.status, 0) << primeira.erro.toStdString();
    EXPECT_EQ(primeira.erro, "");
    const QStringList linhas = primeira.saida.split(u'\n');
    ASSERT_GE(linhas.size(), 5) << primeira.saida.toStdString();
    EXPECT_TRUE(linhas[0].startsWith("DESC_ERRO\tPRODUTO\t")) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].startsWith("BASE MAIOR QUE 100%\t1 - PRODUTO 1\t")) << linhas[1].toStdString();
    EXPECT_EQ(linhas.mid(2), QStringList({"", "BASE MAIOR QUE 100%\t1", "QTD\t1", ""}));

    const Resultado um = executar({"--listagem", "--filial", "1"}, banco.caminho());
    EXPECT_EQ(um.status, 0);
    EXPECT_EQ(um.saida, primeira.saida);

    // Branch 2 is in RJ, where both rates are wrong.
    const Resultado dois = executar({"--listagem", "--filial", "2"}, banco.caminho());
    EXPECT_EQ(dois.status, 0);
    EXPECT_TRUE(dois.saida.endsWith("\nALIQUOTA INCORRETA DE ACORDO COM A UF\t2\nBASE MAIOR QUE 100%\t1\nQTD\t3\n"))
        << dois.saida.toStdString();
}

TEST(FilialDosComandos, CodigoRecusadoDoMesmoModoPorTodos) {
    fixtures::BancoTemporario banco;
    preencher(banco);
    banco.conexao().fechar();
    fixtures::BancoTemporario outraVersao;
    outraVersao.inserirReferencias();
    outraVersao.executar(QStringLiteral("alter table produto drop codcest"));
    outraVersao.conexao().fechar();
    fixtures::BancoTemporario semFiliais;
    semFiliais.executar(QStringLiteral("delete from filiais"));
    semFiliais.conexao().fechar();

    const QDir pasta(banco.pasta());
    const QList<QStringList> comandos{
        {"--listagem"},
        {"--planilha", pasta.filePath("p.xlsx")},
        {"--relatorio-preparado", pasta.filePath("r.fp3")},
        {"--png", pasta.filePath("paginas")},
    };
    struct Caso {
        const char *nome;
        QStringList opcoes;
        QString banco;
        QString mensagem;  // the whole of standard error
    } casos[] = {
        // Without the refusal --listagem printed rule-9 rows of no branch and exited 0.
        {"filial inexistente", {"--filial", "99"}, banco.caminho(), "A filial \"99\" não existe no banco de dados.\n"},
        {"filial não numérica", {"--filial", "abc"}, banco.caminho(), "Código de filial inválido: \"abc\" não é um número.\nMotivo: "},
        {"filial vazia", {"--filial", " "}, banco.caminho(), "Nenhuma filial selecionada: o código da filial está vazio.\n"},
        {"banco sem filiais", {}, semFiliais.caminho(), "O banco de dados não tem nenhuma filial cadastrada.\n"},
        {"base de outra versão", {}, outraVersao.caminho(),
         "A base de dados não tem o que a verificação das tributações lê (coluna produto.codcest); "
         "pode ser de outra versão do sistema.\nMotivo: "},
    };
    for (const QStringList &comando : comandos) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(comando.first().toStdString() + ", " + c.nome);
            const Resultado r = executar(comando + c.opcoes, c.banco);
            lote::esperarFalha(r, c.mensagem);
            if (c.mensagem.endsWith(u'\n'))
                EXPECT_EQ(r.erro, c.mensagem);
        }
    }
    // A failed run leaves nothing behind.
    EXPECT_EQ(pasta.entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"erp.fdb"});
}

}  // namespace
