/*
 * Reads a prepared-report file into the pages, turning each failure into an Erro that names the
 * file with the platform's separators.
 */
#include "app/relatorio_preparado.h"

#include "engine/preview_pages.h"
#include "platform/erro/Erro.h"

#include <QDir>

void carregarRelatorioPreparado(TfrxPreviewPages &paginas, const QString &arquivo)
{
    const QString exibido = QDir::toNativeSeparators(arquivo);
    bool existe = false;
    try {
        existe = paginas.LoadFromFile(arquivo);
    } catch (const Erro &e) {
        throw Erro(QStringLiteral("O arquivo \"%1\" não é um relatório preparado válido.\n%2").arg(exibido, e.mensagem()));
    }
    // A false return from LoadFromFile is taken as the file being absent.
    if (!existe)
        throw Erro(QStringLiteral("O arquivo \"%1\" não existe.").arg(exibido));
}
