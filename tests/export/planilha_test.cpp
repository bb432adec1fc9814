/*
 * Tests the writer of the inconsistency workbook by writing from an in-memory source into a
 * temporary folder and reading the file back through openpyxl. The Planilha fixture gives each
 * test a fresh folder and target path, and gravarELer chains the write and the read-back. The
 * tests check the layout, the merging of runs of equal rules, the summary block of counts, and
 * that values are always stored as text. Refused writes, cancelled writes and failed writes must
 * leave any earlier file byte for byte and no stray entries in the folder. A last test checks the
 * row arithmetic of LinhasNecessarias directly.
 */
#include "export/planilha_inconsistencias.h"
#include "tests/export/fonte_em_memoria.h"
#include "tests/export/impressao_qstring.h"
#include "tests/export/leitura_planilha.h"
#include "tests/fixtures/arquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Three distinct rule names; grouping follows their order in the source, and the summary lists
// counts in the order of fonte.contagens.
const QString RegraA = QStringLiteral("CST ICMS INVÁLIDO");
const QString RegraB = QStringLiteral("NCM NÃO INFORMADO");
const QString RegraC = QStringLiteral("PRODUTO SEM CEST");

// Maps a 1-based column number to its letter, e.g. 14 gives 'A' + 13 = 'N'; only single letters
// are produced, which is enough for the listing columns.
QString Coluna(int n) { return QString(QChar('A' + n - 1)); }

class Planilha : public ::testing::Test {
protected:
    // Removed with the fixture, so each test starts from an empty folder and conteudoDaPasta can
    // demand an exact list of entries.
    QTemporaryDir pasta;
    // Declared after pasta on purpose: members are initialised in declaration order, so the folder
    // exists before its path is taken.
    QString arquivo = pasta.filePath(QStringLiteral("saida.xlsx"));

    // Uses EXPECT rather than ASSERT so the test goes on; after a failed read raiz is empty, and
    // the later checks fail instead of crashing.
    PlanilhaLida gravarELer(FonteEmMemoria &fonte) {
        EXPECT_EQ(GravarPlanilhaInconsistencias(fonte, arquivo), ResultadoPlanilha::Gravada);
        PlanilhaLida lida = LerPlanilha(arquivo);
        EXPECT_EQ(lida.erro, QString());
        return lida;
    }
    QStringList conteudoDaPasta() const { return fixtures::entradasDe(pasta.path()); }
    void escreverArquivo(const QByteArray &conteudo) { fixtures::escreverEm(arquivo, conteudo); }
    QByteArray lerArquivo() const { return fixtures::conteudoDe(arquivo); }
};

// Even an empty source gets the full header row, the column widths and the frozen first row.
TEST_F(Planilha, CabecalhoLargurasECongelamento) {
    FonteEmMemoria fonte;
    PlanilhaLida lida = gravarELer(fonte);
    EXPECT_EQ(lida.raiz["folhas"].toInt(), 1);
    EXPECT_EQ(lida.raiz["congelado"].toString(), QStringLiteral("A2"));
    // Widths as read back, cut to whole characters; one entry per listing column, indexed by c -
    // 1.
    const int larguras[] = {55, 65, 40, 40, 5, 5, 5, 5, 8, 12, 12, 12, 8, 17, 15, 9};
    for (int c = 1; c <= ColunasListagem; ++c) {
        SCOPED_TRACE(Coluna(c).toStdString());
        const QJsonObject cel = lida.celula(Coluna(c) + "1");
        EXPECT_EQ(cel["valor"].toString(), QString::fromUtf8(CabecalhoPlanilha[c - 1]));
        EXPECT_TRUE(cel["negrito"].toBool());
        EXPECT_EQ(cel["horizontal"].toString(), QStringLiteral("center"));
        // The file stores the width with the cell padding the spreadsheet adds; it shows the
        // whole number of characters.
        EXPECT_EQ(int(lida.raiz["larguras"].toObject()[Coluna(c)].toDouble()), larguras[c - 1]);
    }
    EXPECT_EQ(lida.valor("A1"), QStringLiteral("INCONSISTÊNCIA"));
    EXPECT_EQ(lida.valor("N1"), QStringLiteral("Subs.Trib. ENTRADA"));
}

