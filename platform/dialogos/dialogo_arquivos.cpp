/*
 * Puts a proxy model between Qt's file dialog and its file system model and rewrites the text of
 * three columns: size, type and modification time. A folder's type becomes "Pasta", and dates and
 * sizes follow the Brazilian locale. Other roles, other columns, and a source that is not a
 * QFileSystemModel pass through unchanged.
 */
#include "platform/dialogos/dialogo_arquivos.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {

// The dialog's columns, as its file system model numbers them.
enum Coluna { Nome, Tamanho, Tipo, Alteracao };

class ListaBrasileira : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &indice, int papel) const override {
        const auto *arquivos = qobject_cast<const QFileSystemModel *>(sourceModel());
        // Only display text is rewritten; sorting, icons and tooltips still come from the source
        // model.
        if (papel != Qt::DisplayRole || !arquivos || !indice.isValid())
            return QIdentityProxyModel::data(indice, papel);
        const QModelIndex origem = mapToSource(indice);
        // Built on the first call and shared by every later one.
        static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
        switch (indice.column()) {
        case Tamanho:
            // A folder's size cell keeps the source model's own text.
            if (arquivos->isDir(origem))
                break;
            // Formatted with the Brazilian locale, so the number uses a decimal comma.
            return brasil.formattedDataSize(arquivos->size(origem));
        case Tipo:
            if (arquivos->isDir(origem))
                return QStringLiteral("Pasta");
            break;
        case Alteracao: {
            const QDateTime quando = arquivos->lastModified(origem);
            // A file with no valid time shows an empty cell.
            return quando.isValid() ? brasil.toString(quando, QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
        }
        default:
            break;
        }
        return QIdentityProxyModel::data(indice, papel);
    }
};

}  // namespace

void aportuguesarDialogoArquivos(QFileDialog &dialogo) {
    // The dialog owns the proxy; the file system model under it is the dialog's own.
    dialogo.setProxyModel(new ListaBrasileira(&dialogo));
}
