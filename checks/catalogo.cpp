/*
 * Builds the text of every statement the checks run from the rule table regras() and the column
 * names colunasListagem(). Each rule becomes one block: a select of sixteen expressions chosen by
 * the rule's display fields, the same four joins, and a where that puts the tax-profile exclusion
 * in front of each of the rule's alternatives. The listing, count and total statements join these
 * blocks with UNION ALL. sqlConsulta maps the eight catalogue names to those builders, and the
 * other functions give the program's own reads: joined rows, NCM rows, the branch's rates and a
 * plain count.
 */
#include "checks/catalogo.h"

#include "checks/regras.h"
#include "platform/erro/Erro.h"

namespace verificacoes {
namespace {

// Left joins keep a product that has no group, subgroup, CSOSN row or fiscal class, with that
// table's columns null; the subgroup must match both its own code and the product's group.
const QString juncoes = QStringLiteral(
    "from produto "
    "left join gruprod on gruprod.codgrupo = produto.codgrupo "
    "left join subgrup on subgrup.codsubgrupo = produto.codsubgrupo and subgrup.codgrupo = produto.codgrupo "
    "left join csosn_prod on produto.codprod = csosn_prod.codprod "
    "left join clasfisc on produto.codclasfis = clasfisc.codclasfis");

// Drops every product that has any row in perfilimposto_itens; the sub-query's where repeats its
// join condition.
const QString exclusao = QStringLiteral(
    "produto.codprod not in (select produto.codprod from produto inner join perfilimposto_itens on "
    "produto.codprod = perfilimposto_itens.codprod where produto.codprod = perfilimposto_itens.codprod)");

const QString condicaoAtivos = QStringLiteral("produto.ativo = 'S'");
const QString produtoTexto = QStringLiteral("produto.codprod||' - '||produto.descricao");
const QString vazio = QStringLiteral("''");

// Doubles each single quote so the description becomes one SQL text literal: D'X gives 'D''X'.
QString literal(const QString &texto) {
    QString t = texto;
    t.replace('\'', QStringLiteral("''"));
    return '\'' + t + '\'';
}

// The comparison each slot's base must pass for the three "largest base" choices.
QString comparacaoBase(BaseMostrada base) {
    switch (base) {
    case BaseMostrada::MaiorAcima100: return QStringLiteral(" > 100");
    case BaseMostrada::MaiorAbaixo100: return QStringLiteral(" < 100");
    case BaseMostrada::MaiorIgual100: return QStringLiteral(" = 100");
    default: return {};
    }
}

// A scalar sub-query over slots 00 to 03: each slot gives its base when it passes the comparison,
// and "first 1 ... order by base desc" keeps the largest. With bases 120, 80, 150 and 100 under
// MaiorAcima100, 120 and 150 pass and 150 is shown. If no slot passes, the sub-query has no row
// and the value is null.
QString maiorBase(BaseMostrada base) {
    QStringList partes;
    for (const char *slot : {"00", "01", "02", "03"}) {
        const QString coluna = QStringLiteral("prod.baseicmsreg") + QLatin1String(slot);
        partes << QStringLiteral("select ") + coluna +
                      QStringLiteral(" base from produto prod where prod.codprod = produto.codprod and ") +
                      coluna + comparacaoBase(base);
    }
    return QStringLiteral("round((select first 1 base from (") + partes.join(QStringLiteral(" union all ")) +
           QStringLiteral(") order by base desc),3)");
}

QString baseDoBloco(BaseMostrada base) {
    switch (base) {
    case BaseMostrada::Nenhuma: return vazio;
    case BaseMostrada::Slot00: return QStringLiteral("round(produto.baseicmsreg00,3)");
    default: return maiorBase(base);
    }
}

// SoNao and SoSim have no else, so any other value, null included, shows null; Texto shows both
// words and null for anything else.
QString textoFlag(FlagMostrada flag, const QString &coluna) {
    switch (flag) {
    case FlagMostrada::Nenhuma: return vazio;
    case FlagMostrada::SoNao: return QStringLiteral("case when ") + coluna + QStringLiteral(" = 'N' then 'Não' end");
    case FlagMostrada::SoSim: return QStringLiteral("case when ") + coluna + QStringLiteral(" = 'S' then 'Sim' end");
    case FlagMostrada::Texto:
        return QStringLiteral("case when ") + coluna + QStringLiteral(" = 'N' then 'Não' else case when ") + coluna +
               QStringLiteral(" = 'S' then 'Sim' else null end end");
    }
    return vazio;
}

// The sixteen select-list expressions of a rule, in column order, as the literal block has them.
QStringList expressoesDoBloco(const Regra &r) {
    // Blocks that do not show a column put '' there, so every block keeps sixteen columns for
    // UNION ALL. Positions: 0 description, 1 product, 2 group, 3 subgroup, 4 to 7 slots, 8 CSOSN,
    // 9 base, 10 and 11 rates, 12 CEST, 13 and 14 ST flags, 15 NCM.
    QStringList e;
    e << literal(r.descricao) << produtoTexto << QStringLiteral("gruprod.descricao")
      << QStringLiteral("subgrup.descricao");
    for (const char *slot : {"00", "01", "02", "03"})
        e << (r.mostraSlots ? QStringLiteral("produto.codtribut") + QLatin1String(slot) : vazio);
    e << (r.mostraCsosn ? QStringLiteral("csosn_prod.codcsosn") : vazio);
    e << baseDoBloco(r.base);
    e << (r.mostraAliquotas ? QStringLiteral("round(produto.aliqicmsreg00,3)") : vazio);
    e << (r.mostraAliquotas ? QStringLiteral("round(produto.aliqicmspdv,3)") : vazio);
    e << (r.mostraCest ? QStringLiteral("produto.codcest") : vazio);
    e << textoFlag(r.stEntrada, QStringLiteral("produto.substrib"));
    e << textoFlag(r.stSaida, QStringLiteral("produto.substribsaida"));
    e << QStringLiteral("clasfisc.codigoncm");
    return e;
}

// Each alternative gets its own copy of the exclusion: "(exclusion and a1) or (exclusion and a2)".
// The active filter is anded outside the parenthesised or-group, so it applies to every
// alternative and not only to the last.
QString ondeDoBloco(const Regra &r, Variante variante) {
    QStringList alternativas;
    for (const QString &a : r.alternativas)
        alternativas << '(' + exclusao + QStringLiteral(" and ") + a + ')';
    QString onde = alternativas.join(QStringLiteral(" or "));
    if (variante == Variante::ProdutosAtivos)
        onde = '(' + onde + QStringLiteral(") and ") + condicaoAtivos;
    return QStringLiteral(" where ") + onde;
}

// "order by 1,2" sorts by the rule's description and then by the product text, so each rule's rows
// are contiguous.
QString listagem(Variante variante) {
    const QStringList &nomes = colunasListagem();
    QStringList blocos;
    for (const Regra &r : regras()) {
        QStringList lista = expressoesDoBloco(r);
        if (r.numero == 1)  // the first block names the columns of the union
            for (int i = 0; i < lista.size(); ++i) lista[i] += QStringLiteral(" AS ") + nomes[i];
        blocos << QStringLiteral("select ") + lista.join(QStringLiteral(", ")) + ' ' + juncoes +
                      ondeDoBloco(r, variante);
    }
    return blocos.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" order by 1,2");
}

// An aggregate without group by gives one row even when it counts zero; the having clause drops
// that row, so only rules with findings are listed.
QString contagens(Variante variante) {
    QStringList blocos;
    for (const Regra &r : regras())
        blocos << QStringLiteral("select ") + literal(r.descricao) +
                      QStringLiteral(" AS DESC_ERRO, count(*) QUANTIDADE ") + juncoes +
                      ondeDoBloco(r, variante) + QStringLiteral(" having count(*) > '0'");
    return blocos.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" order by 1,2");
}

