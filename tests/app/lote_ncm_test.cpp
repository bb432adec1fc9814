// The NCM check in the batch commands as a script runs them: the listing, the workbook and the
// PDF with the table's findings and its date, the table chosen by option, by the user's settings
// or beside the program, and every table the program cannot take refused before anything is
// written.
#include "tests/app/execucao_lote.h"
#include "tests/export/leitura_planilha.h"
#include "tests/fixtures/BancoTemporario.h"
#include "tests/fixtures/arquivos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using lote::executar;
using lote::Resultado;

const QString kTabelaPequena = QStringLiteral(QUELVORA_FONTE "/tests/fixtures/ncm/Tabela_NCM_Vigente_20261105.json");

// Products 1 to 5: in force, ended in 2021, starting in 2099, seven digits, no NCM at all. In
// the shipped table 0101.29.00 and 0101.30.00 are both in force; 02071200 is not in it.
class LoteNcm : public testing::Test {
protected:
    void SetUp() override
    {
        banco.inserirReferencias();
        const QStringList ncms = {"0101.21.00", "01012900", "0101.30.00", "0101210", QString(), "02071200"};
        std::vector<QStringList> classes;
        std::vector<fixtures::Linha> produtos;
        for (int i = 0; i < ncms.size(); ++i) {
            fixtures::Linha l = fixtures::BancoTemporario::produtoSemInconsistencia(i + 1);
            l["codclasfis"] = ncms[i].isNull() ? QString() : QString::number(10 + i);
            if (!ncms[i].isNull())
                classes.push_back({QString::number(10 + i), ncms[i]});
            produtos.push_back(l);
        }
        banco.inserir("clasfisc", {"codclasfis", "codigoncm"}, classes);
        banco.inserir("produto", produtos);
        banco.conexao().fechar();  // the embedded engine lets one process at a time have the file
    }

    QString emPasta(const QString &nome) const { return pasta.filePath(nome); }

    fixtures::BancoTemporario banco;
    QTemporaryDir pasta;
};

// The listing's rows of one rule, as "product<TAB>NCM".
QStringList linhasDaRegra(const QString &listagem, const QString &regra)
{
    QStringList linhas;
    for (const QString &l : listagem.split('\n')) {
        const QStringList campos = l.split('\t');
        if (campos.size() == 16 && campos[0] == regra)
            linhas << campos[1] + '\t' + campos[15];
    }
    return linhas;
}

TEST_F(LoteNcm, ListagemComETabelaEscolhida)
{
    const Resultado sem = executar({"--listagem"}, banco.caminho());
    ASSERT_EQ(sem.status, 0) << sem.erro.toStdString();
    const Resultado com = executar({"--listagem", "--conferir-ncm", "--tabela-ncm", kTabelaPequena}, banco.caminho());
    ASSERT_EQ(com.status, 0) << com.erro.toStdString();
    EXPECT_EQ(com.erro, "");

    EXPECT_EQ(linhasDaRegra(com.saida, "NCM INEXISTENTE NA TABELA VIGENTE"),
              QStringList({"2 - PRODUTO 2\t01012900", "3 - PRODUTO 3\t0101.30.00", "6 - PRODUTO 6\t02071200"}));
    EXPECT_EQ(linhasDaRegra(com.saida, "NCM COM FORMATO INVALIDO"), QStringList({"4 - PRODUTO 4\t0101210"}));
    EXPECT_EQ(linhasDaRegra(com.saida, "PRODUTOS SEM NCM"), QStringList({"5 - PRODUTO 5\t"}));

    // Without the option the listing is today's; with it, the same plus the NCM rows, their
    // counts, the total that includes them and the table's date at the end.
    QStringList esperada = sem.saida.split('\n');
    esperada.removeLast();  // after the last line break
    const QString qtd = esperada.takeLast();
    EXPECT_EQ(qtd, "QTD\t1");
    const qsizetype contagens = esperada.indexOf(QString()) + 1;
    esperada.insert(contagens, "NCM COM FORMATO INVALIDO\t1");
    esperada.insert(contagens + 1, "NCM INEXISTENTE NA TABELA VIGENTE\t3");
    esperada << "QTD\t5" << "TABELA NCM\tVigente em 05/11/2026" << QString();
    QStringList obtida = com.saida.split('\n');
    obtida.removeIf([](const QString &l) { return l.startsWith("NCM ") && l.count('\t') == 15; });
    EXPECT_EQ(obtida, esperada);

    // The shipped table, beside the program; then one the user's settings name.
    const Resultado oficial = executar({"--listagem", "--conferir-ncm"}, banco.caminho());
    ASSERT_EQ(oficial.status, 0) << oficial.erro.toStdString();
    EXPECT_TRUE(oficial.saida.endsWith("TABELA NCM\tVigente em 13/08/2026\n"));
    EXPECT_EQ(linhasDaRegra(oficial.saida, "NCM INEXISTENTE NA TABELA VIGENTE"), QStringList({"6 - PRODUTO 6\t02071200"}));

    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath("quelvora"));
    fixtures::escreverEm(config.filePath("quelvora/quelvora.ini"), "[ncm]\ntabela=" + kTabelaPequena.toUtf8() + "\n");
    lote::Ajustes ajustes;
    ajustes.ambiente = [&](QProcessEnvironment &ambiente) { ambiente.insert("XDG_CONFIG_HOME", config.path()); };
    const Resultado configurada = executar({"--listagem", "--conferir-ncm"}, banco.caminho(), ajustes);
    ASSERT_EQ(configurada.status, 0) << configurada.erro.toStdString();
    EXPECT_EQ(configurada.saida, com.saida);
}

