#pragma once
// A rule's literal condition decided on one joined row by the program, with the database's own
// semantics, so that the listing can read each row once and decide all fifteen rules on it
// without the engine interpreting some three hundred expressions per row. Internal to checks/.
//
// The conditions are "and"/"or" of simple tests and never negate a group, so a condition is true
// exactly when it is true with every test on a null taken as false (as condicoes_p.h explains);
// each test here is false on a null. Texts compare as the database's binary collations do with
// its blank padding: "=" and "<>" ignore trailing blanks, "like '%60'" looks at the value as it
// is stored (a CHAR with its pad does not end in "60"). Numbers are exact decimals.
#include <QString>
#include <QStringList>

#include <QtGlobal>

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace verificacoes::interno {

// An exact number as the database holds a NUMERIC, DECIMAL or integer column, kept at one scale
// of 18 decimals (an int64 at any scale fits) so that comparing is comparing integers.
struct Decimal {
    static constexpr int Escala = -18;
    __int128 valor = 0;  // the number times 10^18
    bool operator==(const Decimal &) const = default;
    auto operator<=>(const Decimal &) const = default;
};
Decimal decimalDe(qint64 semEscala, int escala);  // a column's value: 1250 at scale -2 is 12.5
Decimal decimalDe(const QString &literal);        // "100", "0", "12.5"

// What a text equality sees: the value without its trailing blanks.
std::string_view semBrancosFinais(std::string_view texto);

// One joined row as the tests see it, indexed by the columns the conditions name.
struct ValorLinha {
    bool nulo = true;
    std::string_view texto;  // text columns
    Decimal numero;          // number columns
};

// The fifteen conditions compiled together: each condition is its alternatives multiplied out
// into conjunctions of tests, in the order written (a rule's flag test, which most rows fail,
// comes first), and a test shared by several conjunctions or rules is made at most once per row.
class Decisao {
public:
    // One list of alternatives per rule; colunas: the names the tests may use
    // ("produto.codtribut00" ...). A test of the form the rule-9 state sub-query takes
    // ("produto.codprod not in (select ... estados ...)") becomes the row's flag
    // "foraDaAliquotaDaFilial", which the caller decides once per row. Throws Erro for a text it
    // cannot read (a programming error in the rule table).
    Decisao(const std::vector<QStringList> &condicoes, const QStringList &colunas);

    // Bit r set when condition r is true on the row.
    uint32_t decidir(const std::vector<ValorLinha> &linha, bool foraDaAliquotaDaFilial) const;

private:
    static constexpr int MaximoDeTestes = 256;
    using Bits = std::array<uint64_t, MaximoDeTestes / 64>;
    using Conjuncao = std::vector<int>;  // tests, in the order written

    enum class Operacao { Termina, NaoTermina, Igual, Diferente, Nulo, NaoNulo, Maior, Menor, Regra9 };
    struct Teste {
        Operacao operacao;
        int coluna = -1;
        std::string texto;  // WIN1252 bytes of the literal, without trailing blanks for = and <>
        Decimal numero;
        bool numerico = false;
        bool operator==(const Teste &) const = default;
    };

    std::vector<Conjuncao> ler(const QString &texto);  // the text's alternatives as conjunctions
    int lerTeste(const QString &texto);           // the test's bit
    bool verdadeiro(const Teste &t, const std::vector<ValorLinha> &linha, bool fora) const;

    QStringList colunas_;
    std::vector<Teste> testes_;
    struct Compilada {
        Conjuncao comuns;                 // tests every alternative makes: asked first, once
        std::vector<Conjuncao> restantes; // what each alternative asks beyond them
    };
    std::vector<Compilada> condicoes_;
};

}  // namespace verificacoes::interno