// Printed as a user would set it up by hand: across, one page wide, the titles on every page,
// the branch and the date above.
TEST_F(Planilha, FolhaNomeadaEPreparadaParaImprimir) {
    FonteEmMemoria fonte;
    fonte.produto(RegraA, QStringLiteral("ARROZ"));
    fonte.contagens = {{RegraA, QStringLiteral("1")}};
    // Empty progress callbacks, followed by a branch name that contains an ampersand.
    ASSERT_EQ(GravarPlanilhaInconsistencias(fonte, arquivo, {}, QStringLiteral("7 - LOJA & CIA")),
              ResultadoPlanilha::Gravada);
    PlanilhaLida lida = LerPlanilha(arquivo);
    ASSERT_EQ(lida.erro, QString());
    EXPECT_EQ(lida.raiz["nomeFolha"].toString(), QStringLiteral("Inconsistências"));
    const QJsonObject impressao = lida.raiz["impressao"].toObject();
    EXPECT_EQ(impressao["orientacao"].toString(), QStringLiteral("landscape"));
    EXPECT_TRUE(impressao["ajustar"].toBool());
    // Fit to one page wide; a height of 0 lets the sheet run over as many pages as it needs.
    EXPECT_EQ(impressao["largura"].toInt(), 1);
    EXPECT_EQ(impressao["altura"].toInt(), 0);
    EXPECT_EQ(impressao["linhasRepetidas"].toString(), QStringLiteral("$1:$1"));
    const QJsonArray cabecalho = impressao["cabecalho"].toArray();
    // The header text doubles the ampersand, because a single one starts a control code in
    // spreadsheet header text.
    EXPECT_EQ(cabecalho[0].toString(), QStringLiteral("Filial: 7 - LOJA && CIA"));
    // Only the shape of the date and time in the third header part is checked, since its value
    // depends on when the test runs.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"))
                    .match(cabecalho[2].toString())
                    .hasMatch())
        << cabecalho[2].toString().toStdString();
}

// With no rows, the sheet holds the header, a blank row 2 and the summary title in row 3. No count
// rows follow, which agrees with LinhasNecessarias(0, 0) == 3.
TEST_F(Planilha, ListagemVaziaTemSoCabecalhoEResumo) {
    FonteEmMemoria fonte;
    PlanilhaLida lida = gravarELer(fonte);
    EXPECT_TRUE(lida.mescladas() == QStringList{"A3:B3"}) << lida.mescladas().join(',').toStdString();
    EXPECT_FALSE(lida.existe("A2"));
    EXPECT_EQ(lida.valor("A3"), QStringLiteral("QUANTIDADE DE OCORRÊNCIAS ENCONTRADAS:"));
    EXPECT_TRUE(lida.celula("A3")["negrito"].toBool());
    EXPECT_EQ(lida.celula("A3")["horizontal"].toString(), QStringLiteral("center"));
    EXPECT_EQ(lida.ultimaLinha(), 3);
}

