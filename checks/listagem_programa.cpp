/*
 * Builds the listing of one output inside the program, so the database only joins and fetches.
 * caminhoDaListagem() checks the catalogue for each condition the program needs, and returns the
 * first one that fails as the reason for running the statement instead. lerListagemNoPrograma()
 * repeats that check in the snapshot, then reads the joined rows once and passes each to
 * interno::Decisao for a mask of the rules it breaks. Each breaking row's shown texts go once into
 * a ListagemPronta, with one occurrence per broken rule. ordenar() then sorts the occurrences, and
 * valor() fills each column by what that occurrence's rule shows.
 */
#include "checks/listagem_programa.h"

#include "checks/avaliacao_p.h"
#include "checks/esquema.h"
#include "checks/regras.h"
#include "platform/firebird/win1252.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

namespace verificacoes {
namespace {

using interno::Decimal;
using interno::semBrancosFinais;

// The columns of sqlLinhasJuntadas, in colunasLidas() order.
enum Coluna {
    // The order must match colunasLidas(), because these values index both the query's columns and
    // the `valores` of a row. Base00..Base03, Aliquota and AliquotaPdv stay consecutive so that
    // one loop can read the six numbers.
    CodProd, Descricao, Grupo, Subgrupo, Cst00, Cst01, Cst02, Cst03, Csosn, TipoPessoa,
    Base00, Base01, Base02, Base03, Aliquota, AliquotaPdv, Cest, StEntrada, StSaida, Ncm,
    NumeroDeColunas
};

// What the program keeps of an offending row: the texts the listing may show, as the database
// would deliver them (WIN1252), and the CSOSN row's kind of person, which orders ties.
enum Guardado {
    // guardado() finds a field by summing the lengths of the fields before it, so this order is
    // also the storage order. GBase00..GAliquotaPdv mirror the six consecutive numbers of Coluna,
    // so Base00 + n and GBase00 + n name the same value for n in 0..5.
    GProduto, GGrupo, GSubgrupo, GCst00, GCst01, GCst02, GCst03, GCsosn, GCest, GNcm,
    GBase00, GBase01, GBase02, GBase03, GAliquota, GAliquotaPdv, GStEntrada, GStSaida, GTipoPessoa,
    NumeroDeGuardados
};

// How a column must be typed and how it is read: numbers as exact Decimals, and codes as integers
// with scale 0. Shown texts only need to be text, while compared texts must also compare by their
// bytes.
enum class Tipo { TextoComparado, TextoMostrado, Numero, Codigo };

// Every column not listed, Descricao and TipoPessoa included, falls into TextoComparado.
Tipo tipoDe(int coluna) {
    switch (coluna) {
    case CodProd: return Tipo::Codigo;
    case Grupo:
    case Subgrupo: return Tipo::TextoMostrado;
    case Base00: case Base01: case Base02: case Base03: case Aliquota: case AliquotaPdv: return Tipo::Numero;
    default: return Tipo::TextoComparado;
    }
}

// round(x,3) turned into text as the listing's union does: three decimals, halves away from
// zero, no sign on a zero.
std::string textoArredondado(const Decimal &d) {
    // Example: 1.2345 is held as 1234500000000000000; adding half the divisor gives
    // 1235000000000000000, and dividing gives 1235, which is shown as "1.235".
    constexpr __int128 divisor = 1'000'000'000'000'000;  // from 18 decimals to 3
    __int128 m = ((d.valor < 0 ? -d.valor : d.valor) + divisor / 2) / divisor;
    // The sign is taken from the rounded magnitude: -0.0004 rounds to m = 0, so it is shown as
    // "0.000" and not as "-0.000".
    const bool negativo = d.valor < 0 && m != 0;
    std::string digitos;
    // A do-while loop writes at least one digit, so zero still gives "0".
    do {
        digitos.insert(digitos.begin(), char('0' + int(m % 10)));
        m /= 10;
    } while (m > 0);
    while (digitos.size() < 4) digitos.insert(digitos.begin(), '0');
    digitos.insert(digitos.size() - 3, 1, '.');
    return negativo ? '-' + digitos : digitos;
}

// Texts ordered as the engine orders them under a binary collation: trailing blanks do not
// count, and of two texts equal as far as the shorter goes, the shorter comes first ("A" before
// "A" + chr(1) before "A" + tab before "A  B"); padding the shorter with blanks instead would put
// "A" after "A" + tab.
// (char_traits<char> compares bytes as unsigned, as the engine does.)
int compararComoOBanco(std::string_view a, std::string_view b) { return semBrancosFinais(a).compare(semBrancosFinais(b)); }

// All stored texts live back to back in one string. Each kept row records where its texts start
// and how long each one is. An occurrence pairs a kept row with one rule, so a row that breaks
// three rules is stored once and listed three times.
class ListagemPronta final : public firebird::LinhasProntas {
public:
    // Widths are measured in bytes of the WIN1252 text, the same unit as the stored fields.
    ListagemPronta() {
        for (const Regra &r : regras()) descricoes_.push_back(firebird::paraWin1252(r.descricao).toStdString());
        for (const std::string &d : descricoes_) larguraDescricao_ = std::max(larguraDescricao_, int(d.size()));
    }

