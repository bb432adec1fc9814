// The NCM rules: the official table read from its JSON, each kind of NCM a product may carry
// decided against it, and the findings in the listing of a real database, on the road where the
// program decides and on the road where the rule statement runs, for both variants.
#include "checks/catalogo.h"
#include "checks/listagem_programa.h"
#include "checks/regras.h"
#include "checks/saida.h"
#include "checks/tabela_ncm.h"
#include "tests/checks/apoio.h"
#include "tests/fixtures/BancoTemporario.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace verificacoes;

namespace {

// Tests NCM checking against the official table. The table must be read from its JSON, must
// classify each form an NCM string can take, and must refuse a malformed file with the file's name
// and a reason. The listing must also add NCM rows correctly on both of its roads. The
// parameterized fixture builds one product per Produto entry on a temporary database and reads the
// listing twice, once without the table and once with it. Removing the NCM rows from the second
// result must then give the first exactly. hoje is the day every in-force check is made against.
const QString N;  // SQL NULL
const QDate hoje(2026, 12, 13);

// Returns the whole file. A failed open is recorded as a non-fatal expectation, and the empty
// array that comes back then makes the parse fail with its own reason.
QByteArray ler(const QString &arquivo) {
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
    return f.readAll();
}

QByteArray fixture() { return ler(QStringLiteral(QUELVORA_FONTE "/tests/fixtures/ncm/Tabela_NCM_Vigente_20261105.json")); }

TEST(TabelaNcm, CadaFormaDeNcmNaTabelaPequena) {
    // The fixture: chapters 01, 22 and 39 with their headings and leaves; 0101.29.00 ended in 2021
    // (with the end act's keys), 0101.30.00 starts in 2099, 3913.90.50 ends on 30/09/2026.
    const TabelaNcm tabela = TabelaNcm::deJson(fixture(), QStringLiteral("pequena.json"), hoje);
    EXPECT_EQ(tabela.vigencia(), QDate(2026, 11, 5));
    EXPECT_EQ(tabela.vigenteEm(), "Vigente em 05/11/2026");
    EXPECT_EQ(tabela.rotulo(), "Tabela NCM vigente em 05/11/2026");
    // folhas counts every eight-digit code in the file, while codigosVigentes counts only those in
    // force on hoje. Of the 17 codes, one has ended, one has not started and one ended before
    // hoje, which leaves 14.
    EXPECT_EQ(tabela.folhas(), 17);
    EXPECT_EQ(tabela.codigosVigentes(), 14u);

    // An absent optional stands for a database NULL. Each string is the text as stored, so spaces,
    // dots and stray characters reach conferir unchanged.
    struct Caso {
        const char *nome;
        std::optional<std::string_view> ncm;
        AchadoNcm achado;
    } casos[] = {
        {"vigente sem pontos", "01012100", AchadoNcm::Nenhum},
        {"vigente com pontos", "0101.21.00", AchadoNcm::Nenhum},
        {"brancos em volta (CHAR)", "  2202.10.00   ", AchadoNcm::Nenhum},
        {"brancos no meio", "2202 10 00", AchadoNcm::Nenhum},
        {"encerrado", "0101.29.00", AchadoNcm::Inexistente},
        {"vigente so a partir de 2099", "01013000", AchadoNcm::Inexistente},
        {"encerrado em 30/09/2026", "3913.90.50", AchadoNcm::Inexistente},
        {"fora da tabela", "02071200", AchadoNcm::Inexistente},
        {"sete digitos", "0101210", AchadoNcm::FormatoInvalido},
        {"nove digitos", "010121000", AchadoNcm::FormatoInvalido},
        {"posicao da tabela, nao codigo", "0101", AchadoNcm::FormatoInvalido},
        {"letras", "0101.21.0A", AchadoNcm::FormatoInvalido},
        {"hifen", "0101-21-00", AchadoNcm::FormatoInvalido},
        {"tabulacao", "0101\t2100", AchadoNcm::FormatoInvalido},
        {"so pontos", "..", AchadoNcm::FormatoInvalido},
        {"vazio: regra 13", "", AchadoNcm::Nenhum},
        {"so brancos: regra 13", "    ", AchadoNcm::Nenhum},
        {"nulo: regra 13", std::nullopt, AchadoNcm::Nenhum},
    };
    // Per these cases, spaces and dots are ignored but a tab, hyphen or letter makes the format
    // invalid, as does any length other than eight digits. Empty, blank and null give no NCM
    // finding here, because rule 13 reports those products instead.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(tabela.conferir(c.ncm), c.achado);
    }

