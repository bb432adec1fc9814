// The demo report printed on the real CUPS PDF queue: from the print dialog, as the preview's
// print button does it, and from the batch command. The PDF the queue writes is read back with
// poppler: page count, page size, its text against the text of the same page exported to PDF,
// its fonts, and each page's picture against the preview's own drawing of the page it should be.
#include "aplicacao.h"
#include "fila_cups.h"
#include "paginas_de_teste.h"

#include "engine/preview_pages.h"
#include "engine/report.h"
#include "pdf/pdf_export.h"
#include "platform/printing/BackendCups.h"
#include "platform/printing/Impressoras.h"
#include "preview/print_dialog.h"
#include "preview/print_loop.h"
#include "tests/app/execucao_lote.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTest>

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Waits for the job to leave the queue; the PDF cups-pdf wrote for it, or "" (with the reason in
// falha) when it failed or took longer than three minutes.
QString pdfDoTrabalho(int trabalho, QString &falha) {
    QElapsedTimer relogio;
    relogio.start();
    ipp_jstate_t estado = IPP_JSTATE_PENDING;
    while (relogio.elapsed() < 180000) {
        cups_job_t *jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kFilaPdf.toUtf8().constData(), 0,
                                   CUPS_WHICHJOBS_ALL);
        for (int i = 0; i < n; ++i)
            if (jobs[i].id == trabalho) estado = jobs[i].state;
        cupsFreeJobs(n, jobs);
        if (estado >= IPP_JSTATE_STOPPED) break;
        QThread::msleep(100);
    }
    if (estado != IPP_JSTATE_COMPLETED) {
        falha = QStringLiteral("trabalho %1 terminou no estado %2").arg(trabalho).arg(int(estado));
        return {};
    }
    // cups-pdf writes into the PDF folder of the job's user, the job number ending the name.
    const QDir pasta(QString::fromLocal8Bit(getpwuid(getuid())->pw_dir) + QStringLiteral("/PDF"));
    const QStringList achados =
        pasta.entryList({QStringLiteral("*job_%1.pdf").arg(trabalho)}, QDir::Files);
    if (achados.size() != 1) {
        falha = QStringLiteral("PDF do trabalho %1 não encontrado em %2").arg(trabalho).arg(pasta.path());
        return {};
    }
    return pasta.filePath(achados.first());
}

