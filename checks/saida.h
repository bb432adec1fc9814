#pragma once
// What one output (the workbook, the report, each batch command) reads: the branch it is for and
// the variant's statements for that branch, opened the same way everywhere so that every output
// takes the same branch, refuses the same codes and explains the same failures.
#include "checks/catalogo.h"
#include "platform/firebird/BancoFirebird.h"

#include <QString>
#include <optional>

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

    Variante variante() const { return ativos ? Variante::ProdutosAtivos : Variante::TodosProdutos; }
};

struct Filial {
    QString codigo;
    QString nome;
};

// Decides the branch of a request: the code given, or the first of the list. A code the
// database has no branch for is refused ("A filial "77" não existe no banco de dados."), an empty
// or non-numeric code and a database of another version are explained as abrirComFilial does.
Filial resolverFilial(firebird::Conexao &conexao, const std::optional<QString> &codigo);

// The listing, counts and total of the request's variant, opened for its branch.
class ConsultasSaida {
public:
    ConsultasSaida(firebird::Conexao &conexao, const PedidoVerificacao &pedido);
    ConsultasSaida(const ConsultasSaida &) = delete;
    ConsultasSaida &operator=(const ConsultasSaida &) = delete;

    const Filial &filial() const { return filial_; }
    firebird::Consulta &listagem() { return listagem_; }
    firebird::Consulta &contagens() { return contagens_; }
    firebird::Consulta &total() { return total_; }

private:
    Filial filial_;
    firebird::Consulta listagem_, contagens_, total_;
};

}  // namespace verificacoes