TEST_F(Planilha, UmaRegraComTresProdutos) {
    FonteEmMemoria fonte;
    for (const char *p : {"ARROZ 5KG", "FEIJÃO 1KG", "AÇÚCAR 2KG"})
        fonte.produto(RegraA, QString::fromUtf8(p));
    fonte.contagens = {{RegraA, QStringLiteral("3")}};
    PlanilhaLida lida = gravarELer(fonte);

    // Rows 2 to 4 share one rule, so A2:A4 is merged; row 5 is left blank and the summary title
    // spans A6:B6.
    EXPECT_TRUE(lida.mescladas() == (QStringList{"A2:A4", "A6:B6"})) << lida.mescladas().join(',').toStdString();
    EXPECT_EQ(lida.valor("A2"), RegraA);
    const QJsonObject a2 = lida.celula("A2");
    EXPECT_EQ(a2["horizontal"].toString(), QStringLiteral("center"));
    EXPECT_EQ(a2["vertical"].toString(), QStringLiteral("center"));
    EXPECT_EQ(a2["borda"].toArray(), (QJsonArray{"thin", "thin", "thin", "thin"}));
    EXPECT_EQ(a2["corBorda"].toString(), QStringLiteral("FF000000"));

    const char *produtos[] = {"ARROZ 5KG", "FEIJÃO 1KG", "AÇÚCAR 2KG"};
    for (int linha = 2; linha <= 4; ++linha) {
        SCOPED_TRACE(linha);
        const QString p = QString::fromUtf8(produtos[linha - 2]);
        EXPECT_EQ(lida.valor(QStringLiteral("B%1").arg(linha)), p);
        // The product column, unlike the other listing columns, carries no horizontal alignment.
        EXPECT_EQ(lida.celula(QStringLiteral("B%1").arg(linha))["horizontal"], QJsonValue());
        for (int c = 3; c <= ColunasListagem; ++c) {
            const QJsonObject cel = lida.celula(Coluna(c) + QString::number(linha));
            // The source fills each further column with the product and the column's index from 0,
            // e.g. "ARROZ 5KG-2" in column C.
            EXPECT_EQ(cel["valor"].toString(), QStringLiteral("%1-%2").arg(p).arg(c - 1));
            EXPECT_EQ(cel["tipo"].toString(), QStringLiteral("s"));
            EXPECT_EQ(cel["horizontal"].toString(), QStringLiteral("center"));
            EXPECT_FALSE(cel["negrito"].toBool());
        }
    }
    EXPECT_FALSE(lida.existe("A5"));
    EXPECT_EQ(lida.valor("A6"), QStringLiteral("QUANTIDADE DE OCORRÊNCIAS ENCONTRADAS:"));
    EXPECT_EQ(lida.valor("A7"), RegraA);
    // The count is a number, so that the spreadsheet adds the counts up.
    EXPECT_EQ(lida.numero("B7"), 3);
    EXPECT_EQ(lida.celula("B7")["tipo"].toString(), QStringLiteral("n"));
    EXPECT_EQ(lida.celula("B7")["horizontal"].toString(), QStringLiteral("center"));
    EXPECT_EQ(lida.celula("A7")["horizontal"], QJsonValue());
    EXPECT_EQ(lida.ultimaLinha(), 7);
}

// There are 2 + 1 + 3 listing rows (2 to 7), then blank row 8, title row 9 and three count rows
// ending at row 12. That is LinhasNecessarias(6, 3) = 6 + 3 + 3.
TEST_F(Planilha, CadaRegraMescladaSeparadamente) {
    FonteEmMemoria fonte;
    fonte.produto(RegraA, "P1");
    fonte.produto(RegraA, "P2");
    fonte.produto(RegraB, "P3");  // a group of one row stays a plain cell
    fonte.produto(RegraC, "P4");
    fonte.produto(RegraC, "P5");
    fonte.produto(RegraC, "P6");
    fonte.contagens = {{RegraA, "2"}, {RegraB, "1"}, {RegraC, "3"}};
    PlanilhaLida lida = gravarELer(fonte);

    EXPECT_TRUE(lida.mescladas() == (QStringList{"A2:A3", "A5:A7", "A9:B9"})) << lida.mescladas().join(',').toStdString();
    EXPECT_EQ(lida.valor("A2"), RegraA);
    EXPECT_EQ(lida.valor("A4"), RegraB);
    EXPECT_EQ(lida.valor("A5"), RegraC);
    EXPECT_EQ(lida.celula("A4")["borda"].toArray(), (QJsonArray{"thin", "thin", "thin", "thin"}));
    EXPECT_EQ(lida.valor("B7"), QStringLiteral("P6"));
    EXPECT_EQ(lida.valor("A9"), QStringLiteral("QUANTIDADE DE OCORRÊNCIAS ENCONTRADAS:"));
    EXPECT_EQ(lida.valor("A10"), RegraA);
    EXPECT_EQ(lida.valor("A11"), RegraB);
    EXPECT_EQ(lida.numero("B12"), 3);
    EXPECT_EQ(lida.ultimaLinha(), 12);
}

// A rule that comes back after another starts a new group: groups are runs of equal rows.
TEST_F(Planilha, RegraQueVoltaAbreOutroGrupo) {
    FonteEmMemoria fonte;
    fonte.produto(RegraA, "P1");
    fonte.produto(RegraB, "P2");
    fonte.produto(RegraA, "P3");
    fonte.produto(RegraA, "P4");
    PlanilhaLida lida = gravarELer(fonte);
    // Row 2 is A, row 3 is B, and rows 4 to 5 are A again, so only A4:A5 is merged. With no
    // counts, the summary title in row 7 is the last row.
    EXPECT_TRUE(lida.mescladas() == (QStringList{"A4:A5", "A7:B7"})) << lida.mescladas().join(',').toStdString();
    EXPECT_EQ(lida.valor("A4"), RegraA);
}

