#pragma once
// The statement catalogue: the eight fixed read-only statements of the checks, by name.
//
// The six rule statements are the literal ones (fifteen blocks joined by "UNION ALL", each with
// its own "not in" sub-queries), derived from regras(); no faster statement of our own stands in
// for them. An output's listing is usually not a statement at all: the program reads the joined
// rows and decides the rules itself (listagem_programa.h) where it can prove from the database's
// catalogue that it decides exactly as this statement does, and runs this statement elsewhere.
#include <QString>
#include <QStringList>

namespace verificacoes {

enum class Variante { TodosProdutos, ProdutosAtivos };

// The parameter names, exactly as the statements spell them.
inline const QString parametroFilial = QStringLiteral("pCODEMPRESA");
inline const QString parametroFilialSelecionada = QStringLiteral("pcodempresa");

// "qryFilial", "qryFilialSelecionada", "qryListagem", "qryListagemProdAtivos",
// "qryContaOcorrencias", "qryContaOcorrenciasProdAtivos", "qryQTD", "qryQTDAtivos".
const QStringList &nomesConsultas();

// The statement under that name. Throws Erro for an unknown name.
QString sqlConsulta(const QString &nome);

QString sqlListagem(Variante variante);
QString sqlContaOcorrencias(Variante variante);
QString sqlTotal(Variante variante);

// The names of the three statements an output uses for the chosen variant.
QString nomeListagem(Variante variante);
QString nomeContaOcorrencias(Variante variante);
QString nomeTotal(Variante variante);

// The listing as the program makes it where the database's columns allow (listagem_programa.h):
// the joined rows of the variant under the tax-profile exclusion, each with the columns any rule
// tests or shows, in the order of colunasLidas(); and the rates of the branch's state, the set
// rule 9 compares with.
const QStringList &colunasLidas();  // "produto.codprod", "produto.descricao", ...
QString sqlLinhasJuntadas(Variante variante);
QString sqlAliquotasDaFilial();

// Where the rule statement runs, what the NCM rules look at: the joined rows of the variant under
// the statement's own tax-profile exclusion whose NCM rule 13 leaves alone, with the columns rule
// 13 shows (PRODUTO, GRUPO, SUBGRUPO, CSOSN, CODNCM), in the statement's product order.
QString sqlLinhasComNcm(Variante variante);

// One plain pass over the four joins with the tax-profile exclusion: the least work any rule
// statement must do. Used by the benchmark as its yardstick.
QString sqlPisoContagem(Variante variante);

}  // namespace verificacoes
