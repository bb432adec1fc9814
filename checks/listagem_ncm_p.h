#pragma once
// The NCM findings of one output put into its listing. Internal to checks/.
//
// The two NCM rules fill the columns rule 13 fills (product, group, sub-group, CSOSN, NCM; the
// empty text in the others) and join the listing where "order by 1,2" puts their descriptions.
// Where the program reads the joined rows itself, each row is also looked at here, in that same
// read; where the rule statement runs instead, the joined rows with an NCM are read once more
// in the same snapshot, sorted by the database as the statement sorts its products.
#include "checks/catalogo.h"
#include "checks/tabela_ncm.h"
#include "platform/firebird/BancoFirebird.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace verificacoes::interno {

class AchadosNcm {
public:
    explicit AchadosNcm(const TabelaNcm &tabela) : tabela_(tabela) {}

    // One row of sqlLinhasJuntadas() as the query stands on it.
    void observar(const firebird::Consulta &linhaJuntada);
    // Reads sqlLinhasComNcm() in the snapshot.
    void ler(firebird::Conexao &conexao, firebird::Transacao &instantaneo, Variante variante);

    // The listing with the findings among its rows. ordenarProdutos: the findings came in the
    // order read and are sorted by product here, as the database orders a binary text.
    std::shared_ptr<const firebird::LinhasProntas> juntar(std::shared_ptr<const firebird::LinhasProntas> listagem,
                                                          bool ordenarProdutos);

    struct Achado {
        AchadoNcm achado;
        std::optional<std::string> produto, grupo, subgrupo, csosn, ncm;  // WIN1252
    };

private:
    const TabelaNcm &tabela_;
    std::vector<Achado> achados_;
    std::vector<int> colunas_;  // observar(): where the joined row holds what a finding shows
};

// A statement's rows read to their end into memory, as its readers would see them (a CHAR
// without its pad), so that other rows can be put among them.
std::shared_ptr<const firebird::LinhasProntas> guardarLinhas(firebird::Consulta &consulta);

// Text order of the database's binary collations: trailing blanks do not count, then the
// shorter first; a null before any text.
int compararComoBanco(const std::optional<std::string_view> &a, const std::optional<std::string_view> &b);

}  // namespace verificacoes::interno
