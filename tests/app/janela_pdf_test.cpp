// The main window holds the PDF export component: while the window exists the engine's filter
// list offers it (the preview's export menu is that list), with the report's settings.
#include "app/UQuelvora.h"
#include "connection/UConexao.h"
#include "tests/fixtures/BancoTemporario.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PdfJanela, ExportarPDFNaListaDeFiltrosEnquantoAJanelaExiste)
{
    static int argc = 1;
    static char nome[] = "janela_pdf_test";
    static char *argv[] = {nome, nullptr};
    // Made once and never destroyed, like the application in the other window tests.
    static QApplication *app = new QApplication(argc, argv);
    (void)app;

    fixtures::BancoTemporario banco;
    banco.inserirReferencias();
    // These variables stay set for the rest of the process, and the session reads its database
    // from them.
    qputenv("CAMINHOBANCOVOSTREN", banco.caminho().toUtf8());
    qputenv("USUARIOBANCOVOSTREN", "SYSDBA");
    qputenv("SENHABANCOVOSTREN", "masterkey");
    QTemporaryDir programa;
    // A fresh program folder and an aliases file that was never created, so no alias on this
    // machine affects the connection.
    TConexao sessao({programa.path(), QDir(programa.path()).filePath("sem-aliases.ini")});

    // Counted before the window, so the check proves that construction adds exactly one filter and
    // destruction removes it.
    const qsizetype antes = frxExportFilters().size();
    {
        TfrmQuelvora janela(sessao);
        ASSERT_EQ(frxExportFilters().size(), antes + 1);
        EXPECT_EQ(frxExportFilters().last(), &janela.ExportarPDF);
        EXPECT_EQ(frxExportFilters().last()->FilterDescription(), QStringLiteral("Arquivo PDF"));
        const TfrxPDFExport &pdf = janela.ExportarPDF;
        EXPECT_TRUE(pdf.ShowDialog && pdf.ShowProgress && pdf.Compressed && pdf.HTMLTags);
        EXPECT_FALSE(pdf.EmbeddedFonts || pdf.Outline || pdf.Background || pdf.PrintOptimized || pdf.OverwritePrompt);
        EXPECT_EQ(pdf.Author, QStringLiteral("Quelvora Relatórios"));
        // Printing, changing, copying and annotating are allowed, with no user or owner password.
        EXPECT_EQ(pdf.ProtectionFlags, ePrint | eModify | eCopy | eAnnot);
        EXPECT_TRUE(pdf.UserPassword.isEmpty() && pdf.OwnerPassword.isEmpty());
    }
    EXPECT_EQ(frxExportFilters().size(), antes);
}

} // namespace
