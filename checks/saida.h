#pragma once
// What one output (the workbook, the report, each batch command) reads: the branch it is for and
// the variant's statements for that branch, opened the same way everywhere so that every output
// takes the same branch, refuses the same codes and explains the same failures.
#include "checks/catalogo.h"
#include "checks/tabela_ncm.h"
#include "platform/firebird/BancoFirebird.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace verificacoes {

// What a failed read of the branch list says before the database's own reason.
extern const QString erroLerFiliais;

// The branch list whole, in the database's order (codempresa, nomeempresa). Throws Erro with
// erroLerFiliais and the database's reason.
firebird::Linhas lerFiliais(firebird::Conexao &conexao);

// What an output is asked for: a branch code (none: the first branch of the list, as the window
// selects it when it opens) and whether only active products are checked.
struct PedidoVerificacao {
    std::optional<QString> filial;
    bool ativos = false;
    // Called after each fetch of the statement that reads the catalogue's rows, with the rows
    // fetched so far: where a test acts between two fetches of the one read.
    std::function<void(int linhas)> aposBuscar;
    // With a table, the two NCM rules join the listing (and so the counts and the total); without
    // one, the listing is the fifteen rules' alone.
    std::shared_ptr<const TabelaNcm> tabelaNcm;

    Variante variante() const { return ativos ? Variante::ProdutosAtivos : Variante::TodosProdutos; }
};

struct Filial {
    QString codigo;
    QString nome;
};

// Decides the branch of a request: the code given, or the first of the list. A code the
// database has no branch for is refused ("A filial "77" não existe no banco de dados."), an empty
// code, an empty branch list, a non-numeric code and a database of another version are explained
// as abrirComFilial does. Reads in the snapshot when one is given.
Filial resolverFilial(firebird::Conexao &conexao, const std::optional<QString> &codigo,
                      firebird::Transacao *instantaneo = nullptr);

// The count rows and the total of a listing, derived from its rows as they are read: one count
// row per rule with at least one row, in the order of the rules' first rows (the listing's
// order), QUANTIDADE the rows of that rule; the total their sum, none when there are no rows.
// Exactly what the count and total statements of the catalogue return for the same rows.
class ContagemOcorrencias {
public:
    struct Contagem {
        QString descricao;
        qint64 quantidade = 0;
    };

    void contar(const QString &descricao);  // one listing row
    const std::vector<Contagem> &contagens() const { return contagens_; }
    std::optional<qint64> total() const;

private:
    std::vector<Contagem> contagens_;
    qint64 total_ = 0;
};

// What one output reads, in one read-only snapshot opened first: the branch, then the
// listing of the request's variant, opened for that branch. Everything counted from the rows
// therefore describes the same moment as the rows, whatever the ERP writes meanwhile.
class LeituraSaida {
public:
    LeituraSaida(firebird::Conexao &conexao, const PedidoVerificacao &pedido);
    LeituraSaida(const LeituraSaida &) = delete;
    LeituraSaida &operator=(const LeituraSaida &) = delete;

    const Filial &filial() const { return filial_; }
    // The table the NCM rules were checked against; null when they were not.
    const TabelaNcm *tabelaNcm() const { return tabelaNcm_.get(); }
    // Open and standing on its first row; read it forward once.
    firebird::Consulta &listagem() { return listagem_; }
    firebird::Transacao &instantaneo() { return instantaneo_; }

private:
    firebird::Transacao instantaneo_;
    Filial filial_;
    std::shared_ptr<const TabelaNcm> tabelaNcm_;
    firebird::Consulta listagem_;
};

}  // namespace verificacoes
