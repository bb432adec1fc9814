#pragma once
// Shared by the checks' tests: running a catalogue statement on a real database and reading its
// whole result as text, nulls told apart from the empty text; and the kinds of ERP schema met in
// the field, made on a fixture database.
#include "checks/catalogo.h"
#include "platform/firebird/BancoFirebird.h"
#include "tests/fixtures/BancoTemporario.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace teste {

inline const QString nulo = QStringLiteral("<null>");

struct Resultado {
    QStringList colunas;
    std::vector<QStringList> linhas;  // every field as text; a null field is teste::nulo
};

Resultado executar(firebird::Conexao &conexao, const QString &sql, const QString &codigoFilial);
// Closes, binds, opens and reads an existing query (prepared once, however often it runs).
Resultado executar(firebird::Consulta &consulta, const QString &codigoFilial);

// Same rows with the same texts in the same order, except that rows tying on the first two
// columns (one rule, one product: the product's several CSOSN rows) may come in any order among
// themselves. Returns an empty text when equal, otherwise the first difference.
QString diferencaListagem(const Resultado &referencia, const Resultado &programa);

// Exactly equal, row by row. Empty when equal.
QString diferencaExata(const Resultado &referencia, const Resultado &programa);

// The ERP's column types, keys and collations are its own. Each kind below is one an installer
// meets; the program decides the rules itself only on some of them (caminhoDaListagem).
enum class Esquema {
    Padrao,                 // integer key, VARCHAR codes, NUMERIC(15,4) bases and rates
    Variado,                // CHAR codes and description (the pad shows), bases of other exact kinds
    NumerosMistos,          // bases DECIMAL(9,3), NUMERIC(15,4), NUMERIC(15,4), INTEGER
    CodigoComIndiceUnico,   // no primary key; codprod NOT NULL with a unique index of its own
    CodigoRepetido,         // no key at all; codprod NOT NULL
    CodigoSemChave,         // no key and nullable codprod
    NumerosAproximados,     // bases DOUBLE PRECISION, FLOAT, NUMERIC(15,4), NUMERIC(15,4)
    ColunaPtbr,             // one code column of collation WIN_PTBR
    ColunaUtf8,             // one code column of character set UTF8
    TextoNoneComPadraoPtbr, // text columns NONE, WIN1252's default collation made WIN_PTBR
    CriadoComPadraoPtbr,    // columns made after WIN1252's default became WIN_PTBR
};

// Changes the fixture's empty tables to the kind; rows come after.
void aplicar(fixtures::BancoTemporario &banco, Esquema esquema);

// Whether the product code may repeat and be null there.
bool codigoRepete(Esquema esquema);
bool codigoAceitaNulo(Esquema esquema);

}  // namespace teste
