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

#include <string_view>
#include <vector>

namespace verificacoes::interno {

// An exact number as the database holds a NUMERIC, DECIMAL or integer column: valor * 10^escala.
struct Decimal {
    __int128 valor = 0;
    int escala = 0;  // 0 or negative
};
int comparar(const Decimal &a, const Decimal &b);  // <0, 0, >0
Decimal decimalDe(const QString &literal);          // "100", "0", "12.5"

// What a text equality sees: the value without its trailing blanks.
std::string_view semBrancosFinais(std::string_view texto);

// One joined row as the tests see it, indexed by the columns the conditions name.
struct ValorLinha {
    bool nulo = true;
    std::string_view texto;  // text columns
    Decimal numero;          // number columns
};

class Condicao {
public:
    // colunas: the names the tests may use ("produto.codtribut00" ...). A test of the form the
    // rule-9 state sub-query takes ("produto.codprod not in (select ... estados ...)") becomes
    // a test of the row's flag "foraDaAliquotaDaFilial", which the caller decides once per
    // product. Throws Erro for a text it cannot read (a programming error in the rule table).
    Condicao(const QStringList &alternativas, const QStringList &colunas);

    bool verdadeira(const std::vector<ValorLinha> &linha, bool foraDaAliquotaDaFilial) const;

private:
    enum class Operacao { Termina, NaoTermina, Igual, Diferente, Nulo, NaoNulo, Maior, Menor, Regra9 };
    struct Teste {
        Operacao operacao;
        int coluna = -1;
        std::string texto;  // WIN1252 bytes of the literal, without trailing blanks for = and <>
        Decimal numero;
        bool numerico = false;
    };
    struct No {
        enum Tipo { Ou, E, Folha } tipo;
        std::vector<int> filhos;  // Ou, E: nodes
        int teste = -1;           // Folha
    };

    int ler(const QString &texto);  // a node for the text, returned by index
    int lerTeste(const QString &texto);
    bool avaliar(int no, const std::vector<ValorLinha> &linha, bool fora) const;

    QStringList colunas_;
    std::vector<Teste> testes_;
    std::vector<No> nos_;
    int raiz_ = -1;
};

}  // namespace verificacoes::interno