TEST_F(LoteNcm, PlanilhaEPdfMostramAsRegrasEADataDaTabela)
{
    const QString planilha = emPasta("ncm.xlsx");
    const Resultado r = executar({"--planilha", planilha, "--tabela-ncm", kTabelaPequena}, banco.caminho());
    ASSERT_EQ(r.status, 0) << r.erro.toStdString();
    const PlanilhaLida lida = LerPlanilha(planilha);
    ASSERT_EQ(lida.erro, "");
    const QJsonArray cabecalho = lida.raiz["impressao"].toObject()["cabecalho"].toArray();
    EXPECT_EQ(cabecalho[1].toString(), "Tabela NCM vigente em 05/11/2026");
    // Sorted sections: the format rule's row, then the three inexistent codes, then rule 13.
    QStringList colunaA, colunaP;
    for (int linha = 2; linha <= 6; ++linha) {
        colunaA << lida.valor(QString("A%1").arg(linha));
        colunaP << lida.valor(QString("P%1").arg(linha));
    }
    EXPECT_EQ(colunaA, QStringList({"NCM COM FORMATO INVALIDO", "NCM INEXISTENTE NA TABELA VIGENTE", "", "",
                                    "PRODUTOS SEM NCM"}));
    EXPECT_EQ(colunaP, QStringList({"0101210", "01012900", "0101.30.00", "02071200", ""}));
    EXPECT_EQ(lida.valor("A9"), "NCM COM FORMATO INVALIDO");
    EXPECT_EQ(lida.numero("B10"), 3);

    const QString pdf = emPasta("ncm.pdf");
    const Resultado p = executar({"--pdf", pdf, "--conferir-ncm", "--tabela-ncm", kTabelaPequena}, banco.caminho());
    ASSERT_EQ(p.status, 0) << p.erro.toStdString();
    QProcess texto;
    texto.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(texto.waitForFinished(60000));
    const QString paginas = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(paginas.contains("Tabela NCM vigente em 05/11/2026")) << paginas.toStdString();
    EXPECT_TRUE(paginas.contains("NCM INEXISTENTE NA TABELA VIGENTE"));
    EXPECT_TRUE(paginas.contains("NCM COM FORMATO INVALIDO"));
    // Without the check, no trace of it.
    const Resultado semNcm = executar({"--pdf", emPasta("sem.pdf")}, banco.caminho());
    ASSERT_EQ(semNcm.status, 0) << semNcm.erro.toStdString();
    texto.start("pdftotext", {"-layout", emPasta("sem.pdf"), "-"});
    ASSERT_TRUE(texto.waitForFinished(60000));
    EXPECT_FALSE(QString::fromUtf8(texto.readAllStandardOutput()).contains("NCM vigente"));
}

TEST_F(LoteNcm, TabelaQueNaoServeNaoDeixaNadaGravado)
{
    fixtures::escreverEm(emPasta("danificada.json"), fixtures::conteudoDe(kTabelaPequena).left(5000));
    fixtures::escreverEm(emPasta("outra.json"), R"({"produtos":[{"codigo":"01012100"}]})");
    ASSERT_EQ(::mkfifo(QFile::encodeName(emPasta("fila.json")).constData(), 0600), 0);
    QDir(pasta.path()).mkdir("pasta.json");
    struct Caso {
        QString tabela;
        QString mensagem;
    } casos[] = {
        {emPasta("danificada.json"),
         "O arquivo \"" + emPasta("danificada.json") + "\" não é uma tabela NCM oficial válida: o conteúdo não é JSON"},
        {emPasta("outra.json"),
         "O arquivo \"" + emPasta("outra.json") + "\" não é uma tabela NCM oficial válida: falta a data de vigência"},
        {emPasta("nao-existe.json"),
         "Não foi possível ler o arquivo \"" + emPasta("nao-existe.json") + "\": o arquivo não existe.\n"},
        {"/dev/zero", "Não foi possível ler o arquivo \"/dev/zero\": não é um arquivo comum"},
        {emPasta("fila.json"), "Não foi possível ler o arquivo \"" + emPasta("fila.json") + "\": não é um arquivo comum"},
        {emPasta("pasta.json"), "Não foi possível ler o arquivo \"" + emPasta("pasta.json") + "\": é uma pasta"},
    };
    fixtures::escreverEm(emPasta("antiga.xlsx"), "planilha anterior");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tabela.toStdString());
        lote::esperarFalha(executar({"--planilha", emPasta("nova.xlsx"), "--tabela-ncm", c.tabela}, banco.caminho()),
                           c.mensagem);
        lote::esperarFalha(executar({"--planilha", emPasta("antiga.xlsx"), "--conferir-ncm", "--tabela-ncm", c.tabela},
                                    banco.caminho()),
                           c.mensagem);
        lote::esperarFalha(executar({"--listagem", "--tabela-ncm", c.tabela}, banco.caminho()), c.mensagem);
    }
    EXPECT_FALSE(QFile::exists(emPasta("nova.xlsx")));
    EXPECT_EQ(fixtures::conteudoDe(emPasta("antiga.xlsx")), "planilha anterior");
    // (A FIFO is not among the entries listed.)
    EXPECT_EQ(fixtures::entradasDe(pasta.path()).join(' '), "antiga.xlsx danificada.json outra.json pasta.json");
}

}  // namespace