QString executar(const QString &programa, const QStringList &argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct InfoPdf {
    int paginas = 0;
    double largura = 0, altura = 0;  // points, page 1
};

InfoPdf info(const QString &pdf) {
    const QString texto = executar(QStringLiteral("pdfinfo"), {pdf});
    InfoPdf i;
    const auto pag = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(texto);
    if (pag.hasMatch()) i.paginas = pag.captured(1).toInt();
    const auto tam = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(texto);
    if (tam.hasMatch()) {
        i.largura = tam.captured(1).toDouble();
        i.altura = tam.captured(2).toDouble();
    }
    return i;
}

// Page n of the PDF as poppler draws it at 96 dpi, turned upright when the queue put the
// landscape page on a portrait sheet.
QImage paginaDoPdf(const QString &pdf, int n, const QTemporaryDir &pasta, int graus) {
    const QString base = pasta.filePath(QStringLiteral("pdf-%1").arg(n));
    executar(QStringLiteral("pdftoppm"), {"-r", "96", "-f", QString::number(n), "-l", QString::number(n),
                                          "-png", "-singlefile", pdf, base});
    QImage imagem(base + QStringLiteral(".png"));
    if (graus) imagem = imagem.transformed(QTransform().rotate(graus));
    return imagem;
}

// Mean difference of grey levels (0 to 255) of two pictures brought to one small size.
double diferenca(const QImage &a, const QImage &b) {
    const QSize tamanho(340, 240);
    const QImage x = a.scaled(tamanho, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_Grayscale8);
    const QImage y = b.scaled(tamanho, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_Grayscale8);
    double soma = 0;
    for (int l = 0; l < tamanho.height(); ++l)
        for (int c = 0; c < tamanho.width(); ++c)
            soma += std::abs(int(x.constScanLine(l)[c]) - int(y.constScanLine(l)[c]));
    return soma / (tamanho.width() * tamanho.height());
}

// The share of dark pixels: whether anything was printed on a sheet.
double tinta(const QImage &imagem) {
    const QImage cinza = imagem.convertToFormat(QImage::Format_Grayscale8);
    qint64 escuros = 0;
    for (int l = 0; l < cinza.height(); ++l)
        for (int c = 0; c < cinza.width(); ++c) escuros += cinza.constScanLine(l)[c] < 128;
    return double(escuros) / (qint64(cinza.width()) * cinza.height());
}

// The words of page n (0: every page) as pdftotext reads them.
QStringList palavras(const QString &pdf, int n = 0) {
    QStringList argumentos;
    if (n > 0) argumentos << "-f" << QString::number(n) << "-l" << QString::number(n);
    argumentos << pdf << "-";
    return executar(QStringLiteral("pdftotext"), argumentos).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// The fonts pdffonts lists, one line each: name, type, encoding, embedded, subset, unicode map.
QStringList fontes(const QString &pdf) {
    QStringList linhas = executar(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts);
    return linhas.mid(2);
}

// An attribute the print server recorded for a job, as text ("media", "orientation-requested").
QString atributoDoTrabalho(int trabalho, const char *nome) {
    ipp_t *pedido = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = QStringLiteral("ipp://localhost/jobs/%1").arg(trabalho).toUtf8();
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t *resposta = cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, "/");
    QString valor;
    if (ipp_attribute_t *a = ippFindAttribute(resposta, nome, IPP_TAG_ZERO)) {
        char texto[256];
        ippAttributeString(a, texto, sizeof texto);
        valor = QString::fromUtf8(texto);
    }
    ippDelete(resposta);
    return valor;
}

// The demo database, its prepared report and the preview's pictures of its pages.
class ImpressaoCups : public testing::Test {
protected:
    void SetUp() override {
        motivo = PrepararFilaPdf();
        if (!motivo.isEmpty()) {
            std::fprintf(stderr, "%s\n", motivo.toUtf8().constData());
            GTEST_SKIP() << motivo.toStdString();
        }
        banco = pasta.filePath("demo.fdb");
        QProcess gerar;
        gerar.start(QStringLiteral(QUELVORA_BUILD "/gerar-base-demo"), {banco, "--produtos", "400"});
        ASSERT_TRUE(gerar.waitForFinished(120000));
        ASSERT_EQ(gerar.exitCode(), 0) << gerar.readAllStandardError().toStdString();
        preparado = pasta.filePath("demo.fp3");
        ASSERT_EQ(lote::executar({"--relatorio-preparado", preparado}, banco).status, 0);
        ASSERT_EQ(lote::executar({"--png", pasta.filePath("png")}, banco).status, 0);
        ASSERT_EQ(lote::executar({"--pdf", pasta.filePath("exportado.pdf"), "--preparado", preparado}, QString()).status, 0);
        impressao::DefinirBackend(nullptr);
        frxResetPrinters();
    }
    void TearDown() override { frxResetPrinters(); }

    // The printed page n holds the words of exported page esperada: text, not outlines. The
    // queue may turn the page, which changes the order pdftotext reads in, so the words are
    // compared as a bag; and its renderer leaves out the few glyphs a cell clips away (the
    // wrapped last digit of a narrow number), which pdftotext still reads from the exported file.
    void conferirTexto(const QString &pdf, int n, int esperada) {
        SCOPED_TRACE(QStringLiteral("texto da página %1 do PDF").arg(n).toStdString());
        QStringList faltam = palavras(pasta.filePath("exportado.pdf"), esperada);
        const qsizetype total = faltam.size();
        ASSERT_GT(total, 20);
        QStringList sobram;
        for (const QString &p : palavras(pdf, n))
            if (!faltam.removeOne(p)) sobram << p;
        EXPECT_TRUE(sobram.isEmpty()) << sobram.join(u' ').toStdString();
        EXPECT_LE(faltam.size(), total / 20) << faltam.join(u' ').toStdString();
    }

    QImage pngDaPagina(int n) const {
        return QImage(pasta.filePath(QStringLiteral("png/pagina-%1.png").arg(n, 3, 10, QLatin1Char('0'))));
    }

    // Page n of the PDF matches preview page esperada, and not the other page given.
    void conferirPagina(const QString &pdf, int n, int esperada, int outra) {
        SCOPED_TRACE(QStringLiteral("página %1 do PDF").arg(n).toStdString());
        const QImage nossa = pngDaPagina(esperada);
        ASSERT_FALSE(nossa.isNull());
        QImage impressa = paginaDoPdf(pdf, n, pasta, 0);
        ASSERT_FALSE(impressa.isNull());
        if ((impressa.width() > impressa.height()) != (nossa.width() > nossa.height())) {
            // Turned onto a portrait sheet: the way that matches is the way it was turned.
            const QImage a = impressa.transformed(QTransform().rotate(90));
            const QImage b = impressa.transformed(QTransform().rotate(-90));
            impressa = diferenca(a, nossa) < diferenca(b, nossa) ? a : b;
        }
        const double certa = diferenca(impressa, nossa);
        const double errada = diferenca(impressa, pngDaPagina(outra));
        std::printf("página %d do PDF: diferença %.2f da página %d, %.2f da página %d\n", n, certa,
                    esperada, errada, outra);
        // The PDF's text is drawn by poppler from the embedded font, smoothed otherwise than the
        // engine smooths its glyphs: about 6 of difference where the right page is printed.
        EXPECT_LT(certa, 8.0);
        EXPECT_LT(certa * 2, errada);
    }

    QString motivo;
    QTemporaryDir pasta;
    QString banco, preparado;
    // What the printer receives is written by the PDF writer, found in the engine's filter list.
    TfrxPDFExport escritorPdf;
};

}  // namespace

