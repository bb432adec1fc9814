/*
 * Compiles the text conditions of the rules into a form checked quickly for each catalogue row,
 * and parses their numeric literals into fixed-point decimals. Decisao's constructor hands each
 * alternative to ler, which uses dividir and entreParenteses to turn and/or/parenthesis text into
 * a list of conjunctions. lerTeste reduces each comparison to an index into one shared table of
 * distinct tests. Tests shared by every conjunction of a condition are pulled out into comuns.
 * decidir then evaluates one row, running each test at most once through verdadeiro, and returns
 * one bit per condition that holds.
 */
#include "checks/avaliacao_p.h"

#include "platform/erro/Erro.h"
#include "platform/firebird/win1252.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace verificacoes::interno {

namespace {

// Holds the powers of ten from 10^0 to 10^18, built once; n is not range-checked here.
__int128 potencia10(int n) {
    static const auto tabela = [] {
        std::array<__int128, 19> t{};
        t[0] = 1;
        for (size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
        return t;
    }();
    return tabela[size_t(n)];
}

// "a and (b or c)" split at " and " outside parentheses and quotes; one part when there is none.
QStringList dividir(const QString &texto, const QString &separador) {
    // Counts parenthesis depth and skips everything between single quotes, so a separator inside a
    // literal or a nested group does not split. Example: "a and (b and c)" split at " and " gives
    // "a" and "(b and c)".
    QStringList partes;
    int nivel = 0;
    bool aspas = false;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u'\'') aspas = !aspas;
        if (aspas) continue;
        if (c == u'(') ++nivel;
        else if (c == u')') --nivel;
        else if (nivel == 0 && QStringView(texto).mid(i).startsWith(separador)) {
            partes << texto.mid(inicio, i - inicio);
            inicio = i + separador.size();
            // Jumps past the separator; the loop's ++i supplies the last step.
            i += separador.size() - 1;
        }
    }
    partes << texto.mid(inicio);
    return partes;
}

// Whether the text is one parenthesised group as a whole: "(a or b)", not "(a) and (b)".
bool entreParenteses(const QString &texto) {
    // Example: "(a) and (b)" returns to depth zero at its first ')', which is not the last
    // character, so the result is false; "(a or b)" reaches zero only at its end.
    if (!texto.startsWith(u'(') || !texto.endsWith(u')')) return false;
    int nivel = 0;
    bool aspas = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u'\'') aspas = !aspas;
        if (aspas) continue;
        if (c == u'(') ++nivel;
        else if (c == u')' && --nivel == 0 && i != texto.size() - 1) return false;
    }
    return true;
}

}  // namespace

Decimal decimalDe(qint64 semEscala, int escala) {
    // escala must lie between Decimal::Escala and zero; the value is scaled up to Decimal's fixed
    // scale, so 1250 at scale -2 becomes 1250 × 10^(−2 − Decimal::Escala).
    if (escala > 0 || escala < Decimal::Escala) throw Erro(QStringLiteral("Escala numérica não suportada: %1").arg(escala));
    return {__int128(semEscala) * potencia10(escala - Decimal::Escala)};
}

Decimal decimalDe(const QString &literal) {
    // The dot is dropped and the digits after it set a negative scale: "12.50" gives 1250 at scale
    // -(5 - 2 - 1) = -2. A second dot stays in the digits, toLongLong fails and Erro is thrown.
    const qsizetype ponto = literal.indexOf(u'.');
    const QString digitos = ponto < 0 ? literal : literal.left(ponto) + literal.mid(ponto + 1);
    bool ok = false;
    const qint64 valor = digitos.toLongLong(&ok);
    if (!ok) throw Erro(QStringLiteral("Número inválido numa regra: ") + literal);
    return decimalDe(valor, ponto < 0 ? 0 : -int(literal.size() - ponto - 1));
}

// Only spaces are removed, not other white space.
std::string_view semBrancosFinais(std::string_view texto) {
    while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
    return texto;
}