    // The day decides: the last day of a code is still in force, the first of a new one too.
    EXPECT_EQ(TabelaNcm::deJson(fixture(), "x", QDate(2026, 9, 30)).conferir("39139050"), AchadoNcm::Nenhum);
    // Building the table with a later day moves the in-force window. Read as of its first day, the
    // code that starts later is accepted, so both ends of a code's range count as in force.
    EXPECT_EQ(TabelaNcm::deJson(fixture(), "x", QDate(2099, 1, 1)).conferir("01013000"), AchadoNcm::Nenhum);
}

// Each bad input must throw Erro whose message starts with the fixed prefix naming the path given
// to deJson, then the reason. The "outro JSON" case lacks both the date and the list, and it
// reports the date.
TEST(TabelaNcm, ArquivoQueNaoETabelaNomeiaOArquivo) {
    const QByteArray boa = fixture();
    const QString inicio = QStringLiteral("O arquivo \"/tmp/t.json\" não é uma tabela NCM oficial válida: ");
    struct Caso {
        const char *nome;
        QByteArray conteudo;
        QString motivo;
    } casos[] = {
        {"cortado no meio", boa.left(boa.size() / 2), "o conteúdo não é JSON"},
        {"vazio", "", "o conteúdo não é JSON"},
        {"binario", QByteArray("\x00\xff\x10", 3), "o conteúdo não é JSON"},
        {"lista em vez de objeto", "[1,2]", "o conteúdo não é um objeto JSON"},
        {"outro JSON", R"({"nome":"x","itens":[]})", "falta a data de vigência"},
        {"sem a lista", R"({"Data_Ultima_Atualizacao_NCM":"Vigente em 01/01/2026"})", "falta a lista de códigos"},
        {"data sem sentido", R"({"Data_Ultima_Atualizacao_NCM":"Vigente em 31/02/2026","Nomenclaturas":[]})",
         "falta a data de vigência"},
        {"lista sem codigos de oito digitos",
         R"({"Data_Ultima_Atualizacao_NCM":"Vigente em 01/01/2026","Nomenclaturas":[{"Codigo":"01"}]})",
         "a lista \"Nomenclaturas\" não tem nenhum código"},
        {"item sem codigo", R"({"Data_Ultima_Atualizacao_NCM":"Vigente em 01/01/2026","Nomenclaturas":[{"X":1}]})",
         "o item 1 da lista não tem \"Codigo\""},
        {"data de inicio em outro formato",
         R"({"Data_Ultima_Atualizacao_NCM":"Vigente em 01/01/2026","Nomenclaturas":[)"
         R"({"Codigo":"0101.21.00","Data_Inicio":"2022-04-01","Data_Fim":"31/12/9999"}]})",
         "o código 0101.21.00 não tem \"Data_Inicio\" e \"Data_Fim\""},
    };
    // ADD_FAILURE, unlike FAIL, does not return, so one wrongly accepted case does not hide the
    // later ones.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            TabelaNcm::deJson(c.conteudo, QStringLiteral("/tmp/t.json"), hoje);
            ADD_FAILURE() << "aceitou";
        } catch (const Erro &e) {
            // startsWith leaves room for more detail after the reason.
            EXPECT_TRUE(e.mensagem().startsWith(inicio + c.motivo)) << e.mensagem().toStdString();
        }
    }
}

// The shipped table has all 10515 of its codes in force on its own day. One day after the ended
// code's last day it has one fewer, which shows the end dates in the real file are read.
TEST(TabelaNcm, TabelaOficialEnviadaComOPrograma) {
    const QByteArray oficial = ler(QStringLiteral(QUELVORA_FONTE "/dados/Tabela_NCM_Vigente_20260813.json"));
    const TabelaNcm tabela = TabelaNcm::deJson(oficial, "oficial", QDate(2026, 8, 13));
    EXPECT_EQ(tabela.vigenteEm(), "Vigente em 13/08/2026");
    EXPECT_EQ(tabela.folhas(), 10515);
    EXPECT_EQ(tabela.codigosVigentes(), 10515u);
    // 3913.90.50 ends on 30/09/2026 by the act the table carries.
    EXPECT_EQ(TabelaNcm::deJson(oficial, "oficial", QDate(2026, 10, 1)).codigosVigentes(), 10514u);
    // The demo catalogue's codes that the 2022 revision ended.
    for (const char *ncm : {"02071200", "04031000", "19012000", "34022000", "85061010", "85395000"})
        EXPECT_EQ(tabela.conferir(ncm), AchadoNcm::Inexistente) << ncm;
    // A code still in the table is accepted written with dots, as in the small fixture.
    EXPECT_EQ(tabela.conferir("2202.10.00"), AchadoNcm::Nenhum);
}

// ---- In the listing --------------------------------------------------------------------------