TEST_F(ImpressaoCups, PrintButtonPrintsTheDemoReportOnTheQueueThroughThePrintDialog) {
    TfrxReport relatorio;
    TfrxPreviewPages paginas(&relatorio);
    ASSERT_TRUE(paginas.LoadFromFile(preparado));
    ASSERT_GE(paginas.Count(), 3);
    frxInstallPrinting();
    frxPrintCommand().ShowProgress = false;
    relatorio.PrintOptions.Printer = kFilaPdf;

    // The user presses OK in the dialog as it opens.
    bool viuDialogo = false;
    QTimer::singleShot(0, [&] {
        auto *dialogo = qobject_cast<TfrxPrintDialog *>(QApplication::activeModalWidget());
        if (!dialogo) return;
        viuDialogo = true;
        QTest::mouseClick(dialogo->findChild<QPushButton *>("OkB"), Qt::LeftButton);
    });
    ASSERT_TRUE(paginas.Print());
    EXPECT_TRUE(viuDialogo);

    auto cups = std::dynamic_pointer_cast<impressao::BackendCups>(impressao::BackendAtual());
    ASSERT_TRUE(cups);
    QString falha;
    const QString pdf = pdfDoTrabalho(cups->UltimoTrabalho(), falha);
    ASSERT_FALSE(pdf.isEmpty()) << falha.toStdString();
    const InfoPdf i = info(pdf);
    EXPECT_EQ(i.paginas, paginas.Count());
    // 340 × 240 mm, which CUPS may put either way up.
    EXPECT_NEAR(std::max(i.largura, i.altura), 340 / 25.4 * 72, 2);
    EXPECT_NEAR(std::min(i.largura, i.altura), 240 / 25.4 * 72, 2);
    conferirPagina(pdf, 1, 1, 2);
    conferirPagina(pdf, paginas.Count(), paginas.Count(), 1);
    conferirTexto(pdf, 1, 1);
    conferirTexto(pdf, paginas.Count(), paginas.Count());
    const QStringList f = fontes(pdf);
    ASSERT_FALSE(f.isEmpty());
    for (const QString &linha : f) EXPECT_TRUE(linha.contains(QRegularExpression("\\byes\\s+yes\\s+yes\\b"))) << linha.toStdString();
}

