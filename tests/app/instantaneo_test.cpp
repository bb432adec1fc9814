// What one output reads describes one moment. The ERP keeps writing while the catalogue is read
// (here: a second connection commits between the first and last fetch of its rows, through the
// reading's fetch hook); the workbook's summary and the report's count table still count
// exactly the rows shown above them. And a listing without rows has no count rows and no total in both.
#include "app/dados_relatorio.h"
#include "checks/saida.h"
#include "engine/pages.h"
#include "engine/report_prepare.h"
#include "engine/views.h"
#include "export/fonte_listagem.h"
#include "export/planilha_inconsistencias.h"
#include "tests/export/leitura_planilha.h"
#include "tests/app/textos_paginas.h"
#include "tests/fixtures/BancoTemporario.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString RegraBase = QStringLiteral("BASE MAIOR QUE 100%");
const QString RegraAliquota = QStringLiteral("ALIQUOTA INCORRETA DE ACORDO COM A UF");

QGuiApplication &aplicacao() {
    static int argc = 1;
    static char nome[] = "quelvora";
    static char *argv[] = {nome, nullptr};
    // Never destroyed: ended during exit, after the font service's own static data, it would
    // crash the process.
    static auto *app = new QGuiApplication(argc, argv);
    return *app;
}

// Products 1..60 break the base rule for branch 1 (SP, rate 18).
class Instantaneo : public testing::Test {
protected:
    void SetUp() override {
        aplicacao();
        banco.inserirReferencias();
        std::vector<fixtures::Linha> produtos;
        for (int i = 1; i <= 60; ++i) {
            fixtures::Linha p = fixtures::BancoTemporario::produtoSemInconsistencia(i);
            p[QStringLiteral("baseicmsreg00")] = QStringLiteral("150");
            produtos.push_back(p);
        }
        banco.inserir(QStringLiteral("produto"), produtos);
        conexao.abrir(banco.parametrosLeitura());
    }

    // After the listing's second fetch the ERP mends 20 of the 60 products and registers 30 new
    // ones with a rate that is wrong in SP, each change committed at once.
    verificacoes::PedidoVerificacao escrevendoDuranteALeitura() {
        verificacoes::PedidoVerificacao pedido;
        pedido.filial = QStringLiteral("1");
        pedido.aposBuscar = [this](int linhas) {
            if (linhas != 2 || escritas > 0)
                return;
            ++escritas;
            banco.executar(QStringLiteral("update produto set baseicmsreg00 = 100 where codprod <= 20"));
            std::vector<fixtures::Linha> novos;
            for (int i = 101; i <= 130; ++i) {
                fixtures::Linha p = fixtures::BancoTemporario::produtoSemInconsistencia(i);
                p[QStringLiteral("aliqicmsreg00")] = QStringLiteral("12");
                novos.push_back(p);
            }
            banco.inserir(QStringLiteral("produto"), novos);
        };
        return pedido;
    }

    // What the catalogue's total statement says now, in a transaction of its own.
    QString totalAgora() {
        firebird::Consulta total(verificacoes::sqlConsulta(QStringLiteral("qryQTD")));
        total.setConexao(&conexao);
        total.setParametro(verificacoes::parametroFilial, QStringLiteral("1"));
        total.abrir();
        return total.texto(QStringLiteral("QTD"));
    }

    fixtures::BancoTemporario banco;
    firebird::Conexao conexao;
    int escritas = 0;
};

verificacoes::PedidoVerificacao filial1() {
    verificacoes::PedidoVerificacao pedido;
    pedido.filial = QStringLiteral("1");
    return pedido;
}

TEST_F(Instantaneo, PlanilhaContaAsLinhasQueMostra) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("p.xlsx"));
    {
        verificacoes::LeituraSaida leitura(conexao, escrevendoDuranteALeitura());
        FonteListagem fonte(leitura.listagem());
        EXPECT_EQ(fonte.totalOcorrencias(), 60);  // the gauge's maximum
        ASSERT_EQ(GravarPlanilhaInconsistencias(fonte, arquivo), ResultadoPlanilha::Gravada);
    }
    ASSERT_EQ(escritas, 1);
    // The database changed under the read: a count taken now is another one.
    EXPECT_EQ(totalAgora(), QStringLiteral("70"));

    const PlanilhaLida lida = LerPlanilha(arquivo);
    ASSERT_EQ(lida.erro, QString());
    // Header, 60 rows of the moment the output began, an empty row, the summary's title, one
    // count row with those 60.
    EXPECT_EQ(lida.valor(QStringLiteral("A2")), RegraBase);
    EXPECT_EQ(lida.valor(QStringLiteral("B2")), QStringLiteral("1 - PRODUTO 1"));
    EXPECT_EQ(lida.mescladas().contains(QStringLiteral("A2:A61")), true) << lida.mescladas().join(' ').toStdString();
    EXPECT_EQ(lida.valor(QStringLiteral("A64")), RegraBase);
    EXPECT_EQ(lida.numero(QStringLiteral("B64")), 60);
    EXPECT_EQ(lida.ultimaLinha(), 64);
}