struct Produto {
    const char *nome;
    QString ncm;         // the product's clasfisc.codigoncm; N: no classification row at all
    int regraNcm;        // 0: none; 1: format; 2: inexistent
    // Set for the empty and null NCMs: these must show two rule 13 rows and no NCM row.
    bool regra13 = false;
    // Puts the product in perfilimposto_itens. Its NCM has a bad format, yet no NCM row is
    // expected, so products with a tax profile stay out of the NCM check.
    bool perfil = false;
    // Sets ativo to N. The product's rows must appear only when all products are asked for.
    bool inativo = false;
};

// Built once as a function-local static. Index plus one is the product code and index plus 100 its
// classification code, so the order here fixes both.
const std::vector<Produto> &produtos() {
    static const std::vector<Produto> p = {
        {"vigente com pontos", "0101.21.00", 0},
        {"vigente sem pontos", "22021000", 0},
        {"brancos em volta", " 22029100 ", 0},
        {"encerrado", "0101.29.00", 2},
        {"futuro", "01013000", 2},
        {"fora da tabela", "02071200", 2},
        {"sete digitos", "0101210", 1},
        {"nove digitos", "010121000", 1},
        {"letras", "01O12100", 1},
        {"vazio", "", 0, true},
        {"nulo", N, 0, true},
        {"perfil de imposto", "0101210", 0, false, true},
        {"inativo", "02071200", 2, false, false, true},
    };
    return p;
}

// Programa is the listing computed by the program, Declaracao the one where the SQL rule statement
// runs.
enum class Estrada { Programa, Declaracao };

class ListagemNcm : public ::testing::TestWithParam<Estrada> {
protected:
    void SetUp() override {
        // Only the column's type changes here. The test then checks through caminhoDaListagem that
        // this moves the listing off the program road.
        if (GetParam() == Estrada::Declaracao) {
            // A rate of a kind the program does not decide: the rule statement runs.
            banco.executar("alter table produto drop aliqicmsreg00");
            banco.executar("alter table produto add aliqicmsreg00 double precision");
        }
        banco.inserirReferencias();
        std::vector<fixtures::Linha> linhas;
        std::vector<QStringList> classes, csosn, perfil;
        for (size_t i = 0; i < produtos().size(); ++i) {
            const Produto &p = produtos()[i];
            const QString codigo = QString::number(i + 1);
            auto linha = fixtures::BancoTemporario::produtoSemInconsistencia(int(i) + 1);
            // A null NCM leaves codclasfis null, with no clasfisc row. The empty-string product
            // gets a row whose codigoncm is empty.
            linha["codclasfis"] = p.ncm.isNull() ? N : QString::number(100 + i);
            if (!p.ncm.isNull()) classes.push_back({QString::number(100 + i), p.ncm});
            if (p.inativo) linha["ativo"] = "N";
            // Two CSOSN rows: the product is listed once per row, with the row's code.
            csosn.push_back({codigo, "1", "102"});
            csosn.push_back({codigo, "2", "900"});
            if (p.perfil) perfil.push_back({"1", codigo});
            linhas.push_back(linha);
        }
        banco.inserir("clasfisc", {"codclasfis", "codigoncm"}, classes);
        banco.inserir("produto", linhas);
        banco.inserir("csosn_prod", {"codprod", "tipopessoa", "codcsosn"}, csosn);
        banco.inserir("perfilimposto_itens", {"codperfil", "codprod"}, perfil);
        // The connection opens only after every insert. The table is held in a shared_ptr so lida
        // can check that the reader hands back the very same object.
        conexao.abrir(banco.parametrosLeitura());
        tabela = std::make_shared<const TabelaNcm>(TabelaNcm::deJson(fixture(), "pequena.json", hoje));
    }

    // Reads branch 1. Without ncm the request carries no table and the reader must report none;
    // with it, the reader must return the same pointer.
    teste::Resultado lida(bool ativos, bool ncm) {
        PedidoVerificacao pedido;
        pedido.filial = QStringLiteral("1");
        pedido.ativos = ativos;
        if (ncm) pedido.tabelaNcm = tabela;
        LeituraSaida leitura(conexao, pedido);
        EXPECT_EQ(leitura.tabelaNcm(), ncm ? tabela.get() : nullptr);
        return teste::executar(leitura.listagem(), "1");
    }

    fixtures::BancoTemporario banco;
    firebird::Conexao conexao;
    std::shared_ptr<const TabelaNcm> tabela;
};