TEST_F(ImpressaoCups, BatchCommandPrintsTheChosenPagesAndCopies) {
    const lote::Resultado r = lote::executar(
        {"--imprimir", "--preparado", preparado, "--impressora", "quelvorapdf", "--paginas", "3,1", "--copias", "2"},
        QString());
    ASSERT_EQ(r.status, 0) << r.erro.toStdString();
    const auto numero = QRegularExpression("trabalho (\\d+)").match(r.saida);
    ASSERT_TRUE(numero.hasMatch()) << r.saida.toStdString();
    QString falha;
    const QString pdf = pdfDoTrabalho(numero.captured(1).toInt(), falha);
    ASSERT_FALSE(pdf.isEmpty()) << falha.toStdString();
    // Two collated copies of pages 3 and 1, in the order typed.
    EXPECT_EQ(info(pdf).paginas, 4);
    conferirPagina(pdf, 1, 3, 1);
    conferirPagina(pdf, 2, 1, 3);
    conferirPagina(pdf, 3, 3, 1);
    conferirTexto(pdf, 1, 3);
    conferirTexto(pdf, 2, 1);
    conferirTexto(pdf, 3, 3);
    conferirTexto(pdf, 4, 1);
}

// A queue that refuses jobs: the command fails with the reason and exit 1. The queue is this
// test's own, so the shared one keeps printing for the others.
TEST_F(ImpressaoCups, BatchCommandFailsWhenTheQueueRefusesTheJob) {
    const QString fila = QStringLiteral("QuelvoraRecusa%1").arg(QCoreApplication::applicationPid());
    ASSERT_EQ(QProcess::execute("lpadmin", {"-p", fila, "-E", "-v", "cups-pdf:/", "-P",
                                            "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"}), 0);
    struct Remover {
        QString fila;
        ~Remover() { QProcess::execute("lpadmin", {"-x", fila}); }
    } remover{fila};
    ASSERT_EQ(QProcess::execute("cupsreject", {fila}), 0);
    const lote::Resultado r = lote::executar({"--imprimir", "--preparado", preparado, "--impressora", fila}, QString());
    lote::esperarFalha(r, "O relatório não chegou à impressora \"" + fila + "\": a fila não está aceitando trabalhos.");
}

TEST_F(ImpressaoCups, BatchCommandRefusesAnUnknownPrinterABadPageListAndAMissingFile) {
    const lote::Resultado r =
        lote::executar({"--imprimir", "--preparado", preparado, "--impressora", "Nenhuma"}, QString());
    lote::esperarFalha(r, "A impressora \"Nenhuma\" não existe. Impressoras instaladas: ");
    EXPECT_TRUE(r.erro.contains(kFilaPdf)) << r.erro.toStdString();

    // A page selection is refused as --pdf refuses it, before anything is sent.
    struct Selecao {
        const char *texto;
        QString mensagem;
    } selecoes[] = {
        {"1,dois", "Seleção de páginas inválida: \"1,dois\". Use números e intervalos separados por vírgulas"},
        {"1000-", "Nenhuma página da seleção \"1000-\" existe: o relatório tem "},
        {"0", "Nenhuma página da seleção \"0\" existe: o relatório tem "},
    };
    for (const Selecao &s : selecoes) {
        SCOPED_TRACE(s.texto);
        const lote::Resultado paginas = lote::executar(
            {"--imprimir", "--preparado", preparado, "--impressora", kFilaPdf, "--paginas", s.texto}, QString());
        lote::esperarFalha(paginas, s.mensagem);
    }
    const lote::Resultado arquivo =
        lote::executar({"--imprimir", "--preparado", pasta.filePath("nada.fp3"), "--impressora", kFilaPdf}, QString());
    lote::esperarFalha(arquivo, "O arquivo \"" + pasta.filePath("nada.fp3") + "\" não existe.");
}

TEST_F(ImpressaoCups, BatchCommandPrintsTheReportPreparedFromTheDatabase) {
    const lote::Resultado r =
        lote::executar({"--imprimir", "--impressora", kFilaPdf, "--paginas", "1"}, banco);
    ASSERT_EQ(r.status, 0) << r.erro.toStdString();
    const auto numero = QRegularExpression("trabalho (\\d+)").match(r.saida);
    ASSERT_TRUE(numero.hasMatch()) << r.saida.toStdString();
    QString falha;
    const QString pdf = pdfDoTrabalho(numero.captured(1).toInt(), falha);
    ASSERT_FALSE(pdf.isEmpty()) << falha.toStdString();
    EXPECT_EQ(info(pdf).paginas, 1);
    conferirPagina(pdf, 1, 1, 2);
    conferirTexto(pdf, 1, 1);
}

