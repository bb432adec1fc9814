// The rules case by case: one small product per case on a real database, and the exact rows each
// product gets in the listing (the literal statement and what an output reads), with the columns
// the case is about.
#include "checks/catalogo.h"
#include "checks/saida.h"
#include "checks/regras.h"
#include "tests/checks/apoio.h"
#include "tests/fixtures/BancoTemporario.h"

#include <gtest/gtest.h>

#include <QMap>
#include <functional>

using namespace verificacoes;

namespace {

// Tests each listing rule on a product of its own. casos gives, for each case, how to change a
// clean product, which CSOSN and profile rows to add, which branch to read and the rows expected.
// The suite builds all cases once on one shared temporary database, with the product code equal to
// the case index plus one, so the order of casos ties each case to its rows. Each branch is read
// both by the literal SQL statement and by the program's reader, and both must give the expected
// rows. A second test checks section order, per-rule counts and the total against the listing.
const QString N;  // SQL NULL

// One expected row: the rule number, from which descricao picks the description, and only the
// column values the case asserts.
struct LinhaEsperada {
    int regra;
    QMap<QString, QString> colunas;  // only the columns the case is about; teste::nulo for null
};

struct Caso {
    const char *nome;
    // Applied to the row from produtoSemInconsistencia. When null, the clean product goes in
    // unchanged.
    std::function<void(fixtures::Linha &)> ajustar;
    std::vector<QStringList> csosn;  // {tipopessoa, codcsosn}
    // When true, the product is added to profile 1.
    bool perfil;
    // Only the listing of this branch is checked for the product.
    const char *filial;
    // Empty means the product must have no row at all in that branch.
    std::vector<LinhaEsperada> esperadas;
};

// Rules are numbered from 1 while regras() is zero-based, so rule 13 reads regras()[12].
const QString &descricao(int regra) { return regras()[regra - 1].descricao; }

std::vector<Caso> casos() {
    using L = fixtures::Linha;
    return {
        {"perfil de imposto nunca listado", [](L &p) { p["codclasfis"] = N; p["baseicmsreg01"] = "150"; }, {{"0", "101"}}, true, "4", {}},
        {"regra 1 CST 000 sem base", [](L &p) { p["baseicmsreg00"] = "0"; }, {}, false, "1",
         {{1, {{"CST", "000"}, {"BASEICMS", "0.000"}, {"ALIQICMS", "18.000"}, {"ALIQECF", "18.000"}, {"CSOSN", ""}}}}},
        {"regra 4 CST 040 com aliquota", [](L &p) { p["codtribut00"] = "040"; }, {}, false, "1",
         {{4, {{"CST", "040"}, {"BASEICMS", "100.000"}, {"ALIQICMS", "18.000"}}}}},
        {"regra 2 bases 120 e 150 mostra 150", [](L &p) { p["baseicmsreg01"] = "120"; p["baseicmsreg03"] = "150"; }, {}, false, "1",
         {{2, {{"BASEICMS", "150.000"}, {"ALIQICMS", ""}, {"ALIQECF", ""}}}}},
        {"regra 3 base reduzida em CST 000", [](L &p) { p["baseicmsreg02"] = "60"; }, {}, false, "1",
         {{3, {{"BASEICMS", "60.000"}, {"CST_REG02", "000"}}}}},
        {"regra 3 nao vale com um CST nulo", [](L &p) { p["baseicmsreg02"] = "60"; p["codtribut03"] = N; }, {}, false, "1", {}},
        {"ST saida com 010 em todos os slots", [](L &p) {
             // With all four CST slots equal, ST on exit and a null CEST, the product gets no row.
             // The next case changes only slot 00 to 060.
             for (const char *c : {"codtribut00", "codtribut01", "codtribut02", "codtribut03"}) p[c] = "010";
             p["substribsaida"] = "S"; p["codcest"] = N; }, {}, false, "1", {}},
        {"regra 10 com CST 060 no slot 00", [](L &p) {
             for (const char *c : {"codtribut01", "codtribut02", "codtribut03"}) p[c] = "010";
             p["codtribut00"] = "060"; p["substribsaida"] = "S"; p["codcest"] = N; }, {}, false, "1",
         {{4, {}}, {5, {{"STENTRADA", "Não"}}}, {10, {{"STSAIDA", "Sim"}, {"CST", "060"}}}}},
        {"regra 11 com 030 e ST saida N", [](L &p) { p["codtribut02"] = "030"; }, {}, false, "1",
         {{7, {{"CEST", ""}}}, {11, {{"STSAIDA", "Não"}, {"CST_REG02", "030"}}}}},
        {"030 com ST saida S nunca na regra 11", [](L &p) { p["codtribut02"] = "030"; p["substribsaida"] = "S"; }, {}, false, "1",
         {{7, {}}, {10, {{"STSAIDA", "Sim"}}}}},
        {"regra 7 CEST vazio com 060", [](L &p) { p["codtribut00"] = "060"; }, {}, false, "1", {{4, {}}, {5, {}}, {7, {{"CEST", ""}}}}},
        {"CEST nulo com 060 fora da regra 7", [](L &p) { p["codtribut00"] = "060"; p["codcest"] = N; }, {}, false, "1", {{4, {}}, {5, {}}}},
        {"regra 8 so na linha de pessoa fisica", nullptr, {{"0", "101"}, {"1", "101"}}, false, "1",
         {{8, {{"CSOSN", "101"}, {"CST", ""}, {"CST_REG03", ""}}}}},
        {"CSOSN 900 nunca na regra 15", nullptr, {{"1", "900"}}, false, "1", {}},
        {"regra 15 CSOSN 500 com CST 000", nullptr, {{"1", "500"}}, false, "1",
         {{5, {{"STENTRADA", "Não"}, {"CSOSN", "500"}}}, {15, {{"CSOSN", "500"}, {"CST", "000"}}}}},
        {"regra 14 entre slots", [](L &p) { p["codtribut01"] = "020"; }, {}, false, "1",
         {{14, {{"BASEICMS", "100.000"}, {"CST", "000"}, {"CST_REG01", "020"}, {"ALIQICMS", "18.000"}, {"CSOSN", ""}}}}},
        {"regra 13 classificacao inexistente", [](L &p) { p["codclasfis"] = "99"; }, {}, false, "1",
         {{13, {{"CODNCM", teste::nulo}, {"CST", ""}}}}},
        {"duas linhas de CSOSN listadas duas vezes", [](L &p) { p["codclasfis"] = N; }, {{"1", "101"}, {"2", "101"}}, false, "1",
         {{13, {{"CSOSN", "101"}}}, {13, {{"CSOSN", "101"}}}}},
        {"regra 9 filial sem estados", nullptr, {}, false, "4", {{9, {{"ALIQICMS", "18.000"}, {"BASEICMS", ""}}}}},
        {"regra 9 aliquota nula nunca", [](L &p) { p["aliqicmsreg00"] = N; }, {}, false, "4", {}},
        {"regra 9 aliquota do estado da filial", [](L &p) { p["aliqicmsreg00"] = "20"; }, {}, false, "2", {}},
        {"regra 9 aliquota de outro estado", [](L &p) { p["aliqicmsreg00"] = "20"; }, {}, false, "1", {{9, {{"ALIQICMS", "20.000"}}}}},
        {"regras 6 10 e 12 com ST nos dois", [](L &p) { p["substrib"] = "S"; p["substribsaida"] = "S"; }, {}, false, "1",
         {{6, {{"STENTRADA", "Sim"}}}, {10, {{"STSAIDA", "Sim"}}}, {12, {{"STENTRADA", "Sim"}, {"STSAIDA", "Sim"}}}}},
    };
}

class Regras : public ::testing::Test {
protected:
    // Built once for the whole suite, because every case lives in the same database.
    // TearDownTestSuite deletes both objects.
    static void SetUpTestSuite() {
        banco = new fixtures::BancoTemporario;
        banco->inserirReferencias();
        // Adds branch 4. The tax-profile case and the rule 9 cases are read there.
        banco->inserir("filiais", {"codempresa", "nomeempresa", "estado"}, {{"4", "FILIAL PALMAS", "TO"}});
        std::vector<fixtures::Linha> produtos;
        std::vector<QStringList> csosn, perfil;
        const auto todos = casos();
        for (size_t i = 0; i < todos.size(); ++i) {
            const int codprod = int(i) + 1;
            auto p = fixtures::BancoTemporario::produtoSemInconsistencia(codprod);
            // ajustar runs before push_back, so its changes are in the inserted row.
            if (todos[i].ajustar) todos[i].ajustar(p);
            produtos.push_back(p);
            // Each pair becomes a row of product code, person type and CSOSN. A product with two
            // rows is listed once for each row.
            for (const QStringList &c : todos[i].csosn) csosn.push_back({QString::number(codprod), c[0], c[1]});
            if (todos[i].perfil) perfil.push_back({"1", QString::number(codprod)});
        }
        banco->inserir("produto", produtos);
        banco->inserir("csosn_prod", {"codprod", "tipopessoa", "codcsosn"}, csosn);
        banco->inserir("perfilimposto_itens", {"codperfil", "codprod"}, perfil);
        conexao = new firebird::Conexao;
        conexao->abrir(banco->parametrosLeitura());
    }
    static void TearDownTestSuite() {
        delete conexao;
        delete banco;
    }
    // Runs the variant's statement text with the branch bound as its parameter.
    static teste::Resultado listagem(Variante v, const QString &filial) {
        return teste::executar(*conexao, sqlListagem(v), filial);
    }
    // The listing an output reads: here decided by the program itself, not by a statement.
    static teste::Resultado lida(const QString &filial) {
        PedidoVerificacao pedido;
        pedido.filial = filial;
        LeituraSaida leitura(*conexao, pedido);
        return teste::executar(leitura.listagem(), filial);
    }
    static inline fixtures::BancoTemporario *banco = nullptr;
    static inline firebird::Conexao *conexao = nullptr;
};

TEST_F(Regras, CadaCasoTemExatamenteAsSuasLinhas) {
    const auto todos = casos();
    for (const char *forma : {"instrução", "leitura"}) {
        for (const char *filial : {"1", "2", "4"}) {
            const auto r = forma == std::string_view("leitura") ? lida(filial) : listagem(Variante::TodosProdutos, filial);
            for (size_t i = 0; i < todos.size(); ++i) {
                const Caso &caso = todos[i];
                // Products of other branches also appear in this listing. They are checked in
                // their own branch's pass.
                if (QString(caso.filial) != filial) continue;
                SCOPED_TRACE(std::string(caso.nome) + " (" + forma + ")");
                const QString produto = QString("%1 - PRODUTO %1").arg(i + 1);
                std::vector<QStringList> doProduto;
                for (const QStringList &l : r.linhas)
                    if (l[1] == produto) doProduto.push_back(l);
                // ASSERT ends this case on a count mismatch, since doProduto is indexed below by
                // the expected rows.
                ASSERT_EQ(doProduto.size(), caso.esperadas.size());
                // The listing is sorted by description, so the product's rows come in rule order
                // of the descriptions; the expectations are written by rule number.
                std::vector<LinhaEsperada> esperadas = caso.esperadas;
                // The sort is stable, so two expectations for the same rule, as in the two-CSOSN
                // case, keep their written order.
                std::stable_sort(esperadas.begin(), esperadas.end(), [](const auto &a, const auto &b) {
                    return descricao(a.regra) < descricao(b.regra);
                });
                for (size_t k = 0; k < esperadas.size(); ++k) {
                    EXPECT_EQ(doProduto[k][0], descricao(esperadas[k].regra));
                    // Columns are found by name in the result's header, so the expectations do not
                    // depend on column positions.
                    for (auto it = esperadas[k].colunas.begin(); it != esperadas[k].colunas.end(); ++it)
                        EXPECT_EQ(doProduto[k][r.colunas.indexOf(it.key())], it.value()) << it.key().toStdString();
                    EXPECT_EQ(doProduto[k][2], "BEBIDAS");
                    EXPECT_EQ(doProduto[k][3], "REFRIGERANTES");
                }
            }
        }
    }
}

// Sections in the fixed order, counts that match the listing, a total that matches both.
TEST_F(Regras, ContagensETotalConferemComAListagem) {
    // The section order the listing must show in branch 4. Because the listing sorts by
    // description, this is the rule numbers ordered by their descriptions.
    const QList<int> ordem{9, 2, 3, 15, 8, 5, 14, 6, 4, 1, 11, 13, 7, 12, 10};
    for (Variante v : {Variante::TodosProdutos, Variante::ProdutosAtivos}) {
        const auto lista = listagem(v, "4");
        QStringList secoes;
        QMap<QString, int> porRegra;
        for (const QStringList &l : lista.linhas) {
            // A new section starts whenever column 0 changes. A rule whose rows were split apart
            // would appear twice, and the comparison would fail.
            if (secoes.isEmpty() || secoes.last() != l[0]) secoes << l[0];
            ++porRegra[l[0]];
        }
        QStringList esperado;
        for (int r : ordem) esperado << descricao(r);
        EXPECT_EQ(secoes, esperado);  // every rule has a row in this catalogue, each section once

        // The counting statement must give the same descriptions in the same order, with counts
        // equal to the rows tallied here.
        const auto contagens = teste::executar(*conexao, sqlContaOcorrencias(v), "4");
        EXPECT_EQ(contagens.colunas, (QStringList{"DESC_ERRO", "QUANTIDADE"}));
        QStringList ordemContagens;
        qint64 soma = 0;
        for (const QStringList &c : contagens.linhas) {
            ordemContagens << c[0];
            EXPECT_EQ(c[1].toInt(), porRegra.value(c[0])) << c[0].toStdString();
            soma += c[1].toLongLong();
        }
        EXPECT_EQ(ordemContagens, esperado);
        const auto total = teste::executar(*conexao, sqlTotal(v), "4");
        ASSERT_EQ(total.linhas.size(), 1u);
        // The total's single row must equal the summed counts, and that sum must equal the
        // listing's length, which ties all three statements together.
        EXPECT_EQ(total.linhas[0][0].toLongLong(), soma);
        EXPECT_EQ(soma, qint64(lista.linhas.size()));
    }
}

TEST(Catalogo, ColunasEParametros) {
    EXPECT_EQ(colunasListagem().size(), 16);
    EXPECT_EQ(nomesConsultas().size(), 8);
    for (const QString &nome : nomesConsultas()) {
        SCOPED_TRACE(nome.toStdString());
        firebird::Consulta c(sqlConsulta(nome));
        // qryFilial takes no parameter, qryFilialSelecionada a lower-case pcodempresa and every
        // other query pCODEMPRESA. The names are compared with their case as written.
        const QStringList esperados = nome == "qryFilial"              ? QStringList{}
                                      : nome == "qryFilialSelecionada" ? QStringList{"pcodempresa"}
                                                                       : QStringList{"pCODEMPRESA"};
        EXPECT_EQ(c.nomesParametros(), esperados);
    }
    // An unknown query name throws Erro.
    EXPECT_THROW(sqlConsulta("qryOutra"), Erro);
}

}  // namespace