    // Keeps one offending row's texts; returns its index.
    uint32_t guardar(const std::array<std::optional<std::string_view>, NumeroDeGuardados> &campos) {
        // A null field is recorded as length -1 and adds no bytes. Each non-null field widens its
        // column to the longest text seen. The returned index is what ocorrencia() and guardado()
        // expect.
        Linha linha;
        linha.inicio = dados_.size();
        for (size_t i = 0; i < campos.size(); ++i) {
            if (!campos[i]) {
                linha.tamanho[i] = -1;
                continue;
            }
            linha.tamanho[i] = int32_t(campos[i]->size());
            dados_.append(*campos[i]);
            larguraGuardada_[i] = std::max(larguraGuardada_[i], int(campos[i]->size()));
        }
        linhas_.push_back(linha);
        return uint32_t(linhas_.size() - 1);
    }

    // The rule index is narrowed to uint8_t, so it must stay below 256.
    void ocorrencia(uint32_t linha, int regra, int8_t slotBase) { ocorrencias_.push_back({linha, uint8_t(regra), slotBase}); }

    // "order by 1,2" (description, product), then the CSOSN row's kind of person, then the
    // order read: one rule's rows of one product come in the same order every time.
    void ordenar() {
        // First the rules are ranked by their descriptions in database order, and posicao holds
        // each rule's rank. Occurrences are then sorted by that rank, then by product, then by
        // kind of person. stable_sort keeps the read order among occurrences that are still tied.
        const size_t n = descricoes_.size();
        std::vector<size_t> posicao(n), ordem(n);
        for (size_t i = 0; i < n; ++i) ordem[i] = i;
        std::sort(ordem.begin(), ordem.end(),
                  [&](size_t a, size_t b) { return compararComoOBanco(descricoes_[a], descricoes_[b]) < 0; });
        for (size_t i = 0; i < n; ++i) posicao[ordem[i]] = i;
        auto comparar = [&](const std::optional<std::string_view> &a, const std::optional<std::string_view> &b) {
            // When a is null and b is not, the result is 0 - 1 = -1, so a comes first. When both
            // are null, the result is 0.
            if (!a || !b) return int(bool(a)) - int(bool(b));  // nulls first
            return compararComoOBanco(*a, *b);
        };
        std::stable_sort(ocorrencias_.begin(), ocorrencias_.end(), [&](const Ocorrencia &a, const Ocorrencia &b) {
            if (a.regra != b.regra) return posicao[a.regra] < posicao[b.regra];
            // Both occurrences share one stored row, so their texts are equal and there is no need
            // to read them.
            if (a.linha == b.linha) return false;
            if (const int c = comparar(guardado(a.linha, GProduto), guardado(b.linha, GProduto)); c != 0) return c < 0;
            return comparar(guardado(a.linha, GTipoPessoa), guardado(b.linha, GTipoPessoa)) < 0;
        });
    }

    QStringList campos() const override { return colunasListagem(); }
    std::size_t quantidade() const override { return ocorrencias_.size(); }

