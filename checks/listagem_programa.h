#pragma once
// The listing made by the program: the joined rows are read once, each is decided against all
// fifteen rules here (avaliacao_p.h), and the offending ones are repeated per rule, given the
// rule's columns and sorted as "order by 1,2" sorts them. The engine then only joins and fetches,
// which is about half of what it spends interpreting the rules' expressions on every row.
//
// Exactly equal to the literal statement only where the program compares as the database does:
// codes and flags in single-byte text columns of the character set's own binary collation,
// bases and rates exact numbers (NUMERIC, DECIMAL, integers), product codes integers. Any other
// kind of column (a case-insensitive collation, a DOUBLE PRECISION rate, another character set)
// makes the reader return nothing, and the caller runs the statement instead.
#include "checks/catalogo.h"
#include "platform/firebird/BancoFirebird.h"

#include <functional>
#include <memory>

namespace verificacoes {

// Reads in the snapshot; aposBuscar, when given, is the fetch hook of the joined rows' statement
// (Consulta::setAposBuscar). Throws Erro as the statement would fail; the branch's code must
// already be known to be valid.
std::shared_ptr<const firebird::LinhasProntas> lerListagemNoPrograma(firebird::Conexao &conexao,
                                                                     firebird::Transacao &instantaneo,
                                                                     Variante variante, const QString &codigoFilial,
                                                                     const std::function<void(int)> &aposBuscar = {});

// Whether the database's columns are of the kinds the program decides exactly (above).
bool colunasDecidiveisNoPrograma(firebird::Conexao &conexao, firebird::Transacao *instantaneo = nullptr);

}  // namespace verificacoes