TEST_F(Instantaneo, RelatorioContaAsLinhasQueMostra) {
    verificacoes::LeituraSaida leitura(conexao, escrevendoDuranteALeitura());
    DadosRelatorio dados(leitura);
    TRelatorioListagem relatorio;
    dados.ligar(relatorio);
    relatorio.frxListagem.EngineOptions.NewSilentMode = simReThrow;
    // Prepared twice, as the preview does; the second run comes after the writes.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        ASSERT_TRUE(frxPrepareReport(&relatorio.frxListagem, true));
        ASSERT_EQ(escritas, 1);
        const QStringList t = textos(relatorio.Paginas);
        EXPECT_EQ(t.filter(QStringLiteral("frxDBListagemPRODUTO ")).size(), 60);
        EXPECT_TRUE(t.filter(RegraAliquota).isEmpty());
        EXPECT_EQ(t.filter(QStringLiteral("frxDBContaOcorrenciasDESC_ERRO ")),
                  QStringList{QStringLiteral("frxDBContaOcorrenciasDESC_ERRO ") + RegraBase});
        EXPECT_EQ(t.filter(QStringLiteral("frxDBContaOcorrenciasQUANTIDADE ")),
                  QStringList{QStringLiteral("frxDBContaOcorrenciasQUANTIDADE 60")});
    }
    EXPECT_EQ(totalAgora(), QStringLiteral("70"));
}

// The report's cursor reads its query again when asked to (a dataset closed and opened between
// two runs): in the output's snapshot the second read gives the rows of the first.
TEST_F(Instantaneo, LerDeNovoDaAsMesmasLinhas) {
    verificacoes::LeituraSaida leitura(conexao, escrevendoDuranteALeitura());
    firebird::CursorConsulta cursor(leitura.listagem());
    EXPECT_EQ(cursor.RecordCount(), 60);
    ASSERT_EQ(escritas, 1);
    cursor.Close();
    cursor.Open();
    EXPECT_EQ(cursor.RecordCount(), 60);
    EXPECT_EQ(totalAgora(), QStringLiteral("70"));
}

TEST_F(Instantaneo, ListagemVaziaSemContagensNemTotal) {
    banco.executar(QStringLiteral("update produto set baseicmsreg00 = 100"));
    {
        verificacoes::LeituraSaida leitura(conexao, filial1());
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("p.xlsx"));
        FonteListagem fonte(leitura.listagem());
        EXPECT_TRUE(fonte.contagem().contagens().empty());
        EXPECT_FALSE(fonte.contagem().total().has_value());
        EXPECT_EQ(fonte.totalOcorrencias(), 0);
        ASSERT_EQ(GravarPlanilhaInconsistencias(fonte, arquivo), ResultadoPlanilha::Gravada);
        const PlanilhaLida lida = LerPlanilha(arquivo);
        ASSERT_EQ(lida.erro, QString());
        // The header, an empty row and the summary's title with nothing under it.
        EXPECT_EQ(lida.valor(QStringLiteral("A1")), QStringLiteral("INCONSISTÊNCIA"));
        EXPECT_EQ(lida.valor(QStringLiteral("A3")), QStringLiteral("QUANTIDADE DE OCORRÊNCIAS ENCONTRADAS:"));
        EXPECT_EQ(lida.ultimaLinha(), 3);
    }
    verificacoes::LeituraSaida leitura(conexao, filial1());
    DadosRelatorio dados(leitura);
    EXPECT_TRUE(dados.contagem().contagens().empty());
    EXPECT_FALSE(dados.contagem().total().has_value());
    TRelatorioListagem relatorio;
    dados.ligar(relatorio);
    relatorio.frxListagem.EngineOptions.NewSilentMode = simReThrow;
    ASSERT_TRUE(frxPrepareReport(&relatorio.frxListagem, true));
    const QStringList t = textos(relatorio.Paginas);
    EXPECT_TRUE(t.filter(QStringLiteral("frxDBListagem")).isEmpty()) << t.join('\n').toStdString();
    EXPECT_TRUE(t.filter(QStringLiteral("frxDBContaOcorrencias")).isEmpty()) << t.join('\n').toStdString();
    EXPECT_EQ(totalAgora(), QString());  // the statement's null total, read as the empty text
}

}  // namespace
