// The document around the pages: header, object numbers, offsets, page objects, information,
// outline, catalogue, cross-reference table and trailer, read back byte for byte and by qpdf.
#include "engine/export_filter.h"
#include "pdf/dialogs.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_texto.h"
#include "platform/erro/Erro.h"
#include "tests/engine/aplicacao_de_teste.h"
#include "tests/fixtures/arquivos.h"
#include "tests/pdf/apoio_pdf.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

using apoio::Relatorio;

// Two pages; page 1 shows Arial and Arial bold, page 2 adds Courier New (font C).
struct TresFontes : Relatorio {
    TfrxMemoView *a, *b, *c;
    TresFontes()
    {
        a = memo(10, 10, 200, 20, QStringLiteral("Fonte A"));
        b = memo(10, 40, 200, 20, QStringLiteral("Fonte B"), QStringLiteral("Arial"), 12, fsBold);
        c = memo(10, 70, 200, 20, QString(), QStringLiteral("Courier New"));
        adicionarPagina();
        c->SetText(QStringLiteral("Fonte C"));
        adicionarPagina();
        terminar();
    }
};

QList<qint64> offsetsDaTabela(const QByteArray &pdf, qint64 xref, int &tamanho)
{
    QList<qint64> out;
    const QList<QByteArray> linhas = pdf.mid(xref).split('\n');
    tamanho = linhas[1].trimmed().split(' ')[1].toInt();
    for (int i = 3; i < 2 + tamanho; ++i)
        out << linhas[i].left(10).toLongLong();
    return out;
}

TEST(PdfDocumento, ObjetosNaOrdemDeEscritaComTabelaDeReferenciasExata)
{
    TresFontes r;
    const QByteArray pdf = apoio::exportar(r);

    // Header, then object 2 (page 1's content) at once: object 1 is the page tree, written last.
    EXPECT_TRUE(pdf.startsWith("%PDF-1.5\r\n2 0 obj\r\n<< /Length "));
    // Fonts reserved at the end of the page that first used them: 3 and 4 after page 1's content,
    // page 1 is 5, page 2's content 6, font C 7, page 2 8.
    EXPECT_TRUE(pdf.contains("5 0 obj\r\n<<\r\n/Type /Page\r\n/Parent 1 0 R\r\n"));
    EXPECT_TRUE(pdf.contains("/Font << /F0 3 0 R /F1 4 0 R >>\r\n/XObject <<\r\n>>\r\n/ProcSet [/PDF /Text /ImageC ]\r\n>>\r\n/Contents 2 0 R\r\n"));
    EXPECT_TRUE(pdf.contains("/Font << /F0 3 0 R /F1 4 0 R /F2 7 0 R >>\r\n/XObject <<\r\n>>\r\n/ProcSet [/PDF /Text /ImageC ]\r\n>>\r\n/Contents 6 0 R\r\n"));
    EXPECT_TRUE(pdf.contains("1 0 obj\r\n<<\r\n/Type /Pages\r\n/Kids [5 0 R 8 0 R ]\r\n/Count 2\r\n>>\r\nendobj\r\n"));

    // startxref names the byte offset of the word "xref"; every entry is 20 bytes and points at
    // its object's "n 0 obj".
    static const QRegularExpression fim(QStringLiteral("startxref\\r\\n(\\d+)\\r\\n%%EOF\\r\\n$"));
    const auto m = fim.match(QString::fromLatin1(pdf));
    ASSERT_TRUE(m.hasMatch());
    const qint64 xref = m.captured(1).toLongLong();
    EXPECT_EQ(pdf.mid(xref, 6), "xref\r\n");
    int tamanho = 0;
    const QList<qint64> offsets = offsetsDaTabela(pdf, xref, tamanho);
    EXPECT_EQ(pdf.mid(xref + 6).indexOf("0000000000 65535 f\r\n"), qsizetype(QByteArray::number(tamanho).size() + 4));
    const qsizetype primeira = pdf.indexOf("0000000000 65535 f\r\n", xref);
    const qsizetype trailer = pdf.indexOf("trailer\r\n", xref);
    EXPECT_EQ(trailer - primeira, qsizetype(20) * tamanho);
    for (int n = 1; n < tamanho; ++n)
        EXPECT_EQ(pdf.mid(offsets[n - 1], QByteArray::number(n).size() + 6), QByteArray::number(n) + " 0 obj") << n;
    // The page tree sits near the end, after the fonts.
    EXPECT_GT(offsets[0], offsets[7]);

    static const QRegularExpression id(QStringLiteral("/ID \\[<([0-9a-f]{32})><([0-9a-f]{32})>\\]\\r\\n>>\\r\\nstartxref"));
    const auto ids = id.match(QString::fromLatin1(pdf));
    ASSERT_TRUE(ids.hasMatch());
    EXPECT_EQ(ids.captured(1), ids.captured(2));
    EXPECT_TRUE(pdf.contains(QStringLiteral("trailer\r\n<<\r\n/Size %1\r\n").arg(tamanho).toLatin1()));

    // A second export is a new document: new ID, numbering from 1 again.
    const QByteArray outra = apoio::exportar(r);
    EXPECT_FALSE(outra.contains(ids.captured(1).toLatin1()));
    EXPECT_TRUE(outra.startsWith("%PDF-1.5\r\n2 0 obj\r\n"));
}