    // Columns that the occurrence's rule does not show return an empty text, not a null. A null is
    // returned only where the value itself is null or the rule finds nothing to show.
    std::optional<std::string_view> valor(std::size_t indice, int campo) const override {
        static constexpr std::string_view vazio;
        const Ocorrencia &o = ocorrencias_[indice];
        const Regra &r = regras()[o.regra];
        switch (campo) {
        case 0: return descricoes_[o.regra];
        case 1: return guardado(o.linha, GProduto);
        case 2: return guardado(o.linha, GGrupo);
        case 3: return guardado(o.linha, GSubgrupo);
        case 4: case 5: case 6: case 7:
            // Fields 4..7 map to GCst00..GCst03 in order.
            return r.mostraSlots ? guardado(o.linha, Guardado(GCst00 + campo - 4)) : vazio;
        case 8: return r.mostraCsosn ? guardado(o.linha, GCsosn) : vazio;
        case 9:
            // A Nenhuma base shows nothing, and Slot00 always shows the first slot's base. The
            // other kinds show the slot chosen while reading the row, or null when no slot passed
            // that kind's test.
            switch (r.base) {
            case BaseMostrada::Nenhuma: return vazio;
            case BaseMostrada::Slot00: return guardado(o.linha, GBase00);
            default: return o.slotBase < 0 ? std::nullopt : guardado(o.linha, Guardado(GBase00 + o.slotBase));
            }
        case 10: return r.mostraAliquotas ? guardado(o.linha, GAliquota) : vazio;
        case 11: return r.mostraAliquotas ? guardado(o.linha, GAliquotaPdv) : vazio;
        case 12: return r.mostraCest ? guardado(o.linha, GCest) : vazio;
        case 13: return flag(r.stEntrada, guardado(o.linha, GStEntrada));
        case 14: return flag(r.stSaida, guardado(o.linha, GStSaida));
        case 15: return guardado(o.linha, GNcm);
        default: return std::nullopt;
        }
    }

    // Widths are the longest stored byte lengths, not the lengths of the texts actually shown for
    // each rule.
    int largura(int campo) const override {
        switch (campo) {
        case 0: return larguraDescricao_;
        case 1: return larguraGuardada_[GProduto];
        case 2: return larguraGuardada_[GGrupo];
        case 3: return larguraGuardada_[GSubgrupo];
        case 4: case 5: case 6: case 7: return larguraGuardada_[size_t(GCst00 + campo - 4)];
        case 8: return larguraGuardada_[GCsosn];
        case 9:
            // The base column can show any of the four slots, so its width is the widest of them.
            return std::max({larguraGuardada_[GBase00], larguraGuardada_[GBase01], larguraGuardada_[GBase02],
                             larguraGuardada_[GBase03]});
        case 10: return larguraGuardada_[GAliquota];
        case 11: return larguraGuardada_[GAliquotaPdv];
        case 12: return larguraGuardada_[GCest];
        // The two flag texts that flag() returns are both three bytes long.
        case 13: case 14: return 3;
        case 15: return larguraGuardada_[GNcm];
        default: return 0;
        }
    }

private:
    struct Linha {
        // inicio is the offset into dados_ of the row's first non-null field.
        size_t inicio = 0;
        std::array<int32_t, NumeroDeGuardados> tamanho{};  // -1: null; a product text can pass 32767 bytes
    };
    struct Ocorrencia {
        uint32_t linha;
        uint8_t regra;    // 0..14
        int8_t slotBase;  // the slot whose base BASEICMS shows for rules 2, 3, 14; -1: none
    };

    // The offset is the row's start plus the lengths of the earlier fields, with nulls counted as
    // 0. Example: with lengths 5, -1 and 3, field 2 starts at inicio + 5.
    std::optional<std::string_view> guardado(uint32_t indice, Guardado campo) const {
        const Linha &l = linhas_[indice];
        if (l.tamanho[campo] < 0) return std::nullopt;
        size_t inicio = l.inicio;
        for (int i = 0; i < campo; ++i) inicio += size_t(std::max<int32_t>(l.tamanho[size_t(i)], 0));
        return std::string_view(dados_).substr(inicio, size_t(l.tamanho[campo]));
    }

    // Trailing blanks are dropped, so a CHAR "S " still matches. SoSim turns an "N" into null, and
    // SoNao does the same to an "S". Any other value, or a null one, gives null, while Nenhuma
    // always gives empty text.
    static std::optional<std::string_view> flag(FlagMostrada f, std::optional<std::string_view> v) {
        static constexpr std::string_view sim = "Sim", nao = "N\xe3o", vazio;
        if (f == FlagMostrada::Nenhuma) return vazio;
        if (!v) return std::nullopt;
        const std::string_view t = semBrancosFinais(*v);
        if (t == "N" && f != FlagMostrada::SoSim) return nao;
        if (t == "S" && f != FlagMostrada::SoNao) return sim;
        return std::nullopt;
    }

