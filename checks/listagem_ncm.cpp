/*
 * Finds NCM problems and merges them into a listing that has already been read. AchadosNcm
 * collects findings in one of two ways: from rows the program already reads (observar) or from its
 * own NCM query (ler). In both cases it checks each NCM with tabela_.conferir and keeps only the
 * rows that get a finding. juntar sorts the findings and wraps the listing in ListagemComNcm,
 * which shows them as extra rows at the place the statement's order would put them, without
 * copying the listing. guardarLinhas reads a query's rows into LinhasGuardadas, one byte buffer
 * with offsets, which keeps them after the query is closed.
 */
#include "checks/listagem_ncm_p.h"

#include "checks/avaliacao_p.h"
#include "checks/esquema.h"
#include "checks/regras.h"
#include "platform/firebird/win1252.h"

#include <algorithm>
#include <array>

namespace verificacoes::interno {
namespace {

// The listing's sixteen columns by position (colunasListagem()).
enum CampoListagem { CDescErro = 0, CProduto = 1, CGrupo = 2, CSubgrupo = 3, CCsosn = 8, CCodNcm = 15 };
// Matches the sixteen expressions of each rule block.
constexpr int CamposListagem = 16;

// Takes an owned copy, because the view points into the query's current row or into a guard string
// that the next read overwrites.
std::optional<std::string> copia(std::optional<std::string_view> v) {
    if (!v) return std::nullopt;
    return std::string(*v);
}

// A field as the query's readers see it: a CHAR without its pad, a number as its text.
std::optional<std::string_view> campoLido(const firebird::Consulta &c, int i, std::string &guarda) {
    // A null field is returned as nullopt, never as empty text.
    if (c.nulo(i)) return std::nullopt;
    switch (c.tipo(i)) {
    case firebird::Consulta::Tipo::Texto: return c.bytes(i);
    case firebird::Consulta::Tipo::TextoFixo: return semBrancosFinais(c.bytes(i));
    // Any other type, such as a number, is converted to WIN1252 text in guarda; the view stays
    // valid only until guarda is written again.
    default:
        guarda = firebird::paraWin1252(c.texto(i)).toStdString();
        return std::string_view(guarda);
    }
}

// Rows kept as read: one buffer of bytes, each field an offset and a length (-1: null).
class LinhasGuardadas final : public firebird::LinhasProntas {
public:
    // One width per column, starting at zero.
    explicit LinhasGuardadas(QStringList campos) : campos_(std::move(campos)), larguras_(std::size_t(campos_.size())) {}

    // The row needs one entry per column. A null keeps the current offset and a length of -1.
    // Widths track the longest value in bytes.
    void acrescentar(const std::vector<std::optional<std::string_view>> &linha) {
        for (std::size_t i = 0; i < linha.size(); ++i) {
            if (!linha[i]) {
                camposDasLinhas_.push_back({dados_.size(), -1});
                continue;
            }
            camposDasLinhas_.push_back({dados_.size(), qint64(linha[i]->size())});
            dados_.append(*linha[i]);
            larguras_[i] = std::max(larguras_[i], int(linha[i]->size()));
        }
    }