TEST(PdfDocumento, NumerosComPontoEDuasCasasMesmoEmLocalComVirgula)
{
    // The machine may have no Brazilian locale generated: one is compiled into a temporary
    // folder for this test.
    QTemporaryDir locais;
    apoio::rodar("localedef", {"-i", "pt_BR", "-f", "UTF-8", locais.filePath("pt_BR.UTF-8")});
    qputenv("LOCPATH", QFile::encodeName(locais.path()));
    const char *antes = std::setlocale(LC_ALL, nullptr);
    const std::string guardado = antes ? antes : "C";
    const bool virgula = std::setlocale(LC_ALL, "pt_BR.UTF-8")
                         && std::localeconv()->decimal_point == std::string(",");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Relatorio r;
    auto *m = r.memo(10.666, 20, 100.5, 30, QStringLiteral("1,5"));
    m->Color = 0x00336699;
    m->Frame.Typ = ftTop;
    m->Frame.SetWidth(0.5);
    r.adicionarPagina();
    r.terminar();
    const QByteArray pdf = apoio::exportar(r);
    std::setlocale(LC_ALL, guardado.c_str());
    qunsetenv("LOCPATH");
    QLocale::setDefault(QLocale::c());
    if (!virgula)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const QByteArray c = apoio::conteudoDaPagina(pdf, 0);
    // Colour 0x336699 is red 0x99, green 0x66, blue 0x33.
    EXPECT_TRUE(c.contains("0.60 0.40 0.20 rg\r\n")) << c.constData();
    EXPECT_TRUE(c.contains("0.38 w\r\n")) << c.constData();
    EXPECT_FALSE(QString::fromLatin1(c).contains(QRegularExpression(QStringLiteral("\\d,\\d"))));
}