    // Each description's position is its rule index, and that index is also what ordenar() ranks.
    std::vector<std::string> descricoes_;  // WIN1252, in rule order
    int larguraDescricao_ = 0;
    // Indexed by Guardado; each entry is the longest non-null field seen, in bytes.
    std::array<int, NumeroDeGuardados> larguraGuardada_{};
    std::string dados_;
    std::vector<Linha> linhas_;
    std::vector<Ocorrencia> ocorrencias_;
};

Decimal decimalDaColuna(const firebird::Consulta &c, int coluna) {
    // The unscaled integer and the column's scale together give the exact value; the scale is not
    // applied as a floating-point step.
    return interno::decimalDe(c.inteiroSemEscala(coluna), c.escala(coluna));
}

// The rates of the branch's state, exact; a null rate equals nothing.
std::vector<Decimal> aliquotasDaFilial(firebird::Conexao &conexao, firebird::Transacao &instantaneo,
                                       const QString &codigoFilial) {
    // The rates are read in the same snapshot as the joined rows, so both see the same data.
    firebird::Consulta consulta(sqlAliquotasDaFilial());
    consulta.setConexao(&conexao);
    consulta.setTransacao(&instantaneo);
    abrirComFilial(consulta, codigoFilial);
    std::vector<Decimal> aliquotas;
    for (; !consulta.fim(); consulta.proximo()) {
        // The type is checked on every row, before the row's value is used.
        if (consulta.tipo(0) != firebird::Consulta::Tipo::Inteiro)
            throw Erro(QStringLiteral("A alíquota dos estados não é um número exato."));
        if (!consulta.nulo(0)) aliquotas.push_back(decimalDaColuna(consulta, 0));
    }
    consulta.fechar();
    return aliquotas;
}

// The catalogue may agree while the opened statement still delivers other types, so this checks
// the actual result. CHAR and VARCHAR both pass as text, and a number of any scale passes, but a
// code must have scale 0.
bool tiposDaLeituraConferem(const firebird::Consulta &c) {
    using T = firebird::Consulta::Tipo;
    for (int i = 0; i < NumeroDeColunas; ++i) {
        const T t = c.tipo(i);
        switch (tipoDe(i)) {
        case Tipo::Numero:
            if (t != T::Inteiro) return false;
            break;
        case Tipo::Codigo:
            if (t != T::Inteiro || c.escala(i) != 0) return false;
            break;
        default:
            if (t != T::Texto && t != T::TextoFixo) return false;
        }
    }
    return true;
}

}  // namespace

Caminho caminhoDaListagem(firebird::Conexao &conexao, firebird::Transacao *instantaneo) {
    auto instrucao = [](const QString &motivo) { return Caminho{false, motivo}; };
    // The name is upper-cased before it is compared, so the way it was written in the connection
    // parameters does not matter.
    const QString conjuntoConexao = conexao.parametros().conjuntoCaracteres.toUpper();
    if (conjuntoConexao != QLatin1String("WIN1252"))
        return instrucao(QStringLiteral("a conexão usa o conjunto de caracteres ") + conjuntoConexao);

    auto consultar = [&](const QString &sql) {
        auto c = std::make_unique<firebird::Consulta>(sql);
        c->setConexao(&conexao);
        c->setTransacao(instantaneo);
        c->abrir();
        return c;
    };

    // The rules' literals, the descriptions and the product text's " - " are of the connection's
    // character set and compare under its default collation, whatever the column's own: a NONE
    // column against 'S' under a case-blind default finds "s" too. The default can be changed
    // after the columns were made, so it is read here, not assumed.
    {
        // If there is no row, the default collation stays empty, and the reason reports it as
        // unknown.
        auto c = consultar(QStringLiteral("select trim(rdb$default_collate_name) from rdb$character_sets "
                                          "where rdb$character_set_name = '") + conjuntoConexao + '\'');
        const QString padrao = c->fim() ? QString() : c->texto(0);
        if (padrao != conjuntoConexao)
            return instrucao(QStringLiteral("a colação padrão de ") + conjuntoConexao + QStringLiteral(" é ") +
                             (padrao.isEmpty() ? QStringLiteral("desconhecida") : padrao));
    }

    // The statement's exclusions are "codprod not in (...)" and its largest base is correlated by
    // the code: a null code is excluded where a profile exists, a null among rule 9's codes
    // empties that rule, and two rows of one code share their bases. The program decides row by
    // row, which is the same only for a code that is never null and never repeated.
    {
        // NAO_NULO adds the null flags of the column and of its domain, so 0 means neither
        // declares NOT NULL. UNICOS counts the table's active unique indexes that have exactly one
        // segment, that segment being CODPROD, and no expression.
        auto c = consultar(QStringLiteral(
            "select coalesce(rf.rdb$null_flag, 0) + coalesce(f.rdb$null_flag, 0) NAO_NULO, "
            "(select count(*) from rdb$indices i where i.rdb$relation_name = rf.rdb$relation_name "
            "and i.rdb$unique_flag = 1 and coalesce(i.rdb$index_inactive, 0) = 0 and i.rdb$segment_count = 1 "
            "and i.rdb$expression_blr is null and exists (select 1 from rdb$index_segments s "
            "where s.rdb$index_name = i.rdb$index_name and s.rdb$field_name = rf.rdb$field_name)) UNICOS "
            "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
            "where rf.rdb$relation_name = 'PRODUTO' and rf.rdb$field_name = 'CODPROD'"));
        if (c->fim()) return instrucao(QStringLiteral("produto.codprod não existe"));
        if (c->inteiro(QStringLiteral("NAO_NULO")) == 0) return instrucao(QStringLiteral("produto.codprod aceita nulo"));
        if (c->inteiro(QStringLiteral("UNICOS")) == 0)
            return instrucao(QStringLiteral("produto.codprod não tem chave nem índice único próprio"));
    }

    // Each column's effective collation: its own, else (id 0) its character set's default. Only
    // a character set's own collation orders and compares by the bytes, as the program does.
    auto c = consultar(QStringLiteral(
        "select lower(trim(rf.rdb$relation_name)) || '.' || lower(trim(rf.rdb$field_name)) COLUNA, "
        "f.rdb$field_type TIPO, coalesce(f.rdb$field_scale, 0) ESCALA, trim(cs.rdb$character_set_name) CONJUNTO, "
        "trim(case when coalesce(rf.rdb$collation_id, f.rdb$collation_id, 0) = 0 then cs.rdb$default_collate_name "
        "else co.rdb$collation_name end) COLACAO "
        "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "left join rdb$character_sets cs on cs.rdb$character_set_id = f.rdb$character_set_id "
        "left join rdb$collations co on co.rdb$character_set_id = f.rdb$character_set_id "
        "and co.rdb$collation_id = coalesce(rf.rdb$collation_id, f.rdb$collation_id) "
        "where rf.rdb$relation_name in ('PRODUTO', 'GRUPROD', 'SUBGRUP', 'CSOSN_PROD', 'CLASFISC', 'ESTADOS')"));
    // The keys are "table.column" in lower case, and each maps to its position in colunasLidas(),
    // which is the Coluna value tipoDe() expects.
    std::map<QString, int> indice;
    for (int i = 0; i < colunasLidas().size(); ++i) indice[colunasLidas()[i]] = i;
    int conferidas = 0;
    bool aliquotaEstado = false;
    for (; !c->fim(); c->proximo()) {
        const QString coluna = c->texto(QStringLiteral("COLUNA"));
        const qint64 tipo = c->inteiro(QStringLiteral("TIPO"));
        const bool inteiro = tipo == 7 || tipo == 8 || tipo == 16;  // SMALLINT, INTEGER, BIGINT
        const bool texto = tipo == 14 || tipo == 37;                 // CHAR, VARCHAR
        const QString naoExato = QStringLiteral("%1 não é um número exato").arg(coluna);
        // The state rate is read by aliquotasDaFilial(), not by the joined rows, so the only
        // requirement is that it be stored as an integer type.
        if (coluna == QLatin1String("estados.aliqicm")) {
            if (!inteiro) return instrucao(naoExato);
            aliquotaEstado = true;
            continue;
        }
        const auto achada = indice.find(coluna);
        // Other columns of these tables are not read and are not checked.
        if (achada == indice.end()) continue;
        // The counter must reach the size of colunasLidas(), so any read column missing from the
        // catalogue makes the check fail at the end.
        ++conferidas;
        switch (tipoDe(achada->second)) {
        case Tipo::Numero:
            if (!inteiro) return instrucao(naoExato);
            break;
        // A scaled integer such as NUMERIC(9,2) is refused: inteiroSemEscala() would not be the
        // code the statement shows.
        case Tipo::Codigo:
            if (!inteiro || c->inteiro(QStringLiteral("ESCALA")) != 0)
                return instrucao(coluna + QStringLiteral(" não é um número inteiro"));
            break;
        // The grupo and sub-grupo texts are only shown, never compared, so their character set and
        // collation do not matter.
        case Tipo::TextoMostrado:
            if (!texto) return instrucao(coluna + QStringLiteral(" não é texto"));
            break;
        case Tipo::TextoComparado: {
            if (!texto) return instrucao(coluna + QStringLiteral(" não é texto"));
            // NONE, ASCII and WIN1252 travel as they are stored, so their bytes are the order.
            const QString conjunto = c->texto(QStringLiteral("CONJUNTO"));
            if (conjunto != QLatin1String("NONE") && conjunto != QLatin1String("ASCII") &&
                conjunto != QLatin1String("WIN1252"))
                return instrucao(coluna + QStringLiteral(" é do conjunto de caracteres ") + conjunto);
            const QString colacao = c->texto(QStringLiteral("COLACAO"));
            // For NONE, ASCII and WIN1252, a collation that carries the character set's own name
            // is the one that compares by the bytes.
            if (colacao != conjunto) return instrucao(coluna + QStringLiteral(" compara pela colação ") + colacao);
            break;
        }
        }
    }
    if (!aliquotaEstado || conferidas != colunasLidas().size())
        return instrucao(QStringLiteral("faltam colunas que as regras leem"));
    return {true, {}};
}

std::shared_ptr<const firebird::LinhasProntas> lerListagemNoPrograma(firebird::Conexao &conexao,
                                                                     firebird::Transacao &instantaneo,
                                                                     Variante variante, const QString &codigoFilial,
                                                                     const std::function<void(int)> &aposBuscar,
                                                                     const std::function<void(const firebird::Consulta &)> &aCadaLinha) {
    // The conditions are checked again inside the snapshot. A nullptr here tells the caller to run
    // the statement instead.
    if (!caminhoDaListagem(conexao, &instantaneo).peloPrograma) return nullptr;
    // The rates are read before the joined rows. An Erro about a rate that is not exact leaves
    // this function before any row is read.
    const std::vector<Decimal> aliquotas = aliquotasDaFilial(conexao, instantaneo, codigoFilial);

    // decidir() returns one bit per rule in regras() order, with bit r for rule r, so the rules
    // must fit in 32 bits.
    std::vector<QStringList> condicoes;
    for (const Regra &r : regras()) condicoes.push_back(r.alternativas);
    const interno::Decisao decisao(condicoes, colunasLidas());

    firebird::Consulta leitura(sqlLinhasJuntadas(variante));
    leitura.setConexao(&conexao);
    leitura.setTransacao(&instantaneo);
    if (aposBuscar) leitura.setAposBuscar(aposBuscar);
    abrirComFilial(leitura, codigoFilial);
    // The check runs before the first row is read, so aCadaLinha never sees a row when the caller
    // will run the statement instead.
    if (!tiposDaLeituraConferem(leitura)) return nullptr;
    // Marks the CHAR columns, whose padding mostrado() strips off.
    std::array<bool, NumeroDeColunas> fixa{};
    for (int i = 0; i < NumeroDeColunas; ++i) fixa[size_t(i)] = leitura.tipo(i) == firebird::Consulta::Tipo::TextoFixo;

    auto resultado = std::make_shared<ListagemPronta>();
    // valores, arredondados and produto are reused on every row. The views in g point into them,
    // so guardar() must copy the bytes before the next row overwrites them.
    std::vector<interno::ValorLinha> valores(NumeroDeColunas);
    std::array<std::string, 6> arredondados;
    std::string produto;
    for (; !leitura.fim(); leitura.proximo()) {
        if (aCadaLinha) aCadaLinha(leitura);
        for (int i = 0; i < NumeroDeColunas; ++i) {
            interno::ValorLinha &v = valores[size_t(i)];
            v.nulo = leitura.nulo(i);
            if (v.nulo) continue;
            if (tipoDe(i) == Tipo::Numero || tipoDe(i) == Tipo::Codigo) v.numero = decimalDaColuna(leitura, i);
            else v.texto = leitura.bytes(i);
        }
        const interno::ValorLinha &aliquota = valores[Aliquota];
        // Example: with state rates {17, 12}, a row rated 18 is out, and so is a row with a null
        // rate.
        const bool fora = aliquota.nulo || std::none_of(aliquotas.begin(), aliquotas.end(), [&](const Decimal &a) {
                              return a == aliquota.numero;
                          });
        const uint32_t mascara = decisao.decidir(valores, fora);
        // A zero mask means the row breaks no rule, and nothing of it is kept.
        if (!mascara) continue;

        std::array<std::optional<std::string_view>, NumeroDeGuardados> g;
        // A CHAR arrives padded; the listing's column of the same type shows it without the pad.
        auto mostrado = [&](int coluna) -> std::optional<std::string_view> {
            const interno::ValorLinha &v = valores[size_t(coluna)];
            if (v.nulo) return std::nullopt;
            return fixa[size_t(coluna)] ? semBrancosFinais(v.texto) : v.texto;
        };
        // Example: code 42 and description "ARROZ" give "42 - ARROZ". If either is null, the
        // product stays null. The description is appended as fetched, CHAR padding included.
        if (!valores[CodProd].nulo && !valores[Descricao].nulo) {
            produto = std::to_string(leitura.inteiroSemEscala(CodProd));
            produto += " - ";
            produto += valores[Descricao].texto;
            g[GProduto] = produto;
        }
        g[GGrupo] = mostrado(Grupo);
        g[GSubgrupo] = mostrado(Subgrupo);
        for (int s = 0; s < 4; ++s) g[size_t(GCst00 + s)] = mostrado(Cst00 + s);
        g[GCsosn] = mostrado(Csosn);
        g[GCest] = mostrado(Cest);
        g[GNcm] = mostrado(Ncm);
        // For n = 4 and 5, the loop also formats Aliquota and AliquotaPdv, since both enums keep
        // the six numbers consecutive.
        for (int n = 0; n < 6; ++n) {
            const interno::ValorLinha &v = valores[size_t(Base00 + n)];
            if (v.nulo) continue;
            arredondados[size_t(n)] = textoArredondado(v.numero);
            g[size_t(GBase00 + n)] = arredondados[size_t(n)];
        }
        g[GStEntrada] = mostrado(StEntrada);
        g[GStSaida] = mostrado(StSaida);
        // The kind of person is kept only for ordering. It is never shown, and trailing blanks are
        // ignored when it is compared.
        g[GTipoPessoa] = valores[TipoPessoa].nulo ? std::nullopt : std::optional(valores[TipoPessoa].texto);
        const uint32_t linha = resultado->guardar(g);

        for (size_t r = 0; r < regras().size(); ++r) {
            if (!(mascara & (1u << r))) continue;
            int8_t slot = -1;
            const BaseMostrada base = regras()[r].base;
            // Of the four base slots that pass the rule's test, the largest is chosen. The strict
            // > keeps the lower slot on a tie. Example: MaiorAcima100 with bases 120, null, 150
            // and 80 picks slot 2. If no slot passes, slot stays -1.
            if (base == BaseMostrada::MaiorAcima100 || base == BaseMostrada::MaiorAbaixo100 ||
                base == BaseMostrada::MaiorIgual100) {
                static const Decimal cem = interno::decimalDe(100, 0);
                for (int s = 0; s < 4; ++s) {
                    const interno::ValorLinha &v = valores[size_t(Base00 + s)];
                    if (v.nulo) continue;
                    const bool passa = base == BaseMostrada::MaiorAcima100   ? v.numero > cem
                                       : base == BaseMostrada::MaiorAbaixo100 ? v.numero < cem
                                                                              : v.numero == cem;
                    if (passa && (slot < 0 || v.numero > valores[size_t(Base00 + slot)].numero))
                        slot = int8_t(s);
                }
            }
            resultado->ocorrencia(linha, int(r), slot);
        }
    }
    leitura.fechar();
    // Sorting happens only once every row is in, because the order depends on the whole set of
    // occurrences.
    resultado->ordenar();
    return resultado;
}

}  // namespace verificacoes
