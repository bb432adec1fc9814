#pragma once
// The listing made by the program: the joined rows are read once, each is decided against all
// fifteen rules here (avaliacao_p.h), and the offending ones are repeated per rule, given the
// rule's columns and sorted as "order by 1,2" sorts them. The engine then only joins and fetches,
// which is about half of what it spends interpreting the rules' expressions on every row.
//
// Exactly equal to the literal statement only where the program compares as the database does,
// which caminhoDaListagem() proves from the database's own catalogue: product codes integers,
// never null and never repeated; codes and flags in single-byte text columns whose effective
// collation, and the connection character set's default collation, compare by the bytes; bases
// and rates exact numbers (NUMERIC, DECIMAL, integers). On any other database the reader
// returns nothing and the caller runs the statement instead: exactness before speed.
//
// One mend: where the statement itself cannot turn a number into the listing's text (a
// SMALLINT base of 100 shown as "100.000", an INTEGER of 10^8 or more), it fails, and the
// program shows the number.
#include "checks/catalogo.h"
#include "platform/firebird/BancoFirebird.h"

#include <functional>
#include <memory>

namespace verificacoes {

// Reads in the snapshot; aposBuscar, when given, is the fetch hook of the joined rows' statement
// (Consulta::setAposBuscar). Throws Erro as the statement would fail; the branch's code must
// already be known to be valid. aCadaLinha, when given, sees every joined row of the read (the
// query standing on it, columns in colunasLidas() order), so that rules decided elsewhere take
// no read of their own; it is called only once the program is known to decide.
std::shared_ptr<const firebird::LinhasProntas> lerListagemNoPrograma(
    firebird::Conexao &conexao, firebird::Transacao &instantaneo, Variante variante, const QString &codigoFilial,
    const std::function<void(int)> &aposBuscar = {},
    const std::function<void(const firebird::Consulta &)> &aCadaLinha = {});

// Which road an output's listing takes on this database, and why. Reads the system tables in
// the snapshot when one is given.
struct Caminho {
    bool peloPrograma = false;
    QString motivo;  // why the statement runs instead; empty on the program's road
};
Caminho caminhoDaListagem(firebird::Conexao &conexao, firebird::Transacao *instantaneo = nullptr);

}  // namespace verificacoes