// A number no page holds is written clamped, never as the wrapped text of an overflowed
// conversion ("-92233720368547758.08").
TEST(PdfDocumento, NumerosForaDeAlcanceSemTransbordar)
{
    const struct {
        double valor;
        const char *texto;
    } casos[] = {
        {std::nan(""), "0.00"},
        {std::numeric_limits<double>::infinity(), "1000000000000000.00"},
        {-1e308, "-1000000000000000.00"},
        {-0.004, "0.00"},
        {-3.5, "-3.50"},
        // Every count of integer digits, odd and even, as the digits are written in pairs.
        {0, "0.00"},
        {7.25, "7.25"},
        {10, "10.00"},
        {99.75, "99.75"},
        {100, "100.00"},
        {1005.25, "1005.25"},
        {-123456.5, "-123456.50"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(pdf::fmt(c.valor), c.texto) << c.valor;
    std::string s;
    pdf::inteiro(s, std::numeric_limits<long long>::min());
    EXPECT_EQ(s, "-9223372036854775808");
}

// The report's paper: 340 x 240 mm with 10 mm margins.
TEST(PdfDocumento, CaixaDaPaginaDoRelatorioEDeslocamentoDeMeioPonto)
{
    Relatorio r(340, 240, 10);
    auto *m = r.memo(0, 0, 100, 20, QString());
    m->Color = clWhite;
    r.adicionarPagina();
    r.terminar();
    const QByteArray pdf = apoio::exportar(r);
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 963.78 680.31 ]\r\n"));
    // The memo sits at the margin corner, 37.7953 pixels in: 28.35 points, plus the half point.
    const QByteArray c = apoio::conteudoDaPagina(pdf, 0);
    EXPECT_TRUE(c.contains("1 1 1 rg\r\n28.85 636.47 75.00 15.00 re\r\nf\r\n")) << c.constData();
}

TEST(PdfDocumento, InformacaoCatalogoEPreferencias)
{
    TresFontes r;
    struct Caso {
        const char *nome;
        std::function<void(TfrxPDFExport &)> ajustar;
        QList<QByteArray> presentes, ausentes;
    } casos[] = {
        {"padrão", {},
         {"/Title <FEFF>\r\n/Author <FEFF0051", "/PageMode /UseNone\r\n/ViewerPreferences <<\r\n/PrintScaling /None\r\n>>\r\n>>\r\n"},
         {"/DisplayDocTitle", "/Outlines", "/Encrypt"}},
        {"título e preferências",
         [](TfrxPDFExport &f) {
             f.Title = QStringLiteral("Relatório");
             f.Author = QStringLiteral("Q");
             f.HideToolbar = f.HideMenubar = f.HideWindowUI = f.FitWindow = f.CenterWindow = true;
             f.PrintScaling = true;
         },
         {"/Title <FEFF00520065006C0061007400F300720069006F>",
          "/ViewerPreferences <<\r\n/DisplayDocTitle true\r\n/HideToolbar true\r\n/HideMenubar true\r\n"
          "/HideWindowUI true\r\n/FitWindow true\r\n/CenterWindow true\r\n>>"},
         {"/PrintScaling"}},
        // Asked for an outline the report does not have: the page mode says so, no outline root.
        {"índice vazio", [](TfrxPDFExport &f) { f.Outline = true; }, {"/PageMode /UseOutlines\r\n"}, {"/Outlines", "/Type /Outlines"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QByteArray pdf = apoio::exportar(r, c.ajustar);
        for (const QByteArray &p : c.presentes)
            EXPECT_TRUE(pdf.contains(p)) << p.constData();
        for (const QByteArray &a : c.ausentes)
            EXPECT_FALSE(pdf.contains(a)) << a.constData();
    }
    const QByteArray pdf = apoio::exportar(r);
    static const QRegularExpression datas(QStringLiteral("/CreationDate \\(D:(\\d{14})\\)\\r\\n/ModDate \\(D:(\\d{14})\\)\\r\\n>>"));
    const auto m = datas.match(QString::fromLatin1(pdf));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1), m.captured(2));
}

TEST(PdfDocumento, IndiceComOsItensDasPaginasExportadas)
{
    Relatorio r;
    r.memo(0, 0, 100, 20, QStringLiteral("x"));
    for (int i = 0; i < 3; ++i) {
        r.adicionarPagina();
        r.escrita.OutlineAdd(QStringLiteral("Grupo %1").arg(i + 1), 40);
        r.escrita.OutlineAdd(QStringLiteral("Item"), 80);
        r.escrita.OutlineLevelRoot();
    }
    r.terminar();
    const QByteArray pdf = apoio::exportar(r, [](TfrxPDFExport &f) {
        f.Outline = true;
        f.PageNumbers = QStringLiteral("1,3");
    });
    // Page 2's group is left out with its child; the root counts the two groups left.
    EXPECT_TRUE(pdf.contains("/Type /Outlines\r\n/Count 2\r\n"));
    EXPECT_EQ(pdf.count("/Title <FEFF0047007200750070006F"), 2);  // "Grupo"
    EXPECT_FALSE(pdf.contains("/Title <FEFF0047007200750070006F00200032>"));  // "Grupo 2"
    // 100 mm paper: 283.46 points high; an item 40 pixels down is at 253.
    EXPECT_TRUE(pdf.contains(" 0 R /XYZ 0 253 0]\r\n"));
    QTemporaryDir pasta;
    QFile f(pasta.filePath("indice.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    const apoio::Saida check = apoio::rodar("qpdf", {"--check", f.fileName()});
    EXPECT_EQ(check.status, 0) << check.texto.toStdString();
}

// Both records of Arial (regular and bold) whatever the sizes; the size shows only in Tf.
TEST(PdfDocumento, UmRegistroDeFontePorNomeEEstilo)
{
    Relatorio r;
    r.memo(0, 0, 200, 20, QStringLiteral("dez"), QStringLiteral("Arial"), 10);
    r.memo(0, 20, 200, 20, QStringLiteral("treze"), QStringLiteral("Arial"), 13);
    r.memo(0, 40, 200, 20, QStringLiteral("negrito"), QStringLiteral("Arial"), 9, fsBold);
    r.memo(0, 60, 200, 20, QStringLiteral("negrito 14"), QStringLiteral("Arial"), 14, fsBold);
    r.adicionarPagina();
    r.terminar();
    const QByteArray pdf = apoio::exportar(r);
    const QByteArray c = apoio::conteudoDaPagina(pdf, 0);
    EXPECT_TRUE(c.contains("/F0 10 Tf\r\n"));
    EXPECT_TRUE(c.contains("/F0 13 Tf\r\n"));
    EXPECT_TRUE(c.contains("/F1 9 Tf\r\n"));
    EXPECT_TRUE(c.contains("/F1 14 Tf\r\n"));
    EXPECT_FALSE(c.contains("/F2"));
    EXPECT_EQ(pdf.count("/Subtype /Type0"), 2);
    EXPECT_TRUE(pdf.contains("/BaseFont /Arial,Bold\r\n"));
}

TEST(PdfDocumento, NomeDaFonteNoPdf)
{
    struct Caso {
        const char *nome;
        TFontStyles estilo;
        QByteArray esperado;
    } casos[] = {
        {"Courier New", fsBold | fsItalic, "Courier#20New,BoldItalic"},
        {"Arial", fsItalic | fsUnderline, "Arial,Italic"},
        {"A(b)%<c>[d]{e}/f", 0, "A#28b#29#25#3Cc#3E#5Bd#5D#7Be#7D#2Ff"},
        {"Fonte Ção", fsBold, "Fonte#20#C7#E3o,Bold"},
        // Blanks and control characters are escaped too, and a character is cut to its byte
        // before escaping: U+4E28 is the byte "(". '#' is escaped, a zero byte (U+0100) cannot
        // be written at all.
        {"A\tB\x7F", 0, "A#09B#7F"},
        {"\u4E28(#)", fsItalic, "#28#28#23#29,Italic"},
        {"\u0100X", 0, "_X"},
    };
    Relatorio r;
    double y = 0;
    for (const Caso &c : casos) {
        TfrxFont f;
        f.Name = QString::fromUtf8(c.nome);
        f.Style = c.estilo;
        EXPECT_EQ(TfrxPDFFont(f, 0).PdfName(), c.esperado) << c.nome;
        r.memo(0, y += 20, 300, 20, QStringLiteral("texto"), f.Name, 10, c.estilo);
    }
    // Every one of these names in one file, which a reader takes without a complaint.
    r.adicionarPagina();
    r.terminar();
    const apoio::Saida check = apoio::verificarComQpdf(apoio::exportar(r));
    EXPECT_EQ(check.status, 0) << check.texto.toStdString();
}

// Reads the font objects of a file back: the CMap, whether a font program is there.
TEST(PdfDocumento, FontesEmbutidasQuandoSubstitutasOuPedidas)
{
    struct Caso {
        const char *nome;
        const char *fonte;
        bool embutir;
        bool programa;
    } casos[] = {
        // DejaVu Sans is the file it names: embedded only when asked for.
        {"própria, sem embutir", "DejaVu Sans", false, false},
        {"própria, embutida", "DejaVu Sans", true, true},
        // Arial is served by Liberation Sans: its glyph numbers only mean something with its file.
        {"substituta, sem embutir", "Arial", false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Relatorio r;
        r.memo(0, 0, 300, 20, QStringLiteral("Ação"), QString::fromUtf8(c.fonte));
        r.adicionarPagina();
        r.terminar();
        TfrxPDFExport *usado = nullptr;
        QStringList substitutas;
        const QByteArray pdf = apoio::exportar(r, [&](TfrxPDFExport &f) {
            f.EmbeddedFonts = c.embutir;
            usado = &f;
        });
        EXPECT_EQ(pdf.contains("/FontFile2 "), c.programa);
        // Content 2, font 3, page 4; then the program (when there is one) and the descriptor.
        EXPECT_TRUE(pdf.contains(c.programa ? "6 0 obj\r\n<<\r\n/Type /FontDescriptor\r\n"
                                            : "5 0 obj\r\n<<\r\n/Type /FontDescriptor\r\n"));
        (void)usado;
    }
}

TEST(PdfDocumento, SubstitutaAnotadaNoFiltro)
{
    Relatorio r;
    r.memo(0, 0, 300, 20, QStringLiteral("Ação"), QStringLiteral("Arial"));
    r.memo(0, 20, 300, 20, QStringLiteral("Ação"), QStringLiteral("DejaVu Sans"));
    r.adicionarPagina();
    r.terminar();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TfrxPDFExport filtro;
    filtro.ShowDialog = false;
    filtro.Stream = &buffer;
    ASSERT_TRUE(frxExportPages(&r.pages, &filtro));
    EXPECT_EQ(filtro.SubstitutedFonts(), QStringList{QStringLiteral("Arial")});
}

// 150 distinct characters: one bfchar block of 150 lines.
TEST(PdfDocumento, MapaUnicodeNumBlocoSo)
{
    Relatorio r;
    QString texto;
    for (char16_t c = 0x21; texto.size() < 94; ++c)
        texto += QChar(c);
    for (char16_t c = 0xC0; texto.size() < 150; ++c)
        texto += QChar(c);
    r.memo(0, 0, 5000, 20, texto, QStringLiteral("DejaVu Sans"));
    r.adicionarPagina();
    r.terminar();
    const QByteArray pdf = apoio::exportar(r);
    EXPECT_EQ(pdf.count(" beginbfchar\r\n"), 1);
    EXPECT_TRUE(pdf.contains("\r\n150 beginbfchar\r\n"));
    // Every glyph is mapped back to its character: "!" is U+0021.
    EXPECT_TRUE(pdf.contains("> <0021>\r\n"));
    EXPECT_TRUE(pdf.contains("> <00E7>\r\n"));  // ç
}

// "fi" shapes into one ligature glyph in DejaVu Sans: that glyph maps to the default character;
// a line without ligatures maps each glyph to its own character.
TEST(PdfDocumento, LigaduraMapeadaParaOCaractereDefault)
{
    Relatorio r;
    r.memo(0, 0, 300, 20, QStringLiteral("fi"), QStringLiteral("DejaVu Sans"));
    r.memo(0, 20, 300, 20, QStringLiteral("ab"), QStringLiteral("DejaVu Sans"));
    r.adicionarPagina();
    r.terminar();
    const QByteArray pdf = apoio::exportar(r);
    const QByteArray c = apoio::conteudoDaPagina(pdf, 0);
    static const QRegularExpression linha(QStringLiteral("<([0-9A-F]+)> Tj"));
    auto it = linha.globalMatch(QString::fromLatin1(c));
    ASSERT_TRUE(it.hasNext());
    const QString fi = it.next().captured(1);
    ASSERT_EQ(fi.size(), 4) << "fi was not shaped into one glyph";
    EXPECT_TRUE(pdf.contains(("<" + fi + "> <0000>\r\n").toLatin1()));
    EXPECT_TRUE(pdf.contains("> <0061>\r\n"));
    EXPECT_TRUE(pdf.contains("> <0062>\r\n"));
}

// Ten pages; the user presses "Cancelar" of the progress window while page 3 is exported: the
// file holds pages 1 to 3 and readers accept it.
class ExportacaoCancelada : public TfrxPDFExport {
public:
    void BeginPage(TfrxReportPage *page, int index) override
    {
        if (index == 2)
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("TfrxProgress") && w->isVisible()) {
                    auto *botao = w->findChild<QPushButton *>(QStringLiteral("CancelB"));
                    // Delivered when the driver lets messages through after the page.
                    QTimer::singleShot(0, botao, [botao] { QTest::mouseClick(botao, Qt::LeftButton); });
                }
        TfrxPDFExport::BeginPage(page, index);
    }
};

TEST(PdfDocumento, CancelarNaPagina3De10DeixaArquivoValidoDeTresPaginas)
{
    Relatorio r;
    r.memo(0, 0, 300, 20, QStringLiteral("Página"));
    for (int i = 0; i < 10; ++i)
        r.adicionarPagina();
    r.terminar();
    QWidget janela;
    janela.show();
    QApplication::setActiveWindow(&janela);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("cancelado.pdf");
    ExportacaoCancelada filtro;
    filtro.ShowDialog = false;
    filtro.FileName = arquivo;
    ASSERT_TRUE(frxExportPages(&r.pages, &filtro));
    EXPECT_TRUE(r.report.Terminated);
    EXPECT_TRUE(janela.isEnabled());
    EXPECT_EQ(apoio::rodar("qpdf", {"--show-npages", arquivo}).texto.trimmed(), "3");
    const apoio::Saida check = apoio::rodar("qpdf", {"--check", arquivo});
    EXPECT_EQ(check.status, 0) << check.texto.toStdString();
    EXPECT_EQ(fixtures::entradasDe(pasta.path()), QStringList{"cancelado.pdf"});
}

// The progress window as the user sees it: the page being exported, the owner disabled while
// it shows, Esc as "Cancelar".
TEST(PdfDocumento, JanelaDeProgresso)
{
    Relatorio r;
    r.memo(0, 0, 300, 20, QStringLiteral("x"));
    r.adicionarPagina();
    r.terminar();
    QWidget janela;
    janela.show();
    QApplication::setActiveWindow(&janela);
    std::shared_ptr<void> progresso = frxInstallPDFProgress(&r.pages, &r.report);
    ASSERT_TRUE(progresso);
    r.pages.OnProgressStart(ptExporting);
    r.pages.OnProgress(ptExporting, 7);
    QWidget *w = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->objectName() == QLatin1String("TfrxProgress"))
            w = t;
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(271, 101));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("LMessage"))->text(), QStringLiteral("Exportando página 7"));
    EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("CancelB"))->text(), QStringLiteral("Cancelar"));
    EXPECT_FALSE(w->findChild<QProgressBar *>(QStringLiteral("Bar"))->isVisible());
    EXPECT_FALSE(janela.isEnabled());
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(r.report.Terminated);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(janela.isEnabled());
    progresso.reset();
    EXPECT_FALSE(r.pages.OnProgress);
}