// "Imprimir para arquivo" writes what the queue would receive: a PDF of the pages, with text.
TEST_F(ImpressaoCups, PrintToFileWritesTheDocumentTheQueueWouldReceive) {
    TfrxReport relatorio;
    TfrxPreviewPages paginas(&relatorio);
    ASSERT_TRUE(paginas.LoadFromFile(preparado));
    relatorio.PrintOptions.Printer = kFilaPdf;
    relatorio.PrintOptions.ShowDialog = false;
    relatorio.PrintOptions.PageNumbers = "2";
    TfrxPrintCommand comando;
    comando.ShowProgress = false;
    comando.Choices.OutputFile = pasta.filePath("relatorio.prn");
    auto cups = std::dynamic_pointer_cast<impressao::BackendCups>(impressao::BackendAtual());
    ASSERT_TRUE(cups);
    const int trabalhoAntes = cups->UltimoTrabalho();
    ASSERT_TRUE(comando.Run(&paginas));
    EXPECT_EQ(cups->UltimoTrabalho(), trabalhoAntes);  // nothing went to the queue
    QFile arquivo(comando.Choices.OutputFile);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.read(5) == "%PDF-");
    EXPECT_EQ(info(comando.Choices.OutputFile).paginas, 1);
    conferirPagina(comando.Choices.OutputFile, 1, 2, 1);
    conferirTexto(comando.Choices.OutputFile, 1, 2);
    EXPECT_EQ(QProcess::execute("qpdf", {"--check", comando.Choices.OutputFile}), 0);
}

// A report whose pages change paper goes to the queue as one job per run of equal sheets, each
// with its paper; the jobs keep the pages' order and text.
TEST_F(ImpressaoCups, SheetsOfAnotherPaperGoAsAJobOfTheirOwn) {
    RelatorioDeTeste r({kA4, kA4, FormatoPagina{340, 240, poLandscape}, kA4});
    r.report.PrintOptions.Printer = kFilaPdf;
    r.report.PrintOptions.ShowDialog = false;
    TfrxPrintCommand comando;
    comando.ShowProgress = false;
    ASSERT_TRUE(comando.Run(&r.pages));
    auto cups = std::dynamic_pointer_cast<impressao::BackendCups>(impressao::BackendAtual());
    ASSERT_TRUE(cups);
    const QList<int> trabalhos = cups->Trabalhos();
    ASSERT_EQ(trabalhos.size(), 3);
    struct Esperado {
        QStringList paginas;
        double maior, menor;  // millimetres
        QString midia, orientacao;
    } const esperados[] = {{{"1", "2"}, 297, 210, "iso_a4_210x297mm", "portrait"},
                           {{"3"}, 340, 240, "custom_240x340mm_240x340mm", "landscape"},
                           {{"4"}, 297, 210, "iso_a4_210x297mm", "portrait"}};
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(QStringLiteral("trabalho %1").arg(t + 1).toStdString());
        EXPECT_EQ(atributoDoTrabalho(trabalhos[t], "media"), esperados[t].midia);
        EXPECT_EQ(atributoDoTrabalho(trabalhos[t], "orientation-requested"), esperados[t].orientacao);
        EXPECT_EQ(atributoDoTrabalho(trabalhos[t], "job-name"), "Relatório");
        QString falha;
        const QString pdf = pdfDoTrabalho(trabalhos[t], falha);
        ASSERT_FALSE(pdf.isEmpty()) << falha.toStdString();
        const InfoPdf i = info(pdf);
        EXPECT_EQ(i.paginas, esperados[t].paginas.size());
        EXPECT_NEAR(std::max(i.largura, i.altura), esperados[t].maior / 25.4 * 72, 2);
        EXPECT_NEAR(std::min(i.largura, i.altura), esperados[t].menor / 25.4 * 72, 2);
        QStringList numeros;
        const QStringList texto = palavras(pdf);
        for (int k = 0; k + 3 < texto.size(); ++k)
            if (texto[k] == "Página" && texto[k + 2] == "de" && texto[k + 3] == "4") numeros << texto[k + 1];
        EXPECT_EQ(numeros, esperados[t].paginas);
    }
}