    QStringList campos() const override { return campos_; }
    // With no columns there are no rows, which also avoids a division by zero.
    std::size_t quantidade() const override { return campos_.isEmpty() ? 0 : camposDasLinhas_.size() / std::size_t(campos_.size()); }
    // Offsets are stored instead of views because appending to dados_ can move its bytes.
    std::optional<std::string_view> valor(std::size_t linha, int campo) const override {
        const Campo &c = camposDasLinhas_[linha * std::size_t(campos_.size()) + std::size_t(campo)];
        if (c.tamanho < 0) return std::nullopt;
        return std::string_view(dados_).substr(c.inicio, std::size_t(c.tamanho));
    }
    int largura(int campo) const override { return larguras_[std::size_t(campo)]; }

private:
    struct Campo {
        std::size_t inicio;
        qint64 tamanho;
    };
    QStringList campos_;
    std::vector<int> larguras_;
    std::string dados_;
    std::vector<Campo> camposDasLinhas_;
};

// The listing with the findings' rows standing where the order puts them: all of them after the
// listing's rows whose description comes before the NCM rules', since every rule's rows are
// contiguous and their descriptions compare before their products do.
class ListagemComNcm final : public firebird::LinhasProntas {
public:
    // Binary search for the first listing row whose description does not compare below the first
    // finding's description; this needs the listing sorted by its description. With descriptions
    // A, B, B, P and findings starting at N, posicao_ is 3. Widths start from the listing's widths
    // and grow with the findings' values.
    ListagemComNcm(std::shared_ptr<const firebird::LinhasProntas> listagem, std::vector<AchadosNcm::Achado> achados)
        : listagem_(std::move(listagem)), achados_(std::move(achados)) {
        for (const AchadoNcm a : {AchadoNcm::FormatoInvalido, AchadoNcm::Inexistente})
            descricoes_[std::size_t(a)] = firebird::paraWin1252(descricaoDoAchado(a)).toStdString();
        const std::string_view primeira = descricoes_[std::size_t(AchadoNcm::FormatoInvalido)];
        std::size_t inicio = 0, fim = listagem_->quantidade();
        while (inicio < fim) {
            const std::size_t meio = inicio + (fim - inicio) / 2;
            if (compararComoBanco(listagem_->valor(meio, CDescErro), primeira) < 0) inicio = meio + 1;
            else fim = meio;
        }
        posicao_ = inicio;
        for (int c = 0; c < CamposListagem; ++c) larguras_[std::size_t(c)] = listagem_->largura(c);
        for (const AchadosNcm::Achado &a : achados_) {
            alargar(CDescErro, descricoes_[std::size_t(a.achado)]);
            alargar(CProduto, a.produto);
            alargar(CGrupo, a.grupo);
            alargar(CSubgrupo, a.subgrupo);
            alargar(CCsosn, a.csosn);
            alargar(CCodNcm, a.ncm);
        }
    }

    QStringList campos() const override { return listagem_->campos(); }
    std::size_t quantidade() const override { return listagem_->quantidade() + achados_.size(); }

    // Three ranges. With a 10-row listing, posicao_ 4 and 3 findings: rows 0 to 3 are listing rows
    // 0 to 3, rows 4 to 6 are findings 0 to 2, and row 7 is listing row 4.
    std::optional<std::string_view> valor(std::size_t linha, int campo) const override {
        if (linha < posicao_) return listagem_->valor(linha, campo);
        if (linha >= posicao_ + achados_.size()) return listagem_->valor(linha - achados_.size(), campo);
        const AchadosNcm::Achado &a = achados_[linha - posicao_];
        auto texto = [](const std::optional<std::string> &t) -> std::optional<std::string_view> {
            if (!t) return std::nullopt;
            return std::string_view(*t);
        };
        switch (campo) {
        case CDescErro: return descricoes_[std::size_t(a.achado)];
        case CProduto: return texto(a.produto);
        case CGrupo: return texto(a.grupo);
        case CSubgrupo: return texto(a.subgrupo);
        case CCsosn: return texto(a.csosn);
        case CCodNcm: return texto(a.ncm);
        default: return std::string_view();  // the empty text, as rule 13 shows there
        }
    }

    int largura(int campo) const override { return larguras_[std::size_t(campo)]; }

private:
    // A null leaves the width as it is.
    void alargar(int campo, const std::optional<std::string> &texto) {
        if (texto) larguras_[std::size_t(campo)] = std::max(larguras_[std::size_t(campo)], int(texto->size()));
    }

