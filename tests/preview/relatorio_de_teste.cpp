/*
 * Builds the report fixture on a temporary database: reference rows and `produtos` products, a
 * read connection, both queries opened for branch 1 and handed as cursors to the report's two data
 * sets, and the FILIAL variable. The shared QApplication is made first, and preparar runs the
 * engine's preparation on that state each time it is called.
 */
#include "relatorio_de_teste.h"

#include "checks/catalogo.h"
#include "engine/report_prepare.h"

QApplication &aplicacaoDeTeste()
{
    // argc and argv are static because QApplication keeps using them for its whole life.
    static int argc = 1;
    static char nome[] = "preview-test";
    static char *argv[] = {nome, nullptr};
    // Never destroyed: tearing it down among the exit handlers crashes the process.
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

// The cursors take the queries in the initializer list, which relies on listagem and contagem
// being declared, and so built, before them.
RelatorioDeTeste::RelatorioDeTeste(int produtos)
    : listagem(verificacoes::sqlConsulta(QStringLiteral("qryListagem"))),
      contagem(verificacoes::sqlConsulta(QStringLiteral("qryContaOcorrencias"))),
      cursorListagem(listagem), cursorContagem(contagem)
{
    aplicacaoDeTeste();
    banco.inserirReferencias();
    std::vector<fixtures::Linha> linhas;
    for (int i = 1; i <= produtos; ++i) {
        fixtures::Linha l = fixtures::BancoTemporario::produtoSemInconsistencia(i);
        l[QStringLiteral("baseicmsreg01")] = QStringLiteral("150");
        linhas.push_back(l);
    }
    banco.inserir(QStringLiteral("produto"), linhas);
    conexao.abrir(banco.parametrosLeitura());
    for (firebird::Consulta *q : {&listagem, &contagem}) {
        q->setConexao(&conexao);
        q->setParametro(verificacoes::parametroFilial, QStringLiteral("1"));
        q->abrir();
    }
    r.frxDBListagem.SetDataSet(&cursorListagem);
    r.frxDBContaOcorrencias.SetDataSet(&cursorContagem);
    r.frxListagem.Variables.Set(QStringLiteral("FILIAL"), NomeFilialComoExpressao(QStringLiteral("MATRIZ SÃO PAULO")));
    r.frxListagem.EngineOptions.NewSilentMode = simReThrow;
}

bool RelatorioDeTeste::preparar()
{
    return frxPrepareReport(&r.frxListagem, true);
}