// A failure part-way keeps the earlier file whole and leaves nothing beside it; a good export
// replaces it.
class ExportacaoQueFalha : public TfrxPDFExport {
public:
    void ExportView(TfrxComponent *view) override
    {
        TfrxPDFExport::ExportView(view);
        if (falharNaPagina >= 0 && paginas == falharNaPagina && dynamic_cast<TfrxMemoView *>(view))
            throw Erro(QStringLiteral("Disco cheio"));
    }
    void EndPage(TfrxReportPage *page, int index) override
    {
        TfrxPDFExport::EndPage(page, index);
        ++paginas;
    }
    int falharNaPagina = -1;
    int paginas = 0;
};

TEST(PdfDocumento, FalhaNaoDestroiArquivoAnterior)
{
    Relatorio r;
    r.memo(0, 0, 300, 20, QStringLiteral("x"));
    for (int i = 0; i < 3; ++i)
        r.adicionarPagina();
    r.terminar();
    r.report.EngineOptions.NewSilentMode = simSilent;
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("relatorio.pdf");
    fixtures::escreverEm(arquivo, "PDF antigo e bom");

    ExportacaoQueFalha falha;
    falha.ShowDialog = false;
    falha.ShowProgress = false;
    falha.FileName = arquivo;
    falha.falharNaPagina = 1;
    EXPECT_FALSE(frxExportPages(&r.pages, &falha));
    EXPECT_TRUE(r.report.Errors().contains(QStringLiteral("Disco cheio")));
    EXPECT_EQ(fixtures::conteudoDe(arquivo), "PDF antigo e bom");
    EXPECT_EQ(fixtures::entradasDe(pasta.path()), QStringList{"relatorio.pdf"});

    // A folder that does not exist: the error names it, nothing is made.
    r.report.ClearErrors();
    ExportacaoQueFalha semPasta;
    semPasta.ShowDialog = false;
    semPasta.FileName = pasta.filePath("nao/existe.pdf");
    EXPECT_FALSE(frxExportPages(&r.pages, &semPasta));
    ASSERT_EQ(r.report.Errors().size(), 1);
    EXPECT_EQ(r.report.Errors()[0],
              QStringLiteral("A pasta \"%1\" não existe. Nada foi gravado.").arg(pasta.filePath("nao")));

    r.report.ClearErrors();
    ExportacaoQueFalha boa;
    boa.ShowDialog = false;
    boa.ShowProgress = false;
    boa.FileName = arquivo;
    EXPECT_TRUE(frxExportPages(&r.pages, &boa));
    EXPECT_TRUE(fixtures::conteudoDe(arquivo).startsWith("%PDF-1.5"));
    EXPECT_EQ(fixtures::entradasDe(pasta.path()), QStringList{"relatorio.pdf"});
    EXPECT_EQ(apoio::rodar("qpdf", {"--check", arquivo}).status, 0);

    // A name near the system's 255-byte limit: a temporary name made by lengthening it would not fit.
    ExportacaoQueFalha longa;
    longa.ShowDialog = false;
    longa.ShowProgress = false;
    longa.FileName = pasta.filePath(QString(251, u'p') + ".pdf");
    EXPECT_TRUE(frxExportPages(&r.pages, &longa)) << r.report.Errors().join('\n').toStdString();
    EXPECT_EQ(apoio::rodar("qpdf", {"--check", longa.FileName}).status, 0);
}