// A product that meets several rules is counted once per rule. If no rule has rows, every block is
// empty and the sum is null.
QString total(Variante variante) {
    QStringList blocos;
    for (const Regra &r : regras())
        blocos << QStringLiteral("select count(*) QUANTIDADE ") + juncoes + ondeDoBloco(r, variante) +
                      QStringLiteral(" having count(*) > '0'");
    return QStringLiteral("select sum(QUANTIDADE) QTD from (") + blocos.join(QStringLiteral(" UNION ALL ")) + ')';
}

const QString sqlFilial = QStringLiteral("select filiais.codempresa, filiais.nomeempresa from filiais");
const QString sqlFilialSelecionada =
    QStringLiteral("select filiais.nomeempresa from filiais where filiais.codempresa = :pcodempresa");

}  // namespace

// The same eight names that sqlConsulta answers.
const QStringList &nomesConsultas() {
    static const QStringList nomes{"qryFilial", "qryFilialSelecionada", "qryListagem", "qryListagemProdAtivos",
                                   "qryContaOcorrencias", "qryContaOcorrenciasProdAtivos", "qryQTD", "qryQTDAtivos"};
    return nomes;
}

QString sqlListagem(Variante variante) { return listagem(variante); }
QString sqlContaOcorrencias(Variante variante) { return contagens(variante); }
QString sqlTotal(Variante variante) { return total(variante); }

