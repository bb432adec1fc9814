#pragma once
// The inconsistency report prepared from a real embedded database: `produtos` products whose base
// is above 100 %, one listing row each (17 rows a page after the first), for branch 1.
#include "platform/firebird/BancoFirebird.h"
#include "platform/firebird/CursorConsulta.h"
#include "report/listagem.h"
#include "tests/fixtures/BancoTemporario.h"

#include <QApplication>

QApplication &aplicacaoDeTeste();

class RelatorioDeTeste {
public:
    explicit RelatorioDeTeste(int produtos);
    // Prepares the report (again), as the report command does before showing it.
    bool preparar();

    TfrxReport &relatorio() { return r.frxListagem; }
    TfrxPreviewPages &paginas() { return r.Paginas; }

    fixtures::BancoTemporario banco;
    firebird::Conexao conexao;
    firebird::Consulta listagem, contagem;
    firebird::CursorConsulta cursorListagem, cursorContagem;
    TRelatorioListagem r;
};
