// The file list of Qt's own dialog under a C locale (as the tests run, and as many machines
// are set up): a folder's type, a file's size and its date of change read as in Brazil.
#include "platform/dialogos/dialogo_arquivos.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

QApplication &aplicacao() {
    static int argc = 1;
    static char nome[] = "quelvora";
    static char *argv[] = {nome, nullptr};
    static auto *app = new QApplication(argc, argv);
    return *app;
}

// The texts of the row whose first column is nome, as the dialog's list shows them.
QStringList linha(QAbstractItemView &lista, const QString &nome) {
    QAbstractItemModel *modelo = lista.model();
    const QModelIndex pasta = lista.rootIndex();
    for (int r = 0; r < modelo->rowCount(pasta); ++r) {
        if (modelo->index(r, 0, pasta).data().toString() != nome)
            continue;
        QStringList textos;
        for (int c = 0; c < 4; ++c)
            textos << modelo->index(r, c, pasta).data().toString();
        return textos;
    }
    return {};
}

TEST(DialogoArquivos, PastaTamanhoEDataComoNoBrasil) {
    aplicacao();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("notas")));
    QFile arquivo(dir.filePath(QStringLiteral("planilha.xlsx")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(QByteArray(1536, 'x'));
    arquivo.close();
    // Set once nothing is left to write, or the close would move it.
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    ASSERT_TRUE(arquivo.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(7, 8)), QFileDevice::FileModificationTime));
    arquivo.close();

    QFileDialog dialogo;
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    aportuguesarDialogoArquivos(dialogo);
    dialogo.setViewMode(QFileDialog::Detail);
    auto *arquivos = dialogo.findChild<QFileSystemModel *>();
    ASSERT_NE(arquivos, nullptr);
    QSignalSpy carregada(arquivos, &QFileSystemModel::directoryLoaded);
    dialogo.setDirectory(dir.path());
    dialogo.show();
    auto *lista = dialogo.findChild<QTreeView *>();
    ASSERT_NE(lista, nullptr);
    for (int i = 0; i < 50 && (linha(*lista, "notas").isEmpty() || linha(*lista, "planilha.xlsx").isEmpty()); ++i)
        carregada.wait(100);

    const QStringList pasta = linha(*lista, "notas");
    ASSERT_EQ(pasta.size(), 4);
    EXPECT_EQ(pasta[2].toStdString(), "Pasta");
    const QStringList planilha = linha(*lista, "planilha.xlsx");
    ASSERT_EQ(planilha.size(), 4);
    EXPECT_EQ(planilha[1].toStdString(), "1,50 KiB");
    EXPECT_EQ(planilha[3].toStdString(), "05/03/2026 07:08");
}

}  // namespace
