#pragma once
// Where the program finds the official NCM table, how it reads it, and the user's choice to
// check with it: the program's own settings (the user's configuration folder,
// "quelvora/quelvora.ini", beside the aliases), never the ERP's files.
//
//   [ncm]
//   conferir=true                        the window's check box, remembered
//   tabela=/home/ana/Tabela_NCM_Vigente_20261105.json   a table other than the shipped one
//
// Without "tabela", the table is the .json file in the folder "dados" beside the program whose
// name sorts last: the shipped one, or a newer download the user put there (the official names,
// Tabela_NCM_Vigente_AAAAMMDD.json, sort by date).
#include "checks/tabela_ncm.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace tabelancm {

// The file the program takes when none is named; throws Erro when there is none.
QString arquivoPadrao();

// Reads a regular file of at most a few megabytes (a device or a pipe named as the table is
// refused before any read) and makes the table of it. Throws Erro naming the file.
std::shared_ptr<const verificacoes::TabelaNcm> carregar(const QString &arquivo, QDate hoje = QDate::currentDate());
// The named file, or the default one when none is named.
std::shared_ptr<const verificacoes::TabelaNcm> carregarEscolhida(const std::optional<QString> &arquivo = std::nullopt);

bool conferirLembrado();
void lembrarConferir(bool conferir);

}  // namespace tabelancm
