// The PDF export options dialog driven as a user drives it: keys and clicks on the real widgets
// (offscreen), the save dialog answered by typing a name, the file read back by qpdf.
#include "engine/export_filter.h"
#include "pdf/pdf_export_dialog.h"
#include "pdf/pdf_export.h"
#include "tests/engine/aplicacao_de_teste.h"
#include "tests/fixtures/arquivos.h"
#include "tests/pdf/apoio_pdf.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using apoio::rodar;

// Calls `passo` with the first modal window of the class T to appear (polled, as the window is
// shown inside the exec() of the code under test).
template <class T>
void quandoAbrir(std::function<void(T *)> passo)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, passo] {
        if (auto *janela = dynamic_cast<T *>(QApplication::activeModalWidget()); janela && janela->isVisible()) {
            timer->stop();
            timer->deleteLater();
            passo(janela);
        }
    });
    timer->start();
}

// Types a name into the save dialog and confirms it, as the user does.
void salvarComo(const QString &nome, QString *proposta = nullptr)
{
    quandoAbrir<QFileDialog>([nome, proposta](QFileDialog *save) {
        auto *campo = save->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (proposta)
            *proposta = campo->text();
        // The user goes to the folder, types the name over the proposal and presses Enter.
        save->setDirectory(QFileInfo(nome).path());
        campo->selectAll();
        QTest::keyClicks(campo, QFileInfo(nome).fileName());
        QTest::keyClick(campo, Qt::Key_Return);
    });
}