// Each entry of condicoes is one condition whose strings are ORed alternatives; condition r
// becomes bit r of decidir's mask.
Decisao::Decisao(const std::vector<QStringList> &condicoes, const QStringList &colunas) : colunas_(colunas) {
    for (const QStringList &alternativas : condicoes) {
        Compilada c;
        for (const QString &a : alternativas)
            for (Conjuncao &e : ler(a)) c.restantes.push_back(std::move(e));
        // A test is common when every conjunction has it. Example: [[a,c],[b,c]] gives comuns [c]
        // and leaves [[a],[b]]; a conjunction left empty then holds whenever comuns hold.
        for (int teste : c.restantes.front())
            if (std::all_of(c.restantes.begin(), c.restantes.end(), [&](const Conjuncao &e) {
                    return std::find(e.begin(), e.end(), teste) != e.end();
                }))
                c.comuns.push_back(teste);
        for (Conjuncao &e : c.restantes)
            std::erase_if(e, [&](int teste) { return std::find(c.comuns.begin(), c.comuns.end(), teste) != c.comuns.end(); });
        condicoes_.push_back(std::move(c));
    }
}

std::vector<Decisao::Conjuncao> Decisao::ler(const QString &texto) {
    const QString t = texto.trimmed();
    // Text starting as the subquery test is taken whole as a single test, before any splitting.
    if (t.startsWith(QLatin1String("produto.codprod not in ("))) return {{lerTeste(t)}};
    // Or is split before and, so and binds tighter: "a or b and c" gives [a] and [b,c].
    const QStringList ou = dividir(t, QStringLiteral(" or "));
    if (ou.size() > 1) {
        std::vector<Conjuncao> todas;
        for (const QString &p : ou)
            for (Conjuncao &e : ler(p)) todas.push_back(std::move(e));
        return todas;
    }
    const QStringList e = dividir(t, QStringLiteral(" and "));
    if (e.size() > 1) {
        // (a or b) and (c or d): every pick of one conjunction per part, joined.
        std::vector<Conjuncao> produto{Conjuncao{}};
        // Example: "(a or b) and c" gives parts [[a],[b]] and [[c]], so the product is
        // [[a,c],[b,c]]; a test repeated across parts is kept once per conjunction.
        for (const QString &p : e) {
            const std::vector<Conjuncao> parte = ler(p);
            std::vector<Conjuncao> seguinte;
            for (const Conjuncao &x : produto)
                for (const Conjuncao &y : parte) {
                    Conjuncao z = x;
                    for (int teste : y)
                        if (std::find(z.begin(), z.end(), teste) == z.end()) z.push_back(teste);
                    seguinte.push_back(std::move(z));
                }
            produto = std::move(seguinte);
        }
        return produto;
    }
    // Outer parentheses are stripped only when they enclose the whole text; otherwise it is read
    // as one comparison.
    if (entreParenteses(t)) return ler(t.mid(1, t.size() - 2));
    return {{lerTeste(t)}};
}

