// Which road an output's listing takes, read from the database's own catalogue, and the small
// catalogues on which deciding in the program would have listed other rows than the statement.
#include "checks/catalogo.h"
#include "checks/listagem_programa.h"
#include "checks/regras.h"
#include "checks/saida.h"
#include "tests/checks/apoio.h"
#include "tests/fixtures/BancoTemporario.h"

#include <gtest/gtest.h>

#include <map>

using namespace verificacoes;
using teste::Esquema;

namespace {

const QString N;  // SQL NULL

TEST(Caminho, CadaEsquemaTomaOSeu) {
    struct {
        const char *nome;
        Esquema esquema;
        QStringList ddl;  // after the schema's own changes
        const char *conjunto;
        const char *motivo;  // empty: the program decides
    } const casos[] = {
        {"padrao", Esquema::Padrao, {}, "WIN1252", ""},
        {"tipos exatos variados e CHAR", Esquema::Variado, {}, "WIN1252", ""},
        {"bases exatas mistas", Esquema::NumerosMistos, {}, "WIN1252", ""},
        {"codigo com indice unico", Esquema::CodigoComIndiceUnico, {}, "WIN1252", ""},
        {"codigo com restricao unica", Esquema::CodigoRepetido,
         {"alter table produto add constraint uq_produto_codprod unique (codprod)"}, "WIN1252", ""},
        {"codigo nao nulo pelo dominio", Esquema::CodigoSemChave,
         {"create domain d_codigo as integer not null", "alter table produto alter codprod type d_codigo",
          "create unique index ux_produto_codprod on produto (codprod)"},
         "WIN1252", ""},
        {"codigo repetido", Esquema::CodigoRepetido, {}, "WIN1252",
         "produto.codprod não tem chave nem índice único próprio"},
        {"indice unico composto", Esquema::CodigoRepetido,
         {"create unique index ux_produto_cod_desc on produto (codprod, codgrupo)"}, "WIN1252",
         "produto.codprod não tem chave nem índice único próprio"},
        {"indice unico inativo", Esquema::CodigoComIndiceUnico, {"alter index ux_produto_codprod inactive"}, "WIN1252",
         "produto.codprod não tem chave nem índice único próprio"},
        {"codigo que aceita nulo", Esquema::CodigoSemChave, {}, "WIN1252", "produto.codprod aceita nulo"},
        {"unico mas aceita nulo", Esquema::CodigoSemChave,
         {"create unique index ux_produto_codprod on produto (codprod)"}, "WIN1252", "produto.codprod aceita nulo"},
        {"bases aproximadas", Esquema::NumerosAproximados, {}, "WIN1252", "produto.baseicmsreg00 não é um número exato"},
        {"aliquota do estado aproximada", Esquema::Padrao,
         {"alter table estados drop aliqicm", "alter table estados add aliqicm double precision"}, "WIN1252",
         "estados.aliqicm não é um número exato"},
        {"coluna WIN_PTBR", Esquema::ColunaPtbr, {}, "WIN1252", "produto.codtribut01 compara pela colação WIN_PTBR"},
        {"coluna UTF8", Esquema::ColunaUtf8, {}, "WIN1252", "produto.codtribut02 é do conjunto de caracteres UTF8"},
        {"coluna ISO8859_1", Esquema::Padrao,
         {"alter table produto drop substrib", "alter table produto add substrib char(1) character set iso8859_1"},
         "WIN1252", "produto.substrib é do conjunto de caracteres ISO8859_1"},
        {"colunas NONE com padrao WIN_PTBR", Esquema::TextoNoneComPadraoPtbr, {}, "WIN1252",
         "a colação padrão de WIN1252 é WIN_PTBR"},
        {"criado com padrao WIN_PTBR", Esquema::CriadoComPadraoPtbr, {}, "WIN1252",
         "a colação padrão de WIN1252 é WIN_PTBR"},
        {"conexao em UTF8", Esquema::Padrao, {}, "UTF8", "a conexão usa o conjunto de caracteres UTF8"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        fixtures::BancoTemporario banco;
        teste::aplicar(banco, c.esquema);
        for (const QString &ddl : c.ddl) banco.executar(ddl);
        auto parametros = banco.parametrosLeitura();
        parametros.conjuntoCaracteres = c.conjunto;
        firebird::Conexao conexao;
        conexao.abrir(parametros);
        const Caminho caminho = caminhoDaListagem(conexao);
        EXPECT_EQ(caminho.motivo.toStdString(), c.motivo);
        EXPECT_EQ(caminho.peloPrograma, caminho.motivo.isEmpty());
    }
}

// One small catalogue on a real database: the literal listing, and what an output reads.
struct Catalogo {
    explicit Catalogo(Esquema esquema) {
        teste::aplicar(banco, esquema);
        banco.inserirReferencias();
    }
    void abrir() { conexao.abrir(banco.parametrosLeitura()); }
    teste::Resultado literal(const QString &filial = "1") {
        return teste::executar(conexao, sqlListagem(Variante::TodosProdutos), filial);
    }
    teste::Resultado lida(const QString &filial = "1") {
        PedidoVerificacao pedido;
        pedido.filial = filial;
        LeituraSaida leitura(conexao, pedido);
        return teste::executar(leitura.listagem(), filial);
    }
    // The rows of one rule, as {PRODUTO, column}.
    static std::vector<QStringList> daRegra(const teste::Resultado &r, int regra, const QString &coluna) {
        std::vector<QStringList> linhas;
        for (const QStringList &l : r.linhas)
            if (l[0] == regras()[size_t(regra - 1)].descricao) linhas.push_back({l[1], l[r.colunas.indexOf(coluna)]});
        return linhas;
    }
    fixtures::BancoTemporario banco;
    firebird::Conexao conexao;
};

fixtures::Linha produto(const QString &codigo, const std::map<QString, QString> &campos = {}) {
    auto p = fixtures::BancoTemporario::produtoSemInconsistencia(1);
    p["codprod"] = codigo;
    for (const auto &[coluna, valor] : campos) p[coluna] = valor;
    return p;
}

// A product code without a key: the statement's "not in" and its base sub-query correlated by
// the code see every row of a code at once, and a null code among them.
TEST(Caminho, CodigoSemChaveListaComoAInstrucao) {
    Catalogo c(Esquema::CodigoSemChave);
    c.banco.inserir("produto", {
        produto(N, {{"codclasfis", N}, {"descricao", "SEM CODIGO"}}),       // no NCM, null code
        produto(N, {{"aliqicmsreg00", "18"}, {"descricao", "NULO 18"}}),    // rate of SP, null code
        produto("3", {{"aliqicmsreg00", "7"}}),                             // off SP's rate
        produto("5", {{"baseicmsreg01", "120"}}),
        produto("5", {{"baseicmsreg02", "150"}}),
        produto("6", {{"aliqicmsreg00", "18"}}),
        produto("6", {{"aliqicmsreg00", "7"}}),
        produto("1", {{"descricao", "A"}, {"codclasfis", N}}),
        produto("1", {{"descricao", "A\tB"}, {"codclasfis", N}}),
        produto("1", {{"descricao", QString("A") + QChar(1)}, {"codclasfis", N}}),
        produto("1", {{"descricao", "A  B"}, {"codclasfis", N}}),
        produto("9", {}),
    });
    c.banco.inserir("perfilimposto_itens", {"codperfil", "codprod"}, {{"1", "9"}});
    c.abrir();
    EXPECT_FALSE(caminhoDaListagem(c.conexao).peloPrograma);
    const auto literal = c.literal();
    EXPECT_EQ(teste::diferencaExata(literal, c.lida()).toStdString(), "");

    // What deciding row by row would have got wrong, as the statement has it.
    using L = std::vector<QStringList>;
    EXPECT_EQ(Catalogo::daRegra(literal, 13, "CODNCM"),
              (L{{"1 - A", teste::nulo}, {QString("1 - A") + QChar(1), teste::nulo}, {"1 - A\tB", teste::nulo},
                 {"1 - A  B", teste::nulo}}));
    EXPECT_EQ(Catalogo::daRegra(literal, 2, "BASEICMS"), (L{{"5 - PRODUTO 1", "150.000"}, {"5 - PRODUTO 1", "150.000"}}));
    // A null among the codes of SP's rate empties rule 9 whole, code 3 included.
    EXPECT_EQ(Catalogo::daRegra(literal, 9, "ALIQICMS"), L{});
}

// The same two codes of one product without a null code: rule 9 names the code, not the row.
TEST(Caminho, CodigoRepetidoNaRegra9) {
    Catalogo c(Esquema::CodigoRepetido);
    c.banco.inserir("produto", {produto("6", {{"aliqicmsreg00", "18"}}), produto("6", {{"aliqicmsreg00", "7"}}),
                                produto("7", {{"aliqicmsreg00", "7"}})});
    c.abrir();
    EXPECT_FALSE(caminhoDaListagem(c.conexao).peloPrograma);
    const auto literal = c.literal();
    EXPECT_EQ(teste::diferencaExata(literal, c.lida()).toStdString(), "");
    EXPECT_EQ(Catalogo::daRegra(literal, 9, "ALIQICMS"), (std::vector<QStringList>{{"7 - PRODUTO 1", "7.000"}}));
}

// Flags "s" in NONE columns: under a case-blind default collation of the connection's character
// set they equal 'S', and the statement lists the product where a byte comparison would not.
TEST(Caminho, ColacaoPadraoQueIgualaMaiusculas) {
    for (Esquema esquema : {Esquema::TextoNoneComPadraoPtbr, Esquema::CriadoComPadraoPtbr}) {
        Catalogo c(esquema);
        c.banco.inserir("produto", {produto("1", {{"substrib", "s"}, {"substribsaida", "s"}})});
        c.abrir();
        EXPECT_FALSE(caminhoDaListagem(c.conexao).peloPrograma);
        const auto literal = c.literal();
        EXPECT_EQ(teste::diferencaExata(literal, c.lida()).toStdString(), "");
        QStringList listadas;
        for (const QStringList &l : literal.linhas) listadas << l[0];
        EXPECT_EQ(listadas, (QStringList{regras()[5].descricao, regras()[11].descricao, regras()[9].descricao}));
    }
}

// Exact bases of different kinds: the program's road, equal to the statement to the last digit,
// halves rounded away from zero, a base no DECIMAL(9,3) could hold in the INTEGER slot.
TEST(Caminho, BasesExatasMistasComoAInstrucao) {
    Catalogo c(Esquema::NumerosMistos);
    c.banco.inserir("produto", {
        produto("1", {{"baseicmsreg00", "99.999"}, {"baseicmsreg01", "99.9995"}, {"baseicmsreg02", "12.3455"}}),
        produto("2", {{"baseicmsreg03", "3000000"}}),
        produto("3", {{"codtribut01", "020"}, {"baseicmsreg00", "100.000"}, {"baseicmsreg03", "100"}}),
        produto("4", {{"baseicmsreg01", "-0.0005"}, {"baseicmsreg02", "12.3455"}}),
    });
    c.abrir();
    ASSERT_TRUE(caminhoDaListagem(c.conexao).peloPrograma);
    const auto literal = c.literal();
    EXPECT_EQ(teste::diferencaExata(literal, c.lida()).toStdString(), "");
    using L = std::vector<QStringList>;
    EXPECT_EQ(Catalogo::daRegra(literal, 3, "BASEICMS"), (L{{"1 - PRODUTO 1", "100.000"}, {"4 - PRODUTO 1", "12.346"}}));
    EXPECT_EQ(Catalogo::daRegra(literal, 2, "BASEICMS"), (L{{"2 - PRODUTO 1", "3000000.000"}}));
}

// Where the statement cannot turn a base into the listing's text, it fails; the program's road
// shows the number.
TEST(Caminho, ProgramaMostraOQueAInstrucaoNaoConverte) {
    struct {
        const char *tipo;
        std::map<QString, QString> campos;
        int regra;
        const char *base;
    } const casos[] = {
        {"smallint", {{"codtribut00", "020"}}, 14, "100.000"},
        {"integer", {{"baseicmsreg01", "100000000"}}, 2, "100000000.000"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tipo);
        fixtures::BancoTemporario banco;
        for (int s = 0; s < 4; ++s)
            for (const QString &ddl : {QString("alter table produto drop baseicmsreg0%1"),
                                       QString("alter table produto add baseicmsreg0%1 ") + caso.tipo})
                banco.executar(ddl.arg(s));
        banco.inserirReferencias();
        banco.inserir("produto", {produto("1", caso.campos)});
        firebird::Conexao conexao;
        conexao.abrir(banco.parametrosLeitura());
        ASSERT_TRUE(caminhoDaListagem(conexao).peloPrograma);
        EXPECT_THROW(teste::executar(conexao, sqlListagem(Variante::TodosProdutos), "1"), Erro);
        PedidoVerificacao pedido;
        pedido.filial = "1";
        LeituraSaida leitura(conexao, pedido);
        const auto lida = teste::executar(leitura.listagem(), "1");
        EXPECT_EQ(Catalogo::daRegra(lida, caso.regra, "BASEICMS"), (std::vector<QStringList>{{"1 - PRODUTO 1", caso.base}}));
    }
}

}  // namespace