// Typing any text, accents and other scripts included (keyClicks knows only ASCII keys).
void digitar(QWidget *campo, const QString &texto)
{
    for (QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void cancelarSalvar()
{
    quandoAbrir<QFileDialog>([](QFileDialog *save) { save->reject(); });
}

class PreviewDeTeste : public TfrxCustomPreview {
public:
    int PageNo() const override { return pagina; }
    void Lock() override {}
    void Unlock() override {}
    void RefreshReport() override {}
    int pagina = 1;
};

// Five pages "Página 1" .. "Página 5" and a fresh export component.
struct Cenario {
    apoio::Relatorio r;
    TfrxPDFExport ExportarPDF;
    QTemporaryDir pasta;
    Cenario()
    {
        auto *m = r.memo(10, 10, 300, 20, QString());
        for (int i = 1; i <= 5; ++i) {
            m->SetText(QStringLiteral("Página %1").arg(i));
            r.adicionarPagina();
        }
        r.terminar();
        // The writer's defaults are the program's settings in everything the dialog shows.
        ExportarPDF.ShowProgress = false;
    }
    QString em(const QString &nome) const { return pasta.filePath(nome); }
    QString texto(const QString &arquivo, const QString &senha = {}) const
    {
        return rodar("pdftotext", senha.isEmpty() ? QStringList{arquivo, "-"} : QStringList{"-upw", senha, arquivo, "-"}).texto;
    }
};

TEST(PdfDialogo, PrimeiraExportacaoComSenhaDoUsuario)
{
    Cenario c;
    quandoAbrir<TfrxPDFExportDialog>([](TfrxPDFExportDialog *d) {
        // The first export of the program, as the user finds it.
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Exportar para PDF"));
        EXPECT_EQ(d->PageControl1->count(), 4);
        EXPECT_EQ(d->PageControl1->tabText(0), QStringLiteral("Exportar"));
        EXPECT_EQ(d->PageControl1->tabText(1), QStringLiteral("Informações"));
        EXPECT_EQ(d->PageControl1->tabText(2), QStringLiteral("Segurança"));
        EXPECT_EQ(d->PageControl1->tabText(3), QStringLiteral("Visualizador"));
        EXPECT_TRUE(d->AllRB->isChecked());
        EXPECT_TRUE(d->CompressedCB->isChecked());
        EXPECT_FALSE(d->EmbeddedCB->isChecked());
        EXPECT_FALSE(d->PrintOptCB->isChecked());
        EXPECT_FALSE(d->BackgrCB->isChecked());
        EXPECT_FALSE(d->OpenCB->isChecked());
        EXPECT_FALSE(d->OutlineCB->isChecked());
        EXPECT_FALSE(d->OutlineCB->isEnabled());
        EXPECT_TRUE(d->PrintCB->isChecked() && d->ModCB->isChecked() && d->CopyCB->isChecked() && d->AnnotCB->isChecked());
        EXPECT_TRUE(d->OwnPassE->text().isEmpty());
        EXPECT_TRUE(d->UserPassE->text().isEmpty());
        EXPECT_EQ(d->UserPassE->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(d->TitleE->text().isEmpty());
        EXPECT_EQ(d->DescrL->text(), QStringLiteral("Informe números e/ou intervalos de páginas, separados por vírgulas. Ex.: 1,3,5-12"));
        EXPECT_EQ(d->OkB->text(), QStringLiteral("OK"));
        EXPECT_EQ(d->CancelB->text(), QStringLiteral("Cancelar"));

        d->PageControl1->setCurrentIndex(2);
        QTest::mouseClick(d->UserPassE, Qt::LeftButton);
        QTest::keyClicks(d->UserPassE, QStringLiteral("abc"));
        QTest::mouseClick(d->OkB, Qt::LeftButton);
    });
    QString proposta;
    salvarComo(c.em("relatorio"), &proposta);
    ASSERT_TRUE(frxExportPages(&c.r.pages, &c.ExportarPDF));
    EXPECT_EQ(proposta, QStringLiteral(".pdf"));
    // ".pdf" added to the name typed without an extension.
    const QString arquivo = c.em("relatorio.pdf");
    EXPECT_EQ(c.ExportarPDF.FileName, arquivo);
    const QString info = rodar("qpdf", {"--show-encryption", "--password=abc", arquivo}).texto;
    EXPECT_TRUE(info.contains("R = 3") && info.contains("P = -4")) << info.toStdString();
    EXPECT_NE(rodar("pdfinfo", {arquivo}).status, 0);
    EXPECT_TRUE(c.texto(arquivo, "abc").contains("Página 5"));
    EXPECT_EQ(rodar("pdffonts", {"-upw", "abc", arquivo}).texto.count(" yes no  yes "), 1);
    EXPECT_EQ(c.ExportarPDF.OwnerPassword, QStringLiteral("abc"));
    EXPECT_TRUE(c.ExportarPDF.EmbeddedFonts);

    // The next export starts from these choices: the passwords, the file just chosen.
    quandoAbrir<TfrxPDFExportDialog>([](TfrxPDFExportDialog *d) {
        EXPECT_EQ(d->UserPassE->text(), QStringLiteral("abc"));
        EXPECT_EQ(d->OwnPassE->text(), QStringLiteral("abc"));
        EXPECT_TRUE(d->EmbeddedCB->isChecked());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_FALSE(frxExportPages(&c.r.pages, &c.ExportarPDF));
}

TEST(PdfDialogo, CampoDePaginasAceitaSoDigitosVirgulaEHifen)
{
    Cenario c;
    quandoAbrir<TfrxPDFExportDialog>([](TfrxPDFExportDialog *d) {
        QTest::keyClicks(d->PageNumbersE, QStringLiteral("3ab-x"));
        EXPECT_EQ(d->PageNumbersE->text(), QStringLiteral("3-"));
        EXPECT_TRUE(d->PageNumbersRB->isChecked());
        QTest::mouseClick(d->OkB, Qt::LeftButton);
    });
    salvarComo(c.em("de3.pdf"));
    ASSERT_TRUE(frxExportPages(&c.r.pages, &c.ExportarPDF));
    EXPECT_EQ(rodar("qpdf", {"--show-npages", c.em("de3.pdf")}).texto.trimmed(), "3");
    const QString texto = c.texto(c.em("de3.pdf"));
    EXPECT_TRUE(texto.contains("Página 3") && texto.contains("Página 5"));
    EXPECT_FALSE(texto.contains("Página 2"));
}

// A selection of the right characters in the wrong order is said before any file exists.
TEST(PdfDialogo, SelecaoInvalidaAvisadaAntesDeGravar)
{
    Cenario c;
    bool avisou = false;
    quandoAbrir<TfrxPDFExportDialog>([&avisou](TfrxPDFExportDialog *d) {
        QTest::keyClicks(d->PageNumbersE, QStringLiteral("1--3"));
        quandoAbrir<QMessageBox>([&avisou, d](QMessageBox *m) {
            avisou = m->text().startsWith(QStringLiteral("Seleção de páginas inválida: \"1--3\"."));
            m->accept();
            QTimer::singleShot(0, d, [d] { QTest::mouseClick(d->CancelB, Qt::LeftButton); });
        });
        QTest::mouseClick(d->OkB, Qt::LeftButton);
    });
    EXPECT_FALSE(frxExportPages(&c.r.pages, &c.ExportarPDF));
    EXPECT_TRUE(avisou);
    EXPECT_TRUE(fixtures::entradasDe(c.pasta.path()).isEmpty());
    EXPECT_TRUE(c.ExportarPDF.PageNumbers.isEmpty());
}

TEST(PdfDialogo, SemPermissoesComSenha)
{
    Cenario c;
    quandoAbrir<TfrxPDFExportDialog>([](TfrxPDFExportDialog *d) {
        d->PageControl1->setCurrentIndex(2);
        QTest::keyClicks(d->OwnPassE, QStringLiteral("dono"));
        for (QCheckBox *b : {d->PrintCB, d->ModCB, d->CopyCB, d->AnnotCB})
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
        QTest::mouseClick(d->OkB, Qt::LeftButton);
    });
    salvarComo(c.em("restrito.pdf"));
    ASSERT_TRUE(frxExportPages(&c.r.pages, &c.ExportarPDF));
    EXPECT_EQ(c.ExportarPDF.ProtectionFlags, 0);
    const QString info = rodar("qpdf", {"--show-encryption", c.em("restrito.pdf")}).texto;
    EXPECT_TRUE(info.contains("P = -64")) << info.toStdString();
}

TEST(PdfDialogo, CancelarNaoMudaNemGravaNada)
{
    Cenario c;
    // Cancel in the save dialog: the settings are taken, no file is written.
    quandoAbrir<TfrxPDFExportDialog>([](TfrxPDFExportDialog *d) {
        QTest::mouseClick(d->BackgrCB, Qt::LeftButton, {}, QPoint(5, d->BackgrCB->height() / 2));
        QTest::mouseClick(d->OkB, Qt::LeftButton);
    });
    cancelarSalvar();
    EXPECT_FALSE(frxExportPages(&c.r.pages, &c.ExportarPDF));
    EXPECT_TRUE(c.ExportarPDF.FileName.isEmpty());
    EXPECT_TRUE(c.ExportarPDF.Background);
    EXPECT_TRUE(fixtures::entradasDe(c.pasta.path()).isEmpty());
    EXPECT_TRUE(c.r.report.Errors().isEmpty());

    // Cancel in the options dialog: nothing changes.
    quandoAbrir<TfrxPDFExportDialog>([](TfrxPDFExportDialog *d) {
        QTest::mouseClick(d->CompressedCB, Qt::LeftButton, {}, QPoint(5, d->CompressedCB->height() / 2));
        d->PageControl1->setCurrentIndex(1);
        QTest::keyClicks(d->TitleE, QStringLiteral("Outro"));
        QTest::mouseClick(d->CancelB, Qt::LeftButton);
    });
    EXPECT_FALSE(frxExportPages(&c.r.pages, &c.ExportarPDF));
    EXPECT_TRUE(c.ExportarPDF.Compressed);
    EXPECT_TRUE(c.ExportarPDF.Title.isEmpty());
}

// The encryption chosen on the security page makes the file and is the next export's choice.
TEST(PdfDialogo, CriptografiaEscolhidaELembrada)
{
    Cenario c;
    quandoAbrir<TfrxPDFExportDialog>([](TfrxPDFExportDialog *d) {
        d->PageControl1->setCurrentIndex(2);
        EXPECT_EQ(d->EncryptionCB->currentText(), QStringLiteral("RC4 128 bits"));
        ASSERT_EQ(d->EncryptionCB->count(), 2);
        EXPECT_EQ(d->EncryptionCB->itemText(1), QStringLiteral("AES 256 bits"));
        digitar(d->UserPassE, QStringLiteral("açaí1"));
        d->EncryptionCB->setFocus();
        QTest::keyClick(d->EncryptionCB, Qt::Key_Down);
        QTest::mouseClick(d->OkB, Qt::LeftButton);
    });
    salvarComo(c.em("aes.pdf"));
    ASSERT_TRUE(frxExportPages(&c.r.pages, &c.ExportarPDF));
    EXPECT_EQ(c.ExportarPDF.Encryption, TfrxPDFEncryption::AES_256);
    const QString info = rodar("qpdf", {"--show-encryption", "--password=açaí1", c.em("aes.pdf")}).texto;
    EXPECT_TRUE(info.contains("R = 6")) << info.toStdString();
    // poppler opens it with the accented password as typed.
    EXPECT_TRUE(c.texto(c.em("aes.pdf"), QStringLiteral("açaí1")).contains("Página 5"));

    quandoAbrir<TfrxPDFExportDialog>([](TfrxPDFExportDialog *d) {
        EXPECT_EQ(d->EncryptionCB->currentText(), QStringLiteral("AES 256 bits"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_FALSE(frxExportPages(&c.r.pages, &c.ExportarPDF));
}

// A password outside ASCII with RC4: the dialog says why and offers AES; a password RC4 cannot
// hold at all cannot be kept under RC4.
TEST(PdfDialogo, SenhaForaDoAsciiComRc4OfereceAes)
{
    const struct {
        const char *senha;
        const char *botao;
        const char *aviso;  // start of the warning
        const char *revisao;  // "" when nothing is exported
    } casos[] = {
        {"açaí1", "Usar AES 256 bits", "A senha tem caracteres fora do ASCII", "R = 6"},
        {"açaí1", "Manter RC4 128 bits", "A senha tem caracteres fora do ASCII", "R = 3"},
        {"日本語", "Usar AES 256 bits", "A senha do usuário tem caracteres que a criptografia RC4 128 bits não consegue gravar", "R = 6"},
        {"日本語", "Voltar", "A senha do usuário tem caracteres que a criptografia RC4 128 bits não consegue gravar", ""},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::string(caso.senha) + " / " + caso.botao);
        Cenario c;
        QString aviso;
        QStringList botoes;
        quandoAbrir<TfrxPDFExportDialog>([&](TfrxPDFExportDialog *d) {
            d->PageControl1->setCurrentIndex(2);
            digitar(d->UserPassE, QString::fromUtf8(caso.senha));
            quandoAbrir<QMessageBox>([&, d](QMessageBox *m) {
                aviso = m->text();
                for (QAbstractButton *b : m->buttons())
                    botoes += b->text();
                for (QAbstractButton *b : m->buttons())
                    if (b->text() == QString::fromUtf8(caso.botao))
                        QTest::mouseClick(b, Qt::LeftButton);
                // Back in the dialog on the security page: leave it.
                QTimer::singleShot(0, d, [d] {
                    if (d->isVisible()) {
                        EXPECT_EQ(d->PageControl1->currentIndex(), 2);
                        QTest::mouseClick(d->CancelB, Qt::LeftButton);
                    }
                });
            });
            QTest::mouseClick(d->OkB, Qt::LeftButton);
        });
        const bool exporta = *caso.revisao;
        if (exporta)
            salvarComo(c.em("senha.pdf"));
        EXPECT_EQ(frxExportPages(&c.r.pages, &c.ExportarPDF), exporta);
        EXPECT_TRUE(aviso.startsWith(QString::fromUtf8(caso.aviso))) << aviso.toStdString();
        EXPECT_TRUE(aviso.endsWith(QStringLiteral("Usar a criptografia AES 256 bits?"))) << aviso.toStdString();
        // Keeping RC4 is offered only where RC4 can hold the password.
        EXPECT_EQ(botoes.contains(QStringLiteral("Manter RC4 128 bits")), QString::fromUtf8(caso.senha) == QStringLiteral("açaí1"));
        if (!exporta) {
            EXPECT_TRUE(fixtures::entradasDe(c.pasta.path()).isEmpty());
            continue;
        }
        const QString info = rodar("qpdf", {"--show-encryption", "--password=" + QString::fromUtf8(caso.senha), c.em("senha.pdf")}).texto;
        EXPECT_TRUE(info.contains(QString::fromUtf8(caso.revisao))) << info.toStdString();
        // qpdf shows an RC4 password as its stored bytes; an AES one as typed.
        if (QString::fromUtf8(caso.revisao) == QStringLiteral("R = 6")) {
            EXPECT_TRUE(info.contains("User password = " + QString::fromUtf8(caso.senha))) << info.toStdString();
        }
    }
}

// Permissions taken away without any password would give a file anyone can do anything with.
TEST(PdfDialogo, PermissoesSemSenhaRecusadas)
{
    Cenario c;
    QString aviso;
    quandoAbrir<TfrxPDFExportDialog>([&aviso](TfrxPDFExportDialog *d) {
        d->PageControl1->setCurrentIndex(2);
        QTest::mouseClick(d->PrintCB, Qt::LeftButton, {}, QPoint(5, d->PrintCB->height() / 2));
        quandoAbrir<QMessageBox>([&aviso, d](QMessageBox *m) {
            aviso = m->text();
            m->accept();
            QTimer::singleShot(0, d, [d] { QTest::mouseClick(d->CancelB, Qt::LeftButton); });
        });
        QTest::mouseClick(d->OkB, Qt::LeftButton);
    });
    EXPECT_FALSE(frxExportPages(&c.r.pages, &c.ExportarPDF));
    EXPECT_TRUE(aviso.startsWith(QStringLiteral("As permissões só valem com uma senha: sem a senha do proprietário nem a do "
                                                "usuário o PDF sai sem proteção"))) << aviso.toStdString();
    EXPECT_TRUE(fixtures::entradasDe(c.pasta.path()).isEmpty());
    EXPECT_EQ(c.ExportarPDF.ProtectionFlags, ePrint | eModify | eCopy | eAnnot);
}

TEST(PdfDialogo, PaginaAtualExportaAPaginaMostrada)
{
    Cenario c;
    PreviewDeTeste preview;
    preview.pagina = 4;
    c.r.pages.Preview = &preview;
    quandoAbrir<TfrxPDFExportDialog>([](TfrxPDFExportDialog *d) {
        QTest::mouseClick(d->CurPageRB, Qt::LeftButton, {}, QPoint(5, d->CurPageRB->height() / 2));
        QTest::mouseClick(d->OkB, Qt::LeftButton);
    });
    salvarComo(c.em("atual.pdf"));
    ASSERT_TRUE(frxExportPages(&c.r.pages, &c.ExportarPDF));
    c.r.pages.Preview = nullptr;
    EXPECT_TRUE(c.ExportarPDF.CurPage);
    EXPECT_EQ(rodar("qpdf", {"--show-npages", c.em("atual.pdf")}).texto.trimmed(), "1");
    EXPECT_TRUE(c.texto(c.em("atual.pdf")).contains("Página 4"));

    // Pictures of the four pages for whoever looks at the dialog (QUELVORA_CAPTURAS=folder).
    const QString capturas = qEnvironmentVariable("QUELVORA_CAPTURAS");
    if (!capturas.isEmpty()) {
        TfrxPDFExportDialog d;
        d.show();
        for (int i = 0; i < 4; ++i) {
            d.PageControl1->setCurrentIndex(i);
            QApplication::processEvents();
            d.grab().save(QStringLiteral("%1/dialogo-pdf-%2.png").arg(capturas).arg(i + 1));
        }
        // The warning an accented password gets under RC4.
        d.PageControl1->setCurrentIndex(2);
        d.UserPassE->setText(QStringLiteral("açaí1"));
        quandoAbrir<QMessageBox>([capturas](QMessageBox *m) {
            m->grab().save(QStringLiteral("%1/dialogo-pdf-aviso-rc4.png").arg(capturas));
            for (QAbstractButton *b : m->buttons())
                if (b->text() == QStringLiteral("Voltar"))
                    b->click();
        });
        QTest::mouseClick(d.OkB, Qt::LeftButton);
    }
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new AmbienteComAplicacao<QApplication>(argv[0]));
    return RUN_ALL_TESTS();
}