QString nomeListagem(Variante v) {
    return v == Variante::ProdutosAtivos ? QStringLiteral("qryListagemProdAtivos") : QStringLiteral("qryListagem");
}
QString nomeContaOcorrencias(Variante v) {
    return v == Variante::ProdutosAtivos ? QStringLiteral("qryContaOcorrenciasProdAtivos")
                                         : QStringLiteral("qryContaOcorrencias");
}
QString nomeTotal(Variante v) {
    return v == Variante::ProdutosAtivos ? QStringLiteral("qryQTDAtivos") : QStringLiteral("qryQTD");
}

// The two branch statements come first, then the three names of each variant; any other name
// throws Erro.
QString sqlConsulta(const QString &nome) {
    if (nome == QLatin1String("qryFilial")) return sqlFilial;
    if (nome == QLatin1String("qryFilialSelecionada")) return sqlFilialSelecionada;
    for (Variante v : {Variante::TodosProdutos, Variante::ProdutosAtivos}) {
        if (nome == nomeListagem(v)) return sqlListagem(v);
        if (nome == nomeContaOcorrencias(v)) return sqlContaOcorrencias(v);
        if (nome == nomeTotal(v)) return sqlTotal(v);
    }
    throw Erro(QStringLiteral("Consulta desconhecida: ") + nome);
}

// Twenty columns, and their order matters: readers of the joined rows find a column by its
// position in this list.
const QStringList &colunasLidas() {
    static const QStringList c{
        "produto.codprod", "produto.descricao", "gruprod.descricao", "subgrup.descricao",
        "produto.codtribut00", "produto.codtribut01", "produto.codtribut02", "produto.codtribut03",
        "csosn_prod.codcsosn", "csosn_prod.tipopessoa", "produto.baseicmsreg00", "produto.baseicmsreg01",
        "produto.baseicmsreg02", "produto.baseicmsreg03", "produto.aliqicmsreg00", "produto.aliqicmspdv",
        "produto.codcest", "produto.substrib", "produto.substribsaida", "clasfisc.codigoncm"};
    return c;
}

// Reads each joined row once, with no rule condition at all, so that the program decides the
// rules.
QString sqlLinhasJuntadas(Variante variante) {
    // The literal exclusion's "not in" differs from this only for a null product code, which
    // the program's road has ruled out (a non-null key); "not exists" lets the engine use the
    // profile table's index instead of building the set of codes.
    const QString exclusaoPrograma = QStringLiteral(
        "not exists (select 1 from perfilimposto_itens where perfilimposto_itens.codprod = produto.codprod)");
    QString onde = QStringLiteral(" where ") + exclusaoPrograma;
    if (variante == Variante::ProdutosAtivos) onde += QStringLiteral(" and ") + condicaoAtivos;
    return QStringLiteral("select ") + colunasLidas().join(QStringLiteral(", ")) + ' ' + juncoes + onde;
}

// Uses the literal exclusion, so the rows are those the rule statement sees. "<> ''" is false for
// a null NCM, so rows with an empty or null NCM are left out. The five output columns are read by
// position.
QString sqlLinhasComNcm(Variante variante) {
    QString onde = QStringLiteral(" where ") + exclusao + QStringLiteral(" and clasfisc.codigoncm <> ''");
    if (variante == Variante::ProdutosAtivos) onde += QStringLiteral(" and ") + condicaoAtivos;
    return QStringLiteral("select ") + produtoTexto +
           QStringLiteral(" PRODUTO, gruprod.descricao GRUPO, subgrup.descricao SUBGRUPO, csosn_prod.codcsosn CSOSN, "
                          "clasfisc.codigoncm CODNCM ") +
           juncoes + onde + QStringLiteral(" order by 1");
}

// The rates of the state where branch :pCODEMPRESA is; the "in" sub-query is correlated with the
// outer row's state.
QString sqlAliquotasDaFilial() {
    return QStringLiteral(
        "select estados.aliqicm from estados where estados.estado in (select filiais.estado from filiais "
        "where filiais.estado = estados.estado and filiais.codempresa = :pCODEMPRESA)");
}

// Counts the rows that pass the joins and the exclusion, with no rule condition.
QString sqlPisoContagem(Variante variante) {
    QString onde = QStringLiteral(" where ") + exclusao;
    if (variante == Variante::ProdutosAtivos) onde += QStringLiteral(" and ") + condicaoAtivos;
    return QStringLiteral("select count(*) ") + juncoes + onde;
}

}  // namespace verificacoes