TEST_P(ListagemNcm, CadaProdutoNaRegraCertaNaOrdemDaListagem) {
    // The road is checked first, so each parameter really runs the road it is named for.
    EXPECT_EQ(caminhoDaListagem(conexao).peloPrograma, GetParam() == Estrada::Programa);
    // Indexed by Produto::regraNcm. Index 0 is an empty description that no NCM row may carry.
    const QString descricoes[] = {{}, descricaoNcmFormatoInvalido, descricaoNcmInexistente};
    for (const bool ativos : {false, true}) {
        SCOPED_TRACE(ativos ? "ativos" : "todos");
        const teste::Resultado sem = lida(ativos, false);
        const teste::Resultado com = lida(ativos, true);

        // Without the NCM rules nothing of them; with them, the listing is the same plus their
        // rows, which stand together after "CSTs TRIBUTADOS ..." and before "PRODUTOS ...".
        std::vector<QStringList> semNcm;
        // primeira and ultima mark the first and last NCM rows. Every row between them must also
        // be an NCM row, which proves the block is contiguous.
        int primeira = -1, ultima = -1;
        for (int i = 0; i < int(com.linhas.size()); ++i) {
            if (!com.linhas[size_t(i)][0].startsWith("NCM ")) {
                semNcm.push_back(com.linhas[size_t(i)]);
                continue;
            }
            if (primeira < 0) primeira = i;
            ultima = i;
        }
        // Removing the NCM rows from the listing read with the table must give exactly the listing
        // read without it, headers included.
        EXPECT_EQ(teste::diferencaExata({sem.colunas, sem.linhas}, {com.colunas, semNcm}), "");
        for (const auto &l : sem.linhas) EXPECT_FALSE(l[0].startsWith("NCM ")) << l[0].toStdString();
        ASSERT_GE(primeira, 0);
        for (int i = primeira; i <= ultima; ++i) EXPECT_TRUE(com.linhas[size_t(i)][0].startsWith("NCM "));
        // Rows are sorted by description, so the rows next to the block must compare below and
        // above the literal "NCM".
        if (primeira > 0) {
            EXPECT_LT(com.linhas[size_t(primeira - 1)][0], "NCM");
        }
        if (ultima + 1 < int(com.linhas.size())) {
            EXPECT_GT(com.linhas[size_t(ultima + 1)][0], "NCM");
        }

        for (size_t i = 0; i < produtos().size(); ++i) {
            const Produto &p = produtos()[i];
            SCOPED_TRACE(p.nome);
            const QString produto = QString("%1 - PRODUTO %1").arg(i + 1);
            std::vector<QStringList> ncm;
            int regra13 = 0;
            // Rows are matched by the product text in column 1, built as the code, a dash, PRODUTO
            // and the code again.
            for (const auto &l : com.linhas) {
                if (l[1] != produto) continue;
                if (l[0].startsWith("NCM ")) ncm.push_back(l);
                if (l[0] == regras()[12].descricao) ++regra13;
            }
            // For example, the inactive product has a code outside the table. It gets 2 rows when
            // all products are read and 0 when only active ones are.
            const bool listado = p.regraNcm && !(ativos && p.inativo);
            // ASSERT rather than EXPECT, because ncm[0] and ncm[1] are read below when the product
            // is listed.
            ASSERT_EQ(ncm.size(), listado ? 2u : 0u);  // one row per CSOSN row
            EXPECT_EQ(regra13, p.regra13 ? 2 : 0);
            for (const QStringList &l : ncm) {
                EXPECT_EQ(l[0], descricoes[p.regraNcm]);
                // As rule 13 fills them: product, group, sub-group, CSOSN, NCM as stored.
                EXPECT_EQ(l[2], "BEBIDAS");
                EXPECT_EQ(l[3], "REFRIGERANTES");
                // Every other column stays empty on NCM rows. Column 8 holds the CSOSN and is
                // checked below.
                for (int c : {4, 5, 6, 7, 9, 10, 11, 12, 13, 14}) EXPECT_EQ(l[c], "") << com.colunas[c].toStdString();
                EXPECT_EQ(l[15], p.ncm);
            }
            if (listado) {
                EXPECT_NE(ncm[0][8], ncm[1][8]);  // 102 and 900
            }
        }

        // Sorted as "order by 1,2": by description, then the product text (10 before 2).
        QStringList chaves;
        // Description and product text are joined by a control character that sorts below any
        // printable one. A stable sort of the plain strings then matches "order by 1,2", so
        // product 10 comes before product 2.
        for (int i = primeira; i <= ultima; ++i) chaves << com.linhas[size_t(i)][0] + '\x01' + com.linhas[size_t(i)][1];
        QStringList ordenadas = chaves;
        std::stable_sort(ordenadas.begin(), ordenadas.end());
        EXPECT_EQ(chaves, ordenadas);
    }
}

// The name generator gives the two instances readable suffixes instead of numbers.
INSTANTIATE_TEST_SUITE_P(Estradas, ListagemNcm, ::testing::Values(Estrada::Programa, Estrada::Declaracao),
                         [](const auto &info) { return info.param == Estrada::Programa ? "Programa" : "Declaracao"; });

}  // namespace