int Decisao::lerTeste(const QString &texto) {
    Teste teste{};
    if (texto.startsWith(QLatin1String("produto.codprod not in ("))) {
        if (!texto.contains(QLatin1String("estados")) || !texto.contains(QLatin1String(":pCODEMPRESA")))
            throw Erro(QStringLiteral("Sub-consulta desconhecida numa regra: ") + texto);
        teste.operacao = Operacao::Regra9;
    } else {
        // Groups: 1 the table.column name, 2 the operator, 3 a quoted literal, 4 an unsigned
        // number with an optional dot.
        static const QRegularExpression forma(
            QStringLiteral(R"(^(\w+\.\w+) (like|not like|=|<>|>|<|is null|is not null)(?: '([^']*)'| ([\d.]+))?$)"));
        const auto m = forma.match(texto);
        if (!m.hasMatch()) throw Erro(QStringLiteral("Teste desconhecido numa regra: ") + texto);
        teste.coluna = int(colunas_.indexOf(m.captured(1)));
        if (teste.coluna < 0) throw Erro(QStringLiteral("Coluna desconhecida numa regra: ") + m.captured(1));
        const QString op = m.captured(2);
        // A quoted empty literal leaves group 3 empty, so the trailing '' is what marks the test
        // textual.
        const bool textual = m.capturedLength(3) > 0 || m.captured(0).endsWith(QLatin1String("''"));
        const QByteArray literal = firebird::paraWin1252(m.captured(3));
        teste.numerico = m.capturedLength(4) > 0;
        if (teste.numerico) teste.numero = decimalDe(m.captured(4));
        if (op == QLatin1String("is null")) teste.operacao = Operacao::Nulo;
        else if (op == QLatin1String("is not null")) teste.operacao = Operacao::NaoNulo;
        else if (op == QLatin1String("like") || op == QLatin1String("not like")) {
            // Only the form the rules use: a percent sign and the ending.
            if (!literal.startsWith('%') || literal.mid(1).contains('%') || literal.contains('_'))
                throw Erro(QStringLiteral("Padrão desconhecido numa regra: ") + texto);
            // like '%xyz' becomes an ends-with test on xyz.
            teste.operacao = op == QLatin1String("like") ? Operacao::Termina : Operacao::NaoTermina;
            teste.texto = literal.mid(1).toStdString();
        } else if (!teste.numerico && !textual) {
            throw Erro(QStringLiteral("Teste desconhecido numa regra: ") + texto);
        } else if (op == QLatin1String("=") || op == QLatin1String("<>")) {
            teste.operacao = op == QLatin1String("=") ? Operacao::Igual : Operacao::Diferente;
            // For a numeric = or <> the literal is empty, and verdadeiro compares numero instead.
            teste.texto = std::string(semBrancosFinais(std::string_view(literal.constData(), size_t(literal.size()))));
        } else if (teste.numerico) {
            teste.operacao = op == QLatin1String(">") ? Operacao::Maior : Operacao::Menor;
        } else {
            throw Erro(QStringLiteral("Teste desconhecido numa regra: ") + texto);
        }
    }
    // Identical tests share one index, so decidir evaluates them once per row even when several
    // conditions use them.
    for (size_t i = 0; i < testes_.size(); ++i)
        if (testes_[i] == teste) return int(i);
    if (testes_.size() == MaximoDeTestes) throw Erro(QStringLiteral("Testes demais nas regras."));
    testes_.push_back(teste);
    return int(testes_.size()) - 1;
}

// fora is returned as the result of every Regra9 test.
uint32_t Decisao::decidir(const std::vector<ValorLinha> &linha, bool fora) const {
    Bits conhecido{}, verdade{};
    // Plain loops: this runs for every joined row of the catalogue.
    const auto todos = [&](const Conjuncao &e) {
        for (const int teste : e) {
            // Example: test 70 is word 1, bit 6. conhecido marks tests already evaluated for this
            // row and verdade holds their results.
            const size_t w = size_t(teste) >> 6;
            const uint64_t bit = uint64_t(1) << (teste & 63);
            if (!(conhecido[w] & bit)) {
                conhecido[w] |= bit;
                if (verdadeiro(testes_[size_t(teste)], linha, fora)) verdade[w] |= bit;
            }
            // Stops at the first false test; the conjunction's later tests are not evaluated.
            if (!(verdade[w] & bit)) return false;
        }
        return true;
    };
    uint32_t mascara = 0;
    for (size_t r = 0; r < condicoes_.size(); ++r) {
        const Compilada &c = condicoes_[r];
        // A failing common test skips all of this condition's conjunctions.
        if (!todos(c.comuns)) continue;
        for (const Conjuncao &e : c.restantes)
            if (todos(e)) {
                mascara |= uint32_t(1) << r;
                break;
            }
    }
    return mascara;
}

inline bool Decisao::verdadeiro(const Teste &t, const std::vector<ValorLinha> &linha, bool fora) const {
    if (t.operacao == Operacao::Regra9) return fora;
    const ValorLinha &v = linha[size_t(t.coluna)];
    if (t.operacao == Operacao::Nulo) return v.nulo;
    // A null value makes every test except is null false, including not like and <>.
    if (v.nulo) return false;
    switch (t.operacao) {
    case Operacao::NaoNulo: return true;
    case Operacao::Termina: return v.texto.ends_with(t.texto);
    case Operacao::NaoTermina: return !v.texto.ends_with(t.texto);
    // Text equality ignores trailing spaces of the row value; the literal lost its own when
    // parsed.
    case Operacao::Igual: return t.numerico ? v.numero == t.numero : semBrancosFinais(v.texto) == t.texto;
    case Operacao::Diferente: return t.numerico ? v.numero != t.numero : semBrancosFinais(v.texto) != t.texto;
    case Operacao::Maior: return v.numero > t.numero;
    case Operacao::Menor: return v.numero < t.numero;
    default: return false;
    }
}

}  // namespace verificacoes::interno