// Cancelling in the middle of a print leaves no part of the document printing: the job being
// written is cancelled.
TEST_F(ImpressaoCups, ACancelledPrintCancelsItsJob) {
    RelatorioDeTeste r(paginasA4(3));
    r.report.PrintOptions.Printer = kFilaPdf;
    r.report.PrintOptions.ShowDialog = false;
    // The user presses "Cancelar" once the second page is printed.
    r.pages.OnProgress = [&r](TfrxProgressType, int pagina) {
        if (pagina == 2) r.report.Terminated = true;
    };
    TfrxPrintCommand comando;
    comando.ShowProgress = false;
    EXPECT_FALSE(comando.Run(&r.pages));
    auto cups = std::dynamic_pointer_cast<impressao::BackendCups>(impressao::BackendAtual());
    ASSERT_TRUE(cups);
    ASSERT_EQ(cups->Trabalhos().size(), 1);
    QString falha;
    EXPECT_TRUE(pdfDoTrabalho(cups->Trabalhos().first(), falha).isEmpty());
    EXPECT_TRUE(falha.contains(QStringLiteral("estado %1").arg(int(IPP_JSTATE_CANCELED))) ||
                falha.contains(QStringLiteral("estado %1").arg(int(IPP_JSTATE_ABORTED))))
        << falha.toStdString();
}

// The modes that put the page on another sheet, on Qt's printer device: stretched to landscape
// A4, and split over upright A4 sheets.
TEST_F(ImpressaoCups, ScaleAndSplitOnA4SheetsOfTheRealPrinter) {
    TfrxReport relatorio;
    TfrxPreviewPages paginas(&relatorio);
    ASSERT_TRUE(paginas.LoadFromFile(preparado));
    relatorio.PrintOptions.Printer = kFilaPdf;
    relatorio.PrintOptions.ShowDialog = false;
    relatorio.PrintOptions.PageNumbers = "1";
    relatorio.PrintOptions.PrintOnSheet = 9;
    TfrxPrintCommand comando;
    comando.ShowProgress = false;

    comando.Choices.PrintMode = pmScale;
    comando.Choices.OutputFile = pasta.filePath("escala.prn");
    ASSERT_TRUE(comando.Run(&paginas));
    InfoPdf i = info(comando.Choices.OutputFile);
    EXPECT_EQ(i.paginas, 1);
    EXPECT_NEAR(i.largura, 842, 1);
    EXPECT_NEAR(i.altura, 595, 1);
    conferirPagina(comando.Choices.OutputFile, 1, 1, 2);

    comando.Choices.PrintMode = pmSplit;
    comando.Choices.OutputFile = pasta.filePath("repartida.prn");
    ASSERT_TRUE(comando.Run(&paginas));
    i = info(comando.Choices.OutputFile);
    EXPECT_EQ(i.paginas, 2);
    EXPECT_NEAR(i.largura, 595, 1);
    EXPECT_NEAR(i.altura, 842, 1);
    // Each sheet shows a part of the page: ink on both, and they differ.
    QImage esquerda = paginaDoPdf(comando.Choices.OutputFile, 1, pasta, 0);
    QImage direita = paginaDoPdf(comando.Choices.OutputFile, 2, pasta, 0);
    const QString capturas = qEnvironmentVariable("QUELVORA_CAPTURAS");
    if (!capturas.isEmpty()) {
        esquerda.save(QDir(capturas).filePath("repartida-1.png"));
        direita.save(QDir(capturas).filePath("repartida-2.png"));
        paginaDoPdf(pasta.filePath("escala.prn"), 1, pasta, 0).save(QDir(capturas).filePath("escala.png"));
    }
    EXPECT_GT(diferenca(esquerda, direita), 3);
    EXPECT_GT(tinta(esquerda), 0.01);
    EXPECT_GT(tinta(direita), 0.01);
}