    std::shared_ptr<const firebird::LinhasProntas> listagem_;
    std::vector<AchadosNcm::Achado> achados_;
    std::array<std::string, 3> descricoes_;
    std::array<int, CamposListagem> larguras_{};
    std::size_t posicao_ = 0;
};

}  // namespace

// A null sorts before any text, and two nulls are equal. Texts are compared byte by byte without
// their trailing blanks, so "AB " equals "AB".
int compararComoBanco(const std::optional<std::string_view> &a, const std::optional<std::string_view> &b) {
    if (!a || !b) return int(bool(a)) - int(bool(b));
    return semBrancosFinais(*a).compare(semBrancosFinais(*b));
}

// The row comes from sqlLinhasJuntadas. Column positions are looked up in colunasLidas() once, on
// the first row; rows whose NCM has no finding are skipped.
void AchadosNcm::observar(const firebird::Consulta &linha) {
    if (colunas_.empty())
        for (const char *nome : {"clasfisc.codigoncm", "produto.codprod", "produto.descricao", "gruprod.descricao",
                                 "subgrup.descricao", "csosn_prod.codcsosn"})
            colunas_.push_back(int(colunasLidas().indexOf(QLatin1String(nome))));
    const int ncm = colunas_[0];
    const AchadoNcm achado = tabela_.conferir(linha.nulo(ncm) ? std::nullopt : std::optional(linha.bytes(ncm)));
    if (achado == AchadoNcm::Nenhum) return;
    std::string guarda;
    Achado a{achado, {}, {}, {}, {}, {}};
    // The product text as the statement makes it: code, " - ", the description as stored.
    if (!linha.nulo(colunas_[1]) && !linha.nulo(colunas_[2]))
        a.produto = std::to_string(linha.inteiroSemEscala(colunas_[1])) + " - " + std::string(linha.bytes(colunas_[2]));
    // All four fields share guarda, and each value is copied before the next read overwrites it.
    a.grupo = copia(campoLido(linha, colunas_[3], guarda));
    a.subgrupo = copia(campoLido(linha, colunas_[4], guarda));
    a.csosn = copia(campoLido(linha, colunas_[5], guarda));
    a.ncm = copia(campoLido(linha, ncm, guarda));
    achados_.push_back(std::move(a));
}

// Runs sqlLinhasComNcm under the given transaction; the empty branch code means no parameter is
// bound. Columns are read by position: 0 product, 1 group, 2 subgroup, 3 CSOSN, 4 NCM.
void AchadosNcm::ler(firebird::Conexao &conexao, firebird::Transacao &instantaneo, Variante variante) {
    firebird::Consulta consulta(sqlLinhasComNcm(variante));
    consulta.setConexao(&conexao);
    consulta.setTransacao(&instantaneo);
    abrirComFilial(consulta, QString());
    std::string guarda;
    std::string guardaNcm;
    for (; !consulta.fim(); consulta.proximo()) {
        // The NCM has its own guard because its view must stay valid while the other fields are
        // read into guarda.
        const std::optional<std::string_view> ncm = campoLido(consulta, 4, guardaNcm);
        const AchadoNcm achado = tabela_.conferir(ncm);
        if (achado == AchadoNcm::Nenhum) continue;
        Achado a{achado, {}, {}, {}, {}, copia(ncm)};
        a.produto = copia(campoLido(consulta, 0, guarda));
        a.grupo = copia(campoLido(consulta, 1, guarda));
        a.subgrupo = copia(campoLido(consulta, 2, guarda));
        a.csosn = copia(campoLido(consulta, 3, guarda));
        achados_.push_back(std::move(a));
    }
    consulta.fechar();
}

// The stable sort puts FormatoInvalido findings first. Within each kind, findings are sorted by
// product when ordenarProdutos is set and keep their reading order otherwise. The findings are
// then handed over to the wrapper.
std::shared_ptr<const firebird::LinhasProntas> AchadosNcm::juntar(std::shared_ptr<const firebird::LinhasProntas> listagem,
                                                                  bool ordenarProdutos) {
    // "NCM COM FORMATO INVALIDO" sorts before "NCM INEXISTENTE NA TABELA VIGENTE".
    std::stable_sort(achados_.begin(), achados_.end(), [&](const Achado &a, const Achado &b) {
        if (a.achado != b.achado) return a.achado == AchadoNcm::FormatoInvalido;
        if (!ordenarProdutos) return false;
        return compararComoBanco(a.produto, b.produto) < 0;
    });
    return std::make_shared<ListagemComNcm>(std::move(listagem), std::move(achados_));
}

// Reads every remaining row and then closes the query. Each column has its own guard, so converted
// fields in the same row do not overwrite each other before acrescentar copies them.
std::shared_ptr<const firebird::LinhasProntas> guardarLinhas(firebird::Consulta &consulta) {
    QStringList nomes;
    for (int i = 0; i < consulta.numeroCampos(); ++i) nomes << consulta.nomeCampo(i);
    auto linhas = std::make_shared<LinhasGuardadas>(nomes);
    std::vector<std::optional<std::string_view>> linha(std::size_t(nomes.size()));
    std::vector<std::string> guardas(std::size_t(nomes.size()));
    for (; !consulta.fim(); consulta.proximo()) {
        for (int i = 0; i < nomes.size(); ++i) linha[std::size_t(i)] = campoLido(consulta, i, guardas[std::size_t(i)]);
        linhas->acrescentar(linha);
    }
    consulta.fechar();
    return linhas;
}

}  // namespace verificacoes::interno
