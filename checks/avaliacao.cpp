#include "checks/avaliacao_p.h"

#include "platform/erro/Erro.h"
#include "platform/firebird/win1252.h"

#include <QRegularExpression>

namespace verificacoes::interno {

namespace {

__int128 potencia10(int n) {
    __int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// "a and (b or c)" split at " and " outside parentheses and quotes; one part when there is none.
QStringList dividir(const QString &texto, const QString &separador) {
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
            i += separador.size() - 1;
        }
    }
    partes << texto.mid(inicio);
    return partes;
}

// Whether the text is one parenthesised group as a whole: "(a or b)", not "(a) and (b)".
bool entreParenteses(const QString &texto) {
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

int comparar(const Decimal &a, const Decimal &b) {
    const int escala = std::min(a.escala, b.escala);
    const __int128 x = a.valor * potencia10(a.escala - escala);
    const __int128 y = b.valor * potencia10(b.escala - escala);
    return x < y ? -1 : x > y ? 1 : 0;
}

Decimal decimalDe(const QString &literal) {
    Decimal d;
    const qsizetype ponto = literal.indexOf(u'.');
    const QString digitos = ponto < 0 ? literal : literal.left(ponto) + literal.mid(ponto + 1);
    bool ok = false;
    d.valor = digitos.toLongLong(&ok);
    if (!ok) throw Erro(QStringLiteral("Número inválido numa regra: ") + literal);
    d.escala = ponto < 0 ? 0 : -int(literal.size() - ponto - 1);
    return d;
}

std::string_view semBrancosFinais(std::string_view texto) {
    while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
    return texto;
}

Condicao::Condicao(const QStringList &alternativas, const QStringList &colunas) : colunas_(colunas) {
    No ou{No::Ou, {}, -1};
    for (const QString &a : alternativas) ou.filhos.push_back(ler(a));
    nos_.push_back(ou);
    raiz_ = int(nos_.size()) - 1;
}

int Condicao::ler(const QString &texto) {
    const QString t = texto.trimmed();
    if (t.startsWith(QLatin1String("produto.codprod not in ("))) return lerTeste(t);
    const QStringList ou = dividir(t, QStringLiteral(" or "));
    if (ou.size() > 1) {
        No no{No::Ou, {}, -1};
        for (const QString &p : ou) no.filhos.push_back(ler(p));
        nos_.push_back(no);
        return int(nos_.size()) - 1;
    }
    const QStringList e = dividir(t, QStringLiteral(" and "));
    if (e.size() > 1) {
        No no{No::E, {}, -1};
        for (const QString &p : e) no.filhos.push_back(ler(p));
        nos_.push_back(no);
        return int(nos_.size()) - 1;
    }
    if (entreParenteses(t)) return ler(t.mid(1, t.size() - 2));
    return lerTeste(t);
}

int Condicao::lerTeste(const QString &texto) {
    Teste teste{};
    if (texto.startsWith(QLatin1String("produto.codprod not in ("))) {
        if (!texto.contains(QLatin1String("estados")) || !texto.contains(QLatin1String(":pCODEMPRESA")))
            throw Erro(QStringLiteral("Sub-consulta desconhecida numa regra: ") + texto);
        teste.operacao = Operacao::Regra9;
    } else {
        static const QRegularExpression forma(
            QStringLiteral(R"(^(\w+\.\w+) (like|not like|=|<>|>|<|is null|is not null)(?: '([^']*)'| ([\d.]+))?$)"));
        const auto m = forma.match(texto);
        if (!m.hasMatch()) throw Erro(QStringLiteral("Teste desconhecido numa regra: ") + texto);
        teste.coluna = int(colunas_.indexOf(m.captured(1)));
        if (teste.coluna < 0) throw Erro(QStringLiteral("Coluna desconhecida numa regra: ") + m.captured(1));
        const QString op = m.captured(2);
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
            teste.operacao = op == QLatin1String("like") ? Operacao::Termina : Operacao::NaoTermina;
            teste.texto = literal.mid(1).toStdString();
        } else if (!teste.numerico && !textual) {
            throw Erro(QStringLiteral("Teste desconhecido numa regra: ") + texto);
        } else if (op == QLatin1String("=") || op == QLatin1String("<>")) {
            teste.operacao = op == QLatin1String("=") ? Operacao::Igual : Operacao::Diferente;
            teste.texto = std::string(semBrancosFinais(std::string_view(literal.constData(), size_t(literal.size()))));
        } else if (teste.numerico) {
            teste.operacao = op == QLatin1String(">") ? Operacao::Maior : Operacao::Menor;
        } else {
            throw Erro(QStringLiteral("Teste desconhecido numa regra: ") + texto);
        }
    }
    testes_.push_back(teste);
    nos_.push_back({No::Folha, {}, int(testes_.size()) - 1});
    return int(nos_.size()) - 1;
}

bool Condicao::verdadeira(const std::vector<ValorLinha> &linha, bool foraDaAliquotaDaFilial) const {
    return avaliar(raiz_, linha, foraDaAliquotaDaFilial);
}

bool Condicao::avaliar(int indice, const std::vector<ValorLinha> &linha, bool fora) const {
    const No &no = nos_[size_t(indice)];
    switch (no.tipo) {
    case No::Ou:
        for (int f : no.filhos)
            if (avaliar(f, linha, fora)) return true;
        return false;
    case No::E:
        for (int f : no.filhos)
            if (!avaliar(f, linha, fora)) return false;
        return true;
    case No::Folha: break;
    }
    const Teste &t = testes_[size_t(no.teste)];
    if (t.operacao == Operacao::Regra9) return fora;
    const ValorLinha &v = linha[size_t(t.coluna)];
    if (t.operacao == Operacao::Nulo) return v.nulo;
    if (v.nulo) return false;
    switch (t.operacao) {
    case Operacao::NaoNulo: return true;
    case Operacao::Termina: return v.texto.ends_with(t.texto);
    case Operacao::NaoTermina: return !v.texto.ends_with(t.texto);
    case Operacao::Igual:
        return t.numerico ? comparar(v.numero, t.numero) == 0 : semBrancosFinais(v.texto) == t.texto;
    case Operacao::Diferente:
        return t.numerico ? comparar(v.numero, t.numero) != 0 : semBrancosFinais(v.texto) != t.texto;
    case Operacao::Maior: return comparar(v.numero, t.numero) > 0;
    case Operacao::Menor: return comparar(v.numero, t.numero) < 0;
    default: return false;
    }
}

}  // namespace verificacoes::interno
