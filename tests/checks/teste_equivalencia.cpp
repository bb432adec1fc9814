// What an output reads (the program's own decision where it can prove it, the literal statement
// elsewhere) against the literal statements run by the engine, on random catalogues built to hit
// every corner the rules have: nulls and empty texts in every tested column, codes that end in a
// tested ending only after a pad or a leading digit, several CSOSN rows per product, products of
// a tax profile, inactive products, references to missing rows, descriptions with control
// characters and trailing blanks, branches whose state has no rate, one rate or (schema without
// the state key) several; and schemas of every kind an installer meets.
#include "checks/catalogo.h"
#include "checks/listagem_programa.h"
#include "checks/saida.h"
#include "tests/checks/apoio.h"
#include "tests/fixtures/BancoTemporario.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

using namespace verificacoes;
using teste::Esquema;

namespace {

class Sorteio {
public:
    explicit Sorteio(unsigned semente) : gerador_(semente) {}
    template <typename T> const T &de(const std::vector<T> &opcoes) {
        return opcoes[std::uniform_int_distribution<size_t>(0, opcoes.size() - 1)(gerador_)];
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(gerador_); }
    int ate(int n) { return std::uniform_int_distribution<int>(0, n)(gerador_); }

private:
    std::mt19937 gerador_;
};

const QString N;  // SQL NULL

// A code chosen mostly among the ones the rules know, now and then an odd one.
const std::vector<QString> csts{N, "", "000", "010", "020", "030", "040", "041", "050", "051", "060", "070",
                                "090", "00", "60", "0060", "20", "200", "170", "6", "X10"};
const std::vector<QString> csosns{N, "", "101", "102", "103", "201", "202", "203", "300", "400", "500",
                                  "900", "0500", "1101", "50", "5"};
const std::vector<QString> bases{N, "0", "0", "50", "61.1111", "99.9999", "99.9995", "100", "100", "100", "100.0001",
                                 "120", "150", "-5", "12.3455", "-0.0004", "-7.0005"};
// Only the last slot, an INTEGER in one schema, takes a base that a DECIMAL(9,3) cannot hold.
const std::vector<QString> basesUltimoSlot{N, "0", "50", "100", "100", "120", "3000000"};
// Trailing blanks, a tab and a control character: the engine orders them its own way.
const std::vector<QString> descricoes{"A", "A", "A\tB", QString("A") + QChar(1), "A  B", "A ", "PRODUTO", "PÃO D'ÁGUA"};
const std::vector<QString> aliquotas{N, "0", "7", "12", "17", "18", "18", "19.5", "20", "20.5", "25"};
const std::vector<QString> flags{N, "S", "N", "S", "N", "s", "X"};
const std::vector<QString> cests{N, "", "", "0100100", " "};
const std::vector<QString> ativos{N, "S", "S", "S", "N", ""};

void preencher(fixtures::BancoTemporario &banco, unsigned semente, int produtos, bool variasAliquotasPorEstado,
               Esquema esquema) {
    Sorteio s(semente);
    banco.inserir("gruprod", {"codgrupo", "descricao"}, {{"1", "BEBIDAS"}, {"2", "MERCEARIA"}, {"3", N}});
    banco.inserir("subgrup", {"codgrupo", "codsubgrupo", "descricao"},
                  {{"1", "1", "REFRIGERANTES"}, {"1", "2", "SUCOS E NÉCTARES"}, {"2", "1", "GRÃOS"}});
    banco.inserir("clasfisc", {"codclasfis", "codigoncm"}, {{"1", "22021000"}, {"2", ""}, {"3", N}, {"4", "07133399"}});
    std::vector<QStringList> estados{{"SP", "18"}, {"RJ", "20"}, {"MG", "18"}, {"PR", "19.5"}, {"BA", N}};
    if (variasAliquotasPorEstado) {
        banco.executar("alter table estados drop constraint pk_estados");
        estados.insert(estados.end(), {{"SP", "12"}, {"SP", "7"}, {"SP", "18.0"}, {"RJ", "17"}, {"RJ", "20"}});
    }
    banco.inserir("estados", {"estado", "aliqicm"}, estados);
    banco.inserir("filiais", {"codempresa", "nomeempresa", "estado"},
                  {{"1", "MATRIZ SÃO PAULO", "SP"}, {"2", "FILIAL RIO", "RJ"}, {"3", "FILIAL CURITIBA", "PR"},
                   {"4", "FILIAL SALVADOR", "BA"}, {"5", "FILIAL MANAUS", "AM"}, {"6", "SEM ESTADO", N}});

    std::vector<fixtures::Linha> linhas;
    std::vector<QStringList> csosnProd, perfil;
    std::set<QString> chavesCsosn, chavesPerfil;
    for (int i = 0; i < produtos; ++i) {
        // Codes 1..n written in a scattered order so that text order differs from number order;
        // where the schema lets them, in pairs and now and then null.
        int codprod = (i * 37) % produtos + 1;
        if (teste::codigoRepete(esquema)) codprod = (codprod + 1) / 2;
        const QString codigo = teste::codigoAceitaNulo(esquema) && s.chance(0.08) ? N : QString::number(codprod);
        fixtures::Linha p;
        p["codprod"] = codigo;
        p["descricao"] = s.chance(0.7) ? s.de(descricoes) : QString("PRODUTO %1").arg(s.ate(5));
        p["codgrupo"] = s.de<QString>({N, "1", "2", "3", "9"});
        p["codsubgrupo"] = s.de<QString>({N, "1", "2"});
        p["codclasfis"] = s.de<QString>({N, "1", "2", "3", "4", "9"});
        for (const char *slot : {"00", "01", "02", "03"}) {
            p[QString("codtribut") + slot] = s.de(csts);
            p[QString("baseicmsreg") + slot] = s.de(QLatin1String(slot) == QLatin1String("03") ? basesUltimoSlot : bases);
        }
        p["aliqicmsreg00"] = s.de(aliquotas);
        p["aliqicmspdv"] = s.de(aliquotas);
        p["substrib"] = s.de(flags);
        p["substribsaida"] = s.de(flags);
        p["codcest"] = s.de(cests);
        p["ativo"] = s.de(ativos);
        linhas.push_back(p);
        if (codigo.isNull()) continue;  // nothing can name a null code
        // tipopessoa is part of the key: at most one row per kind of person.
        for (const char *tipo : {"0", "1", "2"})
            if (s.chance(0.45) && chavesCsosn.insert(codigo + tipo).second)
                csosnProd.push_back({codigo, tipo, s.de(csosns)});
        if (s.chance(0.1) && chavesPerfil.insert(codigo).second) perfil.push_back({"1", codigo});
    }
    banco.inserir("produto", linhas);
    banco.inserir("csosn_prod", {"codprod", "tipopessoa", "codcsosn"}, csosnProd);
    banco.inserir("perfilimposto_itens", {"codperfil", "codprod"}, perfil);
}

struct Configuracao {
    const char *nome;
    unsigned primeiraSemente;
    int sementes;
    int produtos;
    bool variasAliquotasPorEstado;
    Esquema esquema = Esquema::Padrao;
    bool peloPrograma = true;  // the road the listing takes there
};

class Equivalencia : public ::testing::TestWithParam<Configuracao> {};

TEST_P(Equivalencia, LeituraIgualAInstrucaoEmTodasAsFiliaisEVariantes) {
    const Configuracao c = GetParam();
    for (unsigned semente = c.primeiraSemente; semente < c.primeiraSemente + c.sementes; ++semente) {
        SCOPED_TRACE(QString("semente %1").arg(semente).toStdString());
        fixtures::BancoTemporario banco;
        teste::aplicar(banco, c.esquema);
        preencher(banco, semente, c.produtos, c.variasAliquotasPorEstado, c.esquema);
        firebird::Conexao conexao;
        conexao.abrir(banco.parametrosLeitura());
        const Caminho caminho = caminhoDaListagem(conexao);
        EXPECT_EQ(caminho.peloPrograma, c.peloPrograma) << caminho.motivo.toStdString();
        // The literal statements, each prepared once per catalogue and re-run per branch, as the
        // window does.
        struct Literal {
            std::unique_ptr<firebird::Consulta> listagem, contagens, total;
        };
        std::vector<std::pair<Variante, Literal>> literais;
        for (Variante v : {Variante::TodosProdutos, Variante::ProdutosAtivos}) {
            Literal l{std::make_unique<firebird::Consulta>(sqlListagem(v)),
                      std::make_unique<firebird::Consulta>(sqlContaOcorrencias(v)),
                      std::make_unique<firebird::Consulta>(sqlTotal(v))};
            for (auto *q : {l.listagem.get(), l.contagens.get(), l.total.get()}) q->setConexao(&conexao);
            literais.emplace_back(v, std::move(l));
        }
        int linhasVistas = 0;
        // Three of the six branches per seed, rotating, so that the seeds together cover all.
        for (int k = 0; k < 3; ++k) {
            const QString filial = QString::number((semente + 2 * k) % 6 + 1);
            for (auto &[v, literal] : literais) {
                SCOPED_TRACE(QString("filial %1, %2").arg(filial, v == Variante::ProdutosAtivos ? "ativos" : "todos")
                                 .toStdString());
                const auto listagem = teste::executar(*literal.listagem, filial);
                PedidoVerificacao pedido;
                pedido.filial = filial;
                pedido.ativos = v == Variante::ProdutosAtivos;
                LeituraSaida leitura(conexao, pedido);
                const auto lida = teste::executar(leitura.listagem(), filial);
                EXPECT_EQ(teste::diferencaListagem(listagem, lida).toStdString(), "");
                linhasVistas += int(listagem.linhas.size());

                // The outputs count the rows they read instead of running the count and total
                // statements: what they derive must be what those statements return.
                ContagemOcorrencias derivada;
                for (const QStringList &linha : lida.linhas) derivada.contar(linha[0]);
                std::vector<QStringList> contagens;
                for (const auto &contagem : derivada.contagens())
                    contagens.push_back({contagem.descricao, QString::number(contagem.quantidade)});
                EXPECT_EQ(contagens, teste::executar(*literal.contagens, filial).linhas);
                const auto total = teste::executar(*literal.total, filial);
                ASSERT_EQ(total.linhas.size(), 1u);
                EXPECT_EQ(derivada.total() ? QString::number(*derivada.total()) : teste::nulo, total.linhas[0][0]);
            }
        }
        // A catalogue where nothing is listed would prove nothing.
        EXPECT_GT(linhasVistas, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CatalogosSorteados, Equivalencia,
    ::testing::Values(
        Configuracao{"um_estado_uma_aliquota", 1, 6, 70, false},
        Configuracao{"estados_com_varias_aliquotas", 101, 2, 70, true},
        Configuracao{"colunas_de_outros_tipos", 201, 3, 70, true, Esquema::Variado},
        Configuracao{"numeros_exatos_mistos", 401, 2, 70, false, Esquema::NumerosMistos},
        Configuracao{"codigo_com_indice_unico", 501, 1, 70, false, Esquema::CodigoComIndiceUnico},
        // The statement's own road: what an output reads is the statement, the proof that the
        // road was taken and that it reads whole.
        Configuracao{"codigo_repetido", 601, 1, 70, false, Esquema::CodigoRepetido, false},
        Configuracao{"codigo_sem_chave", 701, 2, 70, false, Esquema::CodigoSemChave, false},
        Configuracao{"numeros_aproximados", 801, 1, 70, false, Esquema::NumerosAproximados, false},
        Configuracao{"texto_none_com_padrao_ptbr", 901, 1, 70, false, Esquema::TextoNoneComPadraoPtbr, false},
        Configuracao{"criado_com_padrao_ptbr", 1001, 1, 70, false, Esquema::CriadoComPadraoPtbr, false}),
    [](const auto &info) { return std::string(info.param.nome); });

// Where the engine could itself tell the roads apart: a catalogue whose only products are of a
// tax profile, or inactive, or absent, lists nothing, counts nothing and totals null.
TEST(Equivalencia, CatalogoSemLinhas) {
    fixtures::BancoTemporario banco;
    banco.inserirReferencias();
    auto perfil = fixtures::BancoTemporario::produtoSemInconsistencia(1);
    perfil["codclasfis"] = N;  // would break rule 13 if it were checked
    auto inativo = fixtures::BancoTemporario::produtoSemInconsistencia(2);
    inativo["codclasfis"] = N;
    inativo["ativo"] = "N";
    banco.inserir("produto", {perfil, inativo});
    banco.inserir("perfilimposto_itens", {"codperfil", "codprod"}, {{"1", "1"}});
    firebird::Conexao conexao;
    conexao.abrir(banco.parametrosLeitura());
    const auto v = Variante::ProdutosAtivos;
    EXPECT_TRUE(teste::executar(conexao, sqlListagem(v), "1").linhas.empty());
    EXPECT_TRUE(teste::executar(conexao, sqlContaOcorrencias(v), "1").linhas.empty());
    const auto total = teste::executar(conexao, sqlTotal(v), "1");
    ASSERT_EQ(total.linhas.size(), 1u);
    EXPECT_EQ(total.colunas, QStringList{"QTD"});
    EXPECT_EQ(total.linhas[0][0], teste::nulo);
    PedidoVerificacao pedido;
    pedido.filial = "1";
    pedido.ativos = true;
    LeituraSaida leitura(conexao, pedido);
    EXPECT_TRUE(leitura.listagem().fim());
}

}  // namespace
