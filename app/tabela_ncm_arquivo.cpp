/*
 * Finds the NCM table file (a path remembered in the user's INI settings, otherwise the last-named
 * .json in "dados" beside the executable), reads it under a size cap into a shared read-only
 * table, and keeps the check-box choice. Each settings access opens its own QSettings on the same
 * user-scope INI file, so separate calls share state only through that file.
 */
#include "app/tabela_ncm_arquivo.h"

#include "platform/arquivos/leitura_entrada.h"
#include "platform/erro/Erro.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace tabelancm {
namespace {

// The official table is about 3 MB; twenty times that is still a table, anything larger is not.
constexpr qint64 TamanhoMaximo = 64 * 1024 * 1024;

// A fresh object per call: lembrarConferir's value is saved when its temporary is destroyed at the
// end of that statement.
std::unique_ptr<QSettings> configuracoes() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quelvora"),
                                       QStringLiteral("quelvora"));
}

QString nomeMostrado(const QString &arquivo) { return QDir::toNativeSeparators(arquivo); }

}  // namespace

QString arquivoPadrao() {
    const QString escolhida = configuracoes()->value(QStringLiteral("ncm/tabela")).toString();
    if (!escolhida.isEmpty()) return escolhida;
    const QDir dados(QCoreApplication::applicationDirPath() + QStringLiteral("/dados"));
    const QStringList tabelas = dados.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    if (tabelas.isEmpty())
        throw Erro(QStringLiteral("Nenhuma tabela NCM foi encontrada na pasta \"%1\". Baixe a tabela NCM vigente "
                                  "(arquivo JSON) e coloque-a nessa pasta, ou indique o arquivo da tabela.")
                       .arg(nomeMostrado(dados.path())));
    // The list is sorted by name, so of Tabela_NCM_Vigente_20250101.json and
    // Tabela_NCM_Vigente_20261105.json the second is taken.
    return dados.filePath(tabelas.constLast());
}

std::shared_ptr<const verificacoes::TabelaNcm> carregar(const QString &arquivo, QDate hoje) {
    return std::make_shared<const verificacoes::TabelaNcm>(verificacoes::TabelaNcm::deJson(
        entrada::lerArquivo(arquivo, TamanhoMaximo, QStringLiteral("uma tabela NCM")), nomeMostrado(arquivo), hoje));
}

std::shared_ptr<const verificacoes::TabelaNcm> carregarEscolhida(const std::optional<QString> &arquivo) {
    // With no file named, arquivoPadrao may throw before anything is read.
    return carregar(arquivo ? *arquivo : arquivoPadrao());
}

// A missing key reads as false, so the check starts off.
bool conferirLembrado() { return configuracoes()->value(QStringLiteral("ncm/conferir"), false).toBool(); }

void lembrarConferir(bool conferir) {
    configuracoes()->setValue(QStringLiteral("ncm/conferir"), conferir);
}

}  // namespace tabelancm