// No file name and no stream: nothing happens and nothing is reported.
TEST(PdfDocumento, SemNomeDeArquivoTerminaEmSilencio)
{
    Relatorio r;
    r.memo(0, 0, 300, 20, QStringLiteral("x"));
    r.adicionarPagina();
    r.terminar();
    TfrxPDFExport filtro;
    filtro.ShowDialog = false;
    EXPECT_TRUE(frxExportPages(&r.pages, &filtro));
    EXPECT_TRUE(r.report.Errors().isEmpty());
}

// Links inside the report: "@2" to page 2, "#nome" to an anchor; an unknown anchor gives none.
TEST(PdfDocumento, AnotacoesDeLigacao)
{
    Relatorio r;
    auto *pagina = r.memo(10, 10, 100, 20, QStringLiteral("ir para a página 2"));
    pagina->URL = QStringLiteral("@2");
    auto *ancora = r.memo(10, 40, 100, 20, QStringLiteral("ir para a âncora"));
    ancora->URL = QStringLiteral("#detalhe");
    auto *perdida = r.memo(10, 70, 100, 20, QStringLiteral("âncora que não existe"));
    perdida->URL = QStringLiteral("#nenhuma");
    r.adicionarPagina();
    r.adicionarPagina();
    r.escrita.AddAnchor(QStringLiteral("detalhe"), 40);
    r.terminar();
    const QByteArray pdf = apoio::exportar(r);
    // Written at once, before the page's content: object 2 is the first link.
    EXPECT_TRUE(pdf.contains("%PDF-1.5\r\n2 0 obj\n<< /Type /Annot\n/Subtype /Link\n/Rect [7.50 260.96 82.50 275.96]\n"
                             "/Border [16 16 0]\n/Dest [1 /XYZ null 283.46 null]\n>>\nendobj\r\n3 0 obj\n"));
    EXPECT_TRUE(pdf.contains("/Dest [1 /XYZ null 253.46 null]\n"));
    EXPECT_EQ(pdf.count("/Type /Annot"), 4);
    EXPECT_EQ(pdf.count("/Annots [\r\n2 0 R \r\n3 0 R \r\n]\r\n"), 1);
    QTemporaryDir pasta;
    QFile f(pasta.filePath("links.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    const apoio::Saida check = apoio::rodar("qpdf", {"--check", f.fileName()});
    EXPECT_EQ(check.status, 0) << check.texto.toStdString();
}

TEST(PdfDocumento, FiltroNaListaDeExportacaoEnquantoExiste)
{
    const int antes = int(frxExportFilters().size());
    {
        TfrxPDFExport filtro;
        ASSERT_EQ(int(frxExportFilters().size()), antes + 1);
        EXPECT_EQ(frxExportFilters().last()->FilterDescription(), QStringLiteral("Arquivo PDF"));
    }
    EXPECT_EQ(int(frxExportFilters().size()), antes);
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new AmbienteComAplicacao<QApplication>(argv[0]));
    return RUN_ALL_TESTS();
}