// Values are text whatever they look like, and text the database may hold survives.
TEST_F(Planilha, ValoresGravadosComoTexto) {
    // LinhaListagem indices count from 0, so l[1] is column B, l[9] is J, l[10] is K and l[11] is
    // L.
    FonteEmMemoria fonte;
    LinhaListagem l;
    l[0] = RegraA;
    l[1] = QStringLiteral("CAFÉ <TORRADO> & MOÍDO \"500G\"");
    l[2] = QStringLiteral("0001");
    l[9] = QStringLiteral("18.00");
    l[10] = QStringLiteral("=1+1");
    // Only the prefix before the control character is compared, so any treatment of \x01 passes.
    l[11] = QStringLiteral("TAB\tE\x01" "CONTROLE");
    fonte.linhas.push_back(l);
    // The row is pushed straight into linhas, so total is set to match it by hand.
    fonte.total = 1;
    PlanilhaLida lida = gravarELer(fonte);
    EXPECT_EQ(lida.valor("B2"), l[1]);
    EXPECT_EQ(lida.valor("C2"), QStringLiteral("0001"));
    EXPECT_EQ(lida.valor("J2"), QStringLiteral("18.00"));
    EXPECT_EQ(lida.celula("J2")["tipo"].toString(), QStringLiteral("s"));
    EXPECT_EQ(lida.celula("K2")["tipo"].toString(), QStringLiteral("s"));
    EXPECT_EQ(lida.valor("K2"), QStringLiteral("=1+1"));
    EXPECT_TRUE(lida.valor("L2").startsWith(QStringLiteral("TAB\tE")));
    // Empty fields leave the cell empty (it keeps its alignment).
    EXPECT_EQ(lida.celula("D2")["valor"], QJsonValue());
}

TEST_F(Planilha, ArquivoExistenteSubstituido) {
    // The earlier file has owner read/write and group read, and the replacement is expected to
    // keep these bits.
    escreverArquivo("planilha antiga");
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    FonteEmMemoria fonte;
    fonte.produto(RegraA, "P1");
    PlanilhaLida lida = gravarELer(fonte);
    EXPECT_EQ(lida.valor("B2"), QStringLiteral("P1"));
    // Only the target remains, so no temporary file is left beside it.
    EXPECT_EQ(conteudoDaPasta(), QStringList{"saida.xlsx"});
    // ReadUser and WriteUser appear as well, because on Unix QFile reports them for the current
    // user, who owns the file.
    EXPECT_EQ(QFile::permissions(arquivo),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadUser | QFile::WriteUser);
}

TEST_F(Planilha, NomeSemExtensaoUsadoComoDigitado) {
    arquivo = pasta.filePath(QStringLiteral("inconsistencias"));
    FonteEmMemoria fonte;
    fonte.produto(RegraA, "P1");
    PlanilhaLida lida = gravarELer(fonte);
    EXPECT_EQ(lida.valor("B2"), QStringLiteral("P1"));
    EXPECT_EQ(conteudoDaPasta(), QStringList{"inconsistencias"});
}

TEST_F(Planilha, CancelamentoNaoGravaNemApagaNada) {
    for (bool existia : {false, true}) {
        SCOPED_TRACE(existia);
        // Each pass starts from a clean state, first without an earlier file and then with one.
        QFile::remove(arquivo);
        if (existia)
            escreverArquivo("planilha boa");
        FonteEmMemoria fonte;
        for (int i = 0; i < 10; ++i)
            fonte.produto(RegraA, QStringLiteral("P%1").arg(i));
        int perguntas = 0, escritas = 0;
        // The first callback allows four rows and refuses on its fifth call. The second callback
        // counts the rows actually written.
        AcompanhamentoPlanilha acompanhamento{[&] { return ++perguntas <= 4; }, [&] { ++escritas; }};
        EXPECT_EQ(GravarPlanilhaInconsistencias(fonte, arquivo, acompanhamento), ResultadoPlanilha::Cancelada);
        EXPECT_EQ(escritas, 4);  // stopped before the fifth row
        // Without an earlier file nothing may be created, and with one its content must stay
        // untouched.
        EXPECT_EQ(lerArquivo(), existia ? QByteArray("planilha boa") : QByteArray("<ausente>"));
        EXPECT_EQ(conteudoDaPasta(), existia ? QStringList{"saida.xlsx"} : QStringList{});
    }
}

