#pragma once
// The official NCM table in force, as the government publishes it for download (one JSON
// object: "Data_Ultima_Atualizacao_NCM", "Ato", "Nomenclaturas"), and the two checks made with
// it on a product's NCM: a code of eight digits must be a leaf of the table in force on the day
// of the check, anything else that is not empty must at least be eight digits.
//
// The table is read once per output; the codes in force are kept as integers in a hash set, so
// that a product costs one lookup.
#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace verificacoes {

// The descriptions (DESC_ERRO) of the two rules, the link to the counts, report and workbook.
extern const QString descricaoNcmInexistente;    // "NCM INEXISTENTE NA TABELA VIGENTE"
extern const QString descricaoNcmFormatoInvalido;  // "NCM COM FORMATO INVALIDO"

enum class AchadoNcm { Nenhum, FormatoInvalido, Inexistente };

class TabelaNcm {
public:
    // The file's content (the caller reads the file, bounded); arquivo names it in the messages.
    // hoje decides which codes are in force: Data_Inicio <= hoje <= Data_Fim. Throws Erro naming
    // the file when the content is not JSON or not of the table's form.
    static TabelaNcm deJson(const QByteArray &conteudo, const QString &arquivo, QDate hoje);

    // The date of "Vigente em 13/08/2026".
    QDate vigencia() const { return vigencia_; }
    // "Vigente em 13/08/2026", as the table itself says it.
    QString vigenteEm() const;
    // "Tabela NCM vigente em 13/08/2026": how the outputs name the table their findings come from.
    QString rotulo() const;
    const QString &arquivo() const { return arquivo_; }
    QDate hoje() const { return hoje_; }

    int folhas() const { return folhas_; }  // entries of eight digits, in force or not
    std::size_t codigosVigentes() const { return vigentes_.size(); }

    // What the two rules say of one NCM as the database holds it (WIN1252 bytes, a CHAR with its
    // pad); nullopt is a null. Empty or only blanks is rule 13's finding, not these rules'.
    AchadoNcm conferir(std::optional<std::string_view> ncm) const;

private:
    QDate vigencia_;
    QDate hoje_;
    QString arquivo_;
    int folhas_ = 0;
    std::unordered_set<std::uint32_t> vigentes_;
};

// The rule's description for a finding; empty for none.
const QString &descricaoDoAchado(AchadoNcm achado);

}  // namespace verificacoes
