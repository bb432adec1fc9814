/*
 * Runs a query under a branch code and turns it into a Resultado of column names and text rows,
 * with a null field stored as the `nulo` marker. Two such results can be compared either row by
 * row or as a listing, where rows tying on their first two columns may come in any order inside
 * their run. aplicar reshapes a temporary database into one of the Esquema variants by dropping
 * and re-adding columns, keys and indexes. codigoRepete and codigoAceitaNulo tell a test what the
 * chosen variant allows for produto.codprod.
 */
#include "tests/checks/apoio.h"

#include "checks/esquema.h"

#include <algorithm>

namespace teste {

// Binds a new Consulta over the SQL to the connection and hands it to the overload below.
Resultado executar(firebird::Conexao &conexao, const QString &sql, const QString &codigoFilial) {
    firebird::Consulta consulta(sql);
    consulta.setConexao(&conexao);
    return executar(consulta, codigoFilial);
}

// Opens the query through abrirComFilial with the branch code and reads the column names once. It
// then walks every row until fim, taking each field as text or as `nulo`, and closes the query
// before returning.
Resultado executar(firebird::Consulta &consulta, const QString &codigoFilial) {
    verificacoes::abrirComFilial(consulta, codigoFilial);
    Resultado r;
    for (int c = 0; c < consulta.numeroCampos(); ++c) r.colunas << consulta.nomeCampo(c);
    for (; !consulta.fim(); consulta.proximo()) {
        QStringList linha;
        for (int c = 0; c < consulta.numeroCampos(); ++c)
            linha << (consulta.nulo(c) ? nulo : consulta.texto(c));
        r.linhas.push_back(linha);
    }
    consulta.fechar();
    return r;
}

namespace {

QString descrever(const QStringList &linha) { return '[' + linha.join(QStringLiteral(" | ")) + ']'; }

// Checks shared by both comparisons, column names first, then row counts; a is reported as the
// reference and b as the program. An empty text means both match, so later code may index b with
// a's row numbers.
QString diferencaColunas(const Resultado &a, const Resultado &b) {
    if (a.colunas != b.colunas)
        return QStringLiteral("colunas ") + descrever(a.colunas) + QStringLiteral(" <> ") + descrever(b.colunas);
    if (a.linhas.size() != b.linhas.size())
        return QStringLiteral("%1 linhas na referência, %2 no programa").arg(a.linhas.size()).arg(b.linhas.size());
    return {};
}

}  // namespace

// Reports the first differing row by its zero-based index, or returns empty when every row is
// equal.
QString diferencaExata(const Resultado &a, const Resultado &b) {
    if (QString d = diferencaColunas(a, b); !d.isEmpty()) return d;
    for (size_t i = 0; i < a.linhas.size(); ++i)
        if (a.linhas[i] != b.linhas[i])
            return QStringLiteral("linha %1: ").arg(i) + descrever(a.linhas[i]) + QStringLiteral(" <> ") +
                   descrever(b.linhas[i]);
    return {};
}

// Every row must have at least two columns, since the tie reads x[0] and x[1]. For a =
// (1,x,p),(1,x,q),(2,y,r), the runs are rows 0-1 and row 2. A b of (1,x,q),(1,x,p),(2,y,r) passes
// because each run matches once sorted.
QString diferencaListagem(const Resultado &a, const Resultado &b) {
    if (QString d = diferencaColunas(a, b); !d.isEmpty()) return d;
    size_t i = 0;
    while (i < a.linhas.size()) {
        size_t fim = i + 1;
        auto empata = [&](const QStringList &x, const QStringList &y) { return x[0] == y[0] && x[1] == y[1]; };
        while (fim < a.linhas.size() && empata(a.linhas[fim], a.linhas[i])) ++fim;
        std::vector<QStringList> ga(a.linhas.begin() + i, a.linhas.begin() + fim);
        // Takes the same index range from b; the equal row counts keep this range inside b.
        std::vector<QStringList> gb(b.linhas.begin() + i, b.linhas.begin() + fim);
        for (const QStringList &l : gb)
            if (!empata(l, ga.front()))
                return QStringLiteral("linha %1: ").arg(i) + descrever(ga.front()) + QStringLiteral(" <> ") +
                       descrever(l);
        // A row of b just past the run that still ties the run's first row means the program's
        // group is larger than the reference's.
        if (fim < b.linhas.size() && empata(b.linhas[fim], ga.front()))
            return QStringLiteral("linha %1: grupo maior no programa ").arg(fim) + descrever(b.linhas[fim]);
        std::sort(ga.begin(), ga.end());
        std::sort(gb.begin(), gb.end());
        if (ga != gb)
            return QStringLiteral("grupo na linha %1: ").arg(i) + descrever(ga.front()) + QStringLiteral(" ...");
        i = fim;
    }
    return {};
}

namespace {

// Dropping discards the column's values, so the re-added column of the new type starts without
// them.
void redefinir(fixtures::BancoTemporario &banco, const QString &tabela, const QString &coluna, const QString &tipo) {
    banco.executar(QString("alter table %1 drop %2").arg(tabela, coluna));
    banco.executar(QString("alter table %1 add %2 %3").arg(tabela, coluna, tipo));
}

// The text columns the rules compare or show, with their standard types.
const std::vector<std::pair<QString, QString>> &colunasDeTexto() {
    static const std::vector<std::pair<QString, QString>> c{
        {"produto.codtribut00", "varchar(4)"}, {"produto.codtribut01", "varchar(4)"},
        {"produto.codtribut02", "varchar(4)"}, {"produto.codtribut03", "varchar(4)"},
        {"produto.substrib", "char(1)"},       {"produto.substribsaida", "char(1)"},
        {"produto.codcest", "varchar(9)"},     {"produto.descricao", "varchar(100)"},
        {"csosn_prod.codcsosn", "varchar(4)"}, {"clasfisc.codigoncm", "varchar(10)"},
        {"gruprod.descricao", "varchar(40)"},  {"subgrup.descricao", "varchar(40)"},
    };
    return c;
}

void redefinirTextos(fixtures::BancoTemporario &banco, const QString &sufixo) {
    // descricao is among the redefined columns, so its index is dropped first.
    banco.executar("drop index ix_produto_descricao");
    for (const auto &[coluna, tipo] : colunasDeTexto()) {
        const auto partes = coluna.split('.');
        redefinir(banco, partes[0], partes[1], tipo + sufixo);
    }
    // The kind of person is part of its table's key.
    banco.executar("alter table csosn_prod drop constraint pk_csosn_prod");
    // A primary key column must be not null, so tipopessoa keeps that before the key is added back
    // over (codprod, tipopessoa).
    redefinir(banco, "csosn_prod", "tipopessoa", "char(1)" + sufixo + " not null");
    banco.executar("alter table csosn_prod add constraint pk_csosn_prod primary key (codprod, tipopessoa)");
}

// The product table without its key: the keys that lean on it go first.
void semChave(fixtures::BancoTemporario &banco) {
    banco.executar("alter table csosn_prod drop constraint fk_csosn_prod_produto");
    banco.executar("alter table perfilimposto_itens drop constraint fk_perfilimposto_itens_produto");
    banco.executar("alter table produto drop constraint pk_produto");
}

// tipos gives the types of baseicmsreg00 to baseicmsreg03 in order and must hold four entries.
void bases(fixtures::BancoTemporario &banco, const QStringList &tipos) {
    for (int s = 0; s < 4; ++s) redefinir(banco, "produto", QString("baseicmsreg0%1").arg(s), tipos[s]);
}

}  // namespace

void aplicar(fixtures::BancoTemporario &banco, Esquema esquema) {
    switch (esquema) {
    // The standard schema is left as it is.
    case Esquema::Padrao: break;
    case Esquema::Variado:
        for (const char *slot : {"00", "01", "02", "03"})
            redefinir(banco, "produto", QString("codtribut") + slot, "char(4)");
        banco.executar("drop index ix_produto_descricao");
        redefinir(banco, "produto", "descricao", "char(24)");
        redefinir(banco, "produto", "codcest", "char(9)");
        redefinir(banco, "produto", "substrib", "varchar(2)");
        redefinir(banco, "produto", "baseicmsreg01", "numeric(9,2)");
        redefinir(banco, "produto", "baseicmsreg02", "integer");
        redefinir(banco, "produto", "baseicmsreg03", "numeric(18,6)");
        redefinir(banco, "produto", "aliqicmspdv", "decimal(9,3)");
        redefinir(banco, "csosn_prod", "codcsosn", "char(5)");
        redefinir(banco, "clasfisc", "codigoncm", "char(10)");
        redefinir(banco, "gruprod", "descricao", "char(20)");
        redefinir(banco, "estados", "aliqicm", "numeric(9,2)");
        break;
    case Esquema::NumerosMistos:
        bases(banco, {"decimal(9,3)", "numeric(15,4)", "numeric(15,4)", "integer"});
        break;
    // With the primary key gone, only the unique index keeps codes distinct.
    case Esquema::CodigoComIndiceUnico:
        semChave(banco);
        banco.executar("create unique index ux_produto_codprod on produto (codprod)");
        break;
    // Nothing keeps codprod unique; CodigoSemChave below also lets it be null.
    case Esquema::CodigoRepetido:
        semChave(banco);
        break;
    case Esquema::CodigoSemChave:
        semChave(banco);
        banco.executar("alter table produto alter codprod drop not null");
        break;
    case Esquema::NumerosAproximados:
        bases(banco, {"double precision", "float", "numeric(15,4)", "numeric(15,4)"});
        break;
    case Esquema::ColunaPtbr:
        redefinir(banco, "produto", "codtribut01", "varchar(4) collate win_ptbr");
        break;
    case Esquema::ColunaUtf8:
        redefinir(banco, "produto", "codtribut02", "varchar(4) character set utf8");
        break;
    case Esquema::TextoNoneComPadraoPtbr:
        // The columns are remade under character set none before the default collation changes, so
        // they do not take win_ptbr. The next case does the reverse.
        redefinirTextos(banco, " character set none");
        banco.executar("alter character set win1252 set default collation win_ptbr");
        break;
    case Esquema::CriadoComPadraoPtbr:
        // What a database created with that default collation holds: every text column made
        // under it carries it as its own.
        banco.executar("alter character set win1252 set default collation win_ptbr");
        redefinirTextos(banco, {});
        break;
    }
}

// These are the only two variants that leave codprod with neither a key nor a unique index.
bool codigoRepete(Esquema esquema) {
    return esquema == Esquema::CodigoRepetido || esquema == Esquema::CodigoSemChave;
}

bool codigoAceitaNulo(Esquema esquema) { return esquema == Esquema::CodigoSemChave; }

}  // namespace teste
