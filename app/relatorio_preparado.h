#pragma once
// A prepared-report file named on the command line (--preparado of --pdf and --imprimir), read
// into the pages with every refusal naming the file.
#include <QString>

class TfrxPreviewPages;

// Throws Erro: "O arquivo "X" não existe.", or "O arquivo "X" não é um relatório preparado
// válido." followed by the reason on its own line.
void carregarRelatorioPreparado(TfrxPreviewPages &paginas, const QString &arquivo);