// Each bad destination must raise Erro with a telling message before any row is read from the
// source.
TEST_F(Planilha, DestinoInvalidoFalhaAntesDeEscrever) {
    QDir(pasta.path()).mkdir(QStringLiteral("uma pasta"));
    struct Caso {
        const char *nome;
        QString destino;
        const char *trecho;
    } casos[] = {
        {"nome que é uma pasta", pasta.filePath(QStringLiteral("uma pasta")), "é uma pasta"},
        {"pasta inexistente", pasta.filePath(QStringLiteral("nao/existe.xlsx")), "não existe"},
        // Even the superuser cannot create files there.
        {"pasta sem gravação", QStringLiteral("/proc/planilha.xlsx"), "Não é possível gravar na pasta"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        FonteEmMemoria fonte;
        fonte.produto(RegraA, "P1");
        try {
            GravarPlanilhaInconsistencias(fonte, caso.destino);
            ADD_FAILURE() << "sem erro";
        } catch (const Erro &e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(caso.trecho))) << e.what();
        }
        // lidas == 0 shows that the destination was checked before the source was read.
        EXPECT_EQ(fonte.lidas, 0u);
    }
    // Nothing was created in the test folder, nor inside the folder that was used as a target
    // name.
    EXPECT_EQ(conteudoDaPasta(), QStringList{"uma pasta"});
    EXPECT_TRUE(QDir(pasta.filePath(QStringLiteral("uma pasta"))).isEmpty());
}

TEST_F(Planilha, ListagemMaiorQueAFolhaRecusadaAntesDeEscrever) {
    escreverArquivo("planilha boa");
    FonteEmMemoria fonte;
    fonte.produto(RegraA, "P1");
    fonte.contagens = {{RegraA, "1"}, {RegraB, "1"}};
    // Header, listing, empty row, title and two counts: one row more than a sheet holds.
    fonte.total = 1048576 - 5 + 1;
    try {
        // The source holds only one product, yet total alone triggers the refusal, so the limit is
        // computed before reading.
        GravarPlanilhaInconsistencias(fonte, arquivo);
        ADD_FAILURE() << "sem erro";
    } catch (const Erro &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("não cabe em uma planilha"))) << e.what();
        // The message quotes the listing size taken from total.
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("1048572"))) << e.what();
    }
    EXPECT_EQ(fonte.lidas, 0u);
    EXPECT_EQ(lerArquivo(), QByteArray("planilha boa"));
    EXPECT_EQ(conteudoDaPasta(), QStringList{"saida.xlsx"});
}

// A disk that fills up while the workbook is assembled: the file size limit makes every write
// past it fail as a full disk would.
TEST_F(Planilha, DiscoCheioMantemArquivoAnterior) {
    escreverArquivo("planilha boa");
    FonteEmMemoria fonte;
    // 20000 rows are far more than 16 KiB of output, so the limit is reached in the middle of the
    // write.
    for (int i = 0; i < 20000; ++i)
        fonte.produto(i < 10000 ? RegraA : RegraB, QStringLiteral("PRODUTO %1").arg(i));

    struct rlimit anterior {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &anterior), 0);
    // Ignoring SIGXFSZ makes writes past the limit return an error instead of killing the test
    // process.
    auto sinalAnterior = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limite = anterior;
    limite.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    QString mensagem;
    try {
        GravarPlanilhaInconsistencias(fonte, arquivo);
    } catch (const Erro &e) {
        mensagem = e.mensagem();
    }
    // The limit and signal are restored before any check, so later reads and other tests run
    // without the cap.
    setrlimit(RLIMIT_FSIZE, &anterior);
    std::signal(SIGXFSZ, sinalAnterior);

    EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Não foi possível gravar"))) << mensagem.toStdString();
    EXPECT_EQ(lerArquivo(), QByteArray("planilha boa"));
    EXPECT_EQ(conteudoDaPasta(), QStringList{"saida.xlsx"});
}

// The required count is listing rows plus count rows plus 3 (header, blank row, title): 0 + 0 + 3
// = 3 and 3 + 1 + 3 = 7.
TEST(LinhasDaFolha, ContaCabecalhoVaziaTituloEContagens) {
    EXPECT_EQ(LinhasNecessarias(0, 0), 3);
    EXPECT_EQ(LinhasNecessarias(3, 1), 7);
}

}  // namespace
