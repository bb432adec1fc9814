/*
 * Builds the set of NCM codes in force from the official JSON table and answers, for each product
 * code, whether it is malformed or absent from that set. deJson checks the whole document up front
 * and throws on the first defect, so a table it returns has a valid vigencia date and at least one
 * eight-digit code. conferir then costs one digit parse and one hash lookup per product. Table
 * codes and product codes both go through oitoDigitos, so they are compared as the same integer.
 */
#include "checks/tabela_ncm.h"

#include "platform/erro/Erro.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace verificacoes {

const QString descricaoNcmInexistente = QStringLiteral("NCM INEXISTENTE NA TABELA VIGENTE");
const QString descricaoNcmFormatoInvalido = QStringLiteral("NCM COM FORMATO INVALIDO");

namespace {

// Every rejection of the file goes through here, so each message names the file and ends with the
// reason.
Erro invalida(const QString &arquivo, const QString &motivo) {
    return Erro(QStringLiteral("O arquivo \"%1\" não é uma tabela NCM oficial válida: %2.").arg(arquivo, motivo));
}

// "dd/mm/aaaa", as every date of the table is written; an invalid QDate otherwise.
QDate data(const QString &texto) {
    // Anything but exactly ten characters with slashes at positions 2 and 5 is rejected before
    // parsing; QDate then rejects impossible days, so "31/02/2026" also yields an invalid date.
    if (texto.size() != 10 || texto[2] != u'/' || texto[5] != u'/') return {};
    bool ok[3] = {};
    const QStringView t(texto);
    const int dia = t.mid(0, 2).toInt(&ok[0]);
    const int mes = t.mid(3, 2).toInt(&ok[1]);
    const int ano = t.mid(6, 4).toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2]) return {};
    return QDate(ano, mes, dia);
}

// The code's digits as a number when it has exactly eight of them once the dots are gone.
std::optional<std::uint32_t> oitoDigitos(std::string_view codigo, bool ignorarBrancos) {
    // Skipping dots lets "0101.21.00" parse to 1012100; the count of digits, not the value, marks
    // a code as eight-digit, so leading zeros cannot make two codes collide. Counting stops at the
    // ninth digit, which keeps the value at most 99999999.
    std::uint32_t valor = 0;
    int digitos = 0;
    for (const char c : codigo) {
        if (c == '.' || (ignorarBrancos && c == ' ')) continue;
        if (c < '0' || c > '9' || ++digitos > 8) return std::nullopt;
        valor = valor * 10 + std::uint32_t(c - '0');
    }
    if (digitos != 8) return std::nullopt;
    return valor;
}

}  // namespace

TabelaNcm TabelaNcm::deJson(const QByteArray &conteudo, const QString &arquivo, QDate hoje) {
    QJsonParseError erro{};
    const QJsonDocument documento = QJsonDocument::fromJson(conteudo, &erro);
    if (erro.error != QJsonParseError::NoError)
        throw invalida(arquivo, QStringLiteral("o conteúdo não é JSON (defeito perto do byte %1)").arg(erro.offset));
    if (!documento.isObject())
        throw invalida(arquivo, QStringLiteral("o conteúdo não é um objeto JSON"));
    const QJsonObject raiz = documento.object();

    TabelaNcm tabela;
    tabela.arquivo_ = arquivo;
    tabela.hoje_ = hoje;
    // "Vigente em 13/08/2026": the date is what the outputs show.
    static const QRegularExpression dataVigencia(QStringLiteral("(\\d{2}/\\d{2}/\\d{4})"));
    // Only the first dd/mm/yyyy in the field is taken; a missing or non-string field becomes an
    // empty text, finds no match, and so leads to the vigência error below.
    const QRegularExpressionMatch achada = dataVigencia.match(raiz.value(QLatin1String("Data_Ultima_Atualizacao_NCM")).toString());
    if (achada.hasMatch()) tabela.vigencia_ = data(achada.captured(1));
    if (!tabela.vigencia_.isValid())
        throw invalida(arquivo, QStringLiteral("falta a data de vigência (\"Data_Ultima_Atualizacao_NCM\")"));
    const QJsonValue lista = raiz.value(QLatin1String("Nomenclaturas"));
    if (!lista.isArray())
        throw invalida(arquivo, QStringLiteral("falta a lista de códigos (\"Nomenclaturas\")"));

    const QJsonArray nomenclaturas = lista.toArray();
    tabela.vigentes_.reserve(std::size_t(nomenclaturas.size()));
    qsizetype posicao = 0;
    for (const QJsonValue &item : nomenclaturas) {
        ++posicao;
        // A non-object item yields an empty object, so it fails the Codigo check, reported with
        // its 1-based position.
        const QJsonObject entrada = item.toObject();
        const QJsonValue codigo = entrada.value(QLatin1String("Codigo"));
        if (!codigo.isString())
            throw invalida(arquivo, QStringLiteral("o item %1 da lista não tem \"Codigo\"").arg(posicao));
        // A character outside Latin-1 cannot pass as a digit, so such a code is skipped like a
        // heading.
        const QByteArray latin = codigo.toString().toLatin1();
        const auto numero = oitoDigitos(std::string_view(latin.constData(), std::size_t(latin.size())), false);
        // Chapters, headings and sub-headings are not codes a product may carry.
        if (!numero) continue;
        ++tabela.folhas_;
        const QDate inicio = data(entrada.value(QLatin1String("Data_Inicio")).toString());
        const QDate fim = data(entrada.value(QLatin1String("Data_Fim")).toString());
        // Dates are required of every leaf, even one not in force, so a single malformed entry
        // rejects the whole file.
        if (!inicio.isValid() || !fim.isValid())
            throw invalida(arquivo, QStringLiteral("o código %1 não tem \"Data_Inicio\" e \"Data_Fim\" no formato dd/mm/aaaa")
                                        .arg(codigo.toString()));
        // Both bounds are inclusive: a code whose Data_Fim is today is still in force.
        if (inicio <= hoje && hoje <= fim) tabela.vigentes_.insert(*numero);
    }
    if (tabela.folhas_ == 0)
        throw invalida(arquivo, QStringLiteral("a lista \"Nomenclaturas\" não tem nenhum código de oito dígitos"));
    return tabela;
}

QString TabelaNcm::vigenteEm() const {
    return QStringLiteral("Vigente em ") + vigencia_.toString(QStringLiteral("dd/MM/yyyy"));
}

QString TabelaNcm::rotulo() const { return QStringLiteral("Tabela NCM ") + vigenteEm().toLower(); }

AchadoNcm TabelaNcm::conferir(std::optional<std::string_view> ncm) const {
    // Blanks are ignored here but not in the table's codes, so the padded "01012100  " still finds
    // 1012100; "0101.21" has six digits and is FormatoInvalido, not Inexistente.
    if (!ncm || ncm->find_first_not_of(' ') == std::string_view::npos) return AchadoNcm::Nenhum;
    const auto numero = oitoDigitos(*ncm, true);
    if (!numero) return AchadoNcm::FormatoInvalido;
    return vigentes_.count(*numero) ? AchadoNcm::Nenhum : AchadoNcm::Inexistente;
}

const QString &descricaoDoAchado(AchadoNcm achado) {
    // A static empty text keeps the returned reference valid for Nenhum too.
    static const QString nenhuma;
    switch (achado) {
    case AchadoNcm::FormatoInvalido: return descricaoNcmFormatoInvalido;
    case AchadoNcm::Inexistente: return descricaoNcmInexistente;
    default: return nenhuma;
    }
}

}  // namespace verificacoes
