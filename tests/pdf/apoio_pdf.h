#pragma once
// What the PDF tests share: small prepared reports built in memory (one data band per page
// holding the objects under test), the export to bytes or to a file, the content stream of a
// page read back from an uncompressed file, and the real readers (qpdf, pdffonts, pdftotext).
#include "engine/export_filter.h"
#include "engine/bands.h"
#include "engine/pages.h"
#include "engine/preview_pages.h"
#include "engine/preview_pages_writer_p.h"
#include "engine/report.h"
#include "engine/views.h"
#include "pdf/pdf_export.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace apoio {

// A report page (paper and margins in millimetres) with one data band; every prepared page
// holds the band and whatever was added to it for that page.
struct Relatorio {
    TfrxReport report;
    TfrxPreviewPages pages{&report};
    // Pages are placed by hand, as the band engine would place them.
    TfrxPreviewPagesWriter escrita{pages};
    TfrxReportPage *page = new TfrxReportPage(&report);
    TfrxMasterData *band = nullptr;
    int nomes = 0;

    explicit Relatorio(double largura = 100, double altura = 100, double margem = 0)
    {
        page->SetName(QStringLiteral("Page1"));
        page->SetPaperWidth(largura);
        page->SetPaperHeight(altura);
        page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = margem;
        band = new TfrxMasterData(page);
        band->SetName(QStringLiteral("Dados"));
        band->SetBounds(0, 0, 300, 300);
        escrita.BeginRun();
        escrita.AddSourcePage(page);
        escrita.BeginPass();
    }

    template <class T>
    T *novo(double l, double t, double w, double h)
    {
        auto *v = new T(band);
        v->SetName(QStringLiteral("Objeto%1").arg(++nomes));
        v->SetBounds(l, t, w, h);
        return v;
    }

    TfrxMemoView *memo(double l, double t, double w, double h, const QString &texto,
                       const QString &fonte = QStringLiteral("Arial"), int tamanho = 10,
                       TFontStyles estilo = 0)
    {
        auto *m = novo<TfrxMemoView>(l, t, w, h);
        TfrxFont f;
        f.Name = fonte;
        f.Size = tamanho;
        f.Style = estilo;
        m->SetFont(f);
        m->SetText(texto);
        return m;
    }

    // Places the band with its objects as one more page; the objects may be changed or removed
    // afterwards for the next page.
    void adicionarPagina()
    {
        escrita.AddPage(page);
        band->SetTop(0);
        escrita.AddObject(band);
    }

    void removerObjetos()
    {
        for (TfrxComponent *c : std::vector<TfrxComponent *>(band->Objects()))
            delete c;
    }

    void terminar() { escrita.EndRun(); }
};

// The export of every page into bytes: uncompressed unless told otherwise, no dialog, no
// progress window.
inline QByteArray exportar(Relatorio &r, const std::function<void(TfrxPDFExport &)> &ajustar = {})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TfrxPDFExport filtro;
    filtro.ShowDialog = false;
    filtro.ShowProgress = false;
    filtro.Compressed = false;
    filtro.Stream = &buffer;
    if (ajustar)
        ajustar(filtro);
    EXPECT_TRUE(frxExportPages(&r.pages, &filtro)) << r.report.Errors().join('\n').toStdString();
    return buffer.data();
}

// Offset of the object "n 0 obj" at a line start, or −1.
inline qsizetype inicioDoObjeto(const QByteArray &pdf, int n)
{
    const QByteArray marca = QByteArray::number(n) + " 0 obj";
    for (qsizetype i = pdf.indexOf(marca); i >= 0; i = pdf.indexOf(marca, i + 1))
        if (i == 0 || pdf[i - 1] == '\n')
            return i;
    return -1;
}

// The data of the stream object n of an uncompressed file.
inline QByteArray dadosDoFluxo(const QByteArray &pdf, int n)
{
    const qsizetype objeto = inicioDoObjeto(pdf, n);
    if (objeto < 0)
        return {};
    static const QRegularExpression tamanho(QStringLiteral("/Length (\\d+)"));
    const auto m = tamanho.match(QString::fromLatin1(pdf.mid(objeto, 200)));
    const qsizetype inicio = pdf.indexOf("stream\r\n", objeto) + 8;
    return pdf.mid(inicio, m.captured(1).toLongLong());
}

// The content stream of the k-th exported page (from 0), found through its page object.
inline QByteArray conteudoDaPagina(const QByteArray &pdf, int k)
{
    static const QRegularExpression conteudo(QStringLiteral("/Type /Page\\r\\n[\\s\\S]*?/Contents (\\d+) 0 R"));
    auto it = conteudo.globalMatch(QString::fromLatin1(pdf));
    for (int i = 0; it.hasNext(); ++i) {
        const auto m = it.next();
        if (i == k)
            return dadosDoFluxo(pdf, m.captured(1).toInt());
    }
    return {};
}

struct Saida {
    int status;
    QString texto;
};

inline Saida rodar(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// qpdf --check of bytes held in memory, through a temporary file.
inline Saida verificarComQpdf(const QByteArray &pdf)
{
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(QStringLiteral("verificar.pdf")));
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(pdf) != pdf.size())
        return {-1, QStringLiteral("não foi possível gravar %1").arg(arquivo.fileName())};
    arquivo.close();
    return rodar(QStringLiteral("qpdf"), {QStringLiteral("--check"), arquivo.fileName()});
}

} // namespace apoio
