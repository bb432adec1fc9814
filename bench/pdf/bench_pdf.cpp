// The PDF export of a prepared report: pages per second of processor time, peak memory and bytes
// per page. The prepared pages are loaded before the clock starts; what is timed is the export
// as the preview runs it (each page rebuilt from the prepared pages, drawn, compressed, written),
// and, for comparison, the rebuilding of every page alone.
//
//   bench_pdf RELATORIO.fp3 [--vezes N] [--saida ARQUIVO.pdf]
//   bench_pdf --sintetica PAGINAS [--vezes N] [--saida ARQUIVO.pdf]
//
// --sintetica builds the comparison page of bench/pdf/README (17 rows of 16 framed cells in
// Arial 9 with accents, a coloured heading strip, a footer) as prepared pages and exports those.
#include "engine/bands.h"
#include "engine/export_filter.h"
#include "engine/pages.h"
#include "engine/preview_pages.h"
#include "engine/preview_pages_writer_p.h"
#include "engine/report.h"
#include "engine/views.h"
#include "preview/page_text.h"
#include "report/exportar_pdf.h"
#include "bench/medidas.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using medidas::mediana;
using medidas::segundosCpu;
using medidas::statusKiB;


// The comparison page as prepared pages: 340 x 240 mm, 10 mm margins.
void montarSintetica(TfrxReport &report, TfrxPreviewPages &pages, int quantas)
{
    auto *page = new TfrxReportPage(&report);
    page->SetName(QStringLiteral("Page1"));
    page->SetPaperWidth(340);
    page->SetPaperHeight(240);
    auto *faixa = new TfrxMasterData(page);
    faixa->SetName(QStringLiteral("Faixa"));
    faixa->SetBounds(0, 0, 1209, 40);
    auto *fundo = new TfrxShapeView(faixa);
    fundo->SetName(QStringLiteral("Fundo"));
    fundo->SetBounds(0, 0, 1209, 36);
    fundo->Color = 0x00E6C8B4;
    auto *titulo = new TfrxMemoView(faixa);
    titulo->SetName(QStringLiteral("Titulo"));
    titulo->SetBounds(2, 2, 900, 30);
    TfrxFont negrito;
    negrito.Size = 9;
    negrito.Style = fsBold;
    titulo->SetFont(negrito);
    titulo->SetText(QStringLiteral("ALÍQUOTA INCORRETA DE ACORDO COM A UF"));
    auto *linha = new TfrxMasterData(page);
    linha->SetName(QStringLiteral("Linha"));
    linha->SetBounds(0, 0, 1209, 45);
    std::vector<TfrxMemoView *> celulas;
    TfrxFont normal;
    normal.Size = 9;
    for (int c = 0; c < 16; ++c) {
        auto *m = new TfrxMemoView(linha);
        m->SetName(QStringLiteral("Celula%1").arg(c));
        m->SetBounds(c * 75.5, 0, 75.5, 45);
        m->SetFont(normal);
        m->Frame.Typ = ftLeft | ftTop | ftBottom;
        celulas.push_back(m);
    }
    auto *rodape = new TfrxPageFooter(page);
    rodape->SetName(QStringLiteral("Rodape"));
    rodape->SetBounds(0, 0, 1209, 20);
    auto *numero = new TfrxMemoView(rodape);
    numero->SetName(QStringLiteral("Numero"));
    numero->SetBounds(1000, 0, 200, 18);
    numero->HAlign = haRight;

    static const char *const textos[] = {"PÃO FRANCÊS", "AÇÚCAR CRISTAL", "CAFÉ TORRADO E MOÍDO", "FEIJÃO CARIOCA",
                                         "LINGUIÇA TOSCANA", "MAÇÃ GALA", "SUCO DE LARANJA", "ÁGUA MINERAL"};
    TfrxPreviewPagesWriter escritor(pages);
    escritor.BeginRun();
    escritor.AddSourcePage(page);
    escritor.BeginPass();
    int produto = 1000;
    for (int p = 0; p < quantas; ++p) {
        escritor.AddPage(page);
        faixa->SetTop(0);
        escritor.AddObject(faixa);
        for (int r = 0; r < 17; ++r) {
            ++produto;
            for (int c = 0; c < 16; ++c) {
                QString t;
                if (c == 0)
                    t = QStringLiteral("%1 - %2").arg(produto).arg(QString::fromUtf8(textos[produto % 8]));
                else if (c < 3)
                    t = QString::fromUtf8(textos[(produto + c) % 8]).section(u' ', 0, 0);
                else
                    t = QStringLiteral("%1").arg((produto * (c + 3)) % 1000, 3, 10, QLatin1Char('0'));
                celulas[std::size_t(c)]->SetText(t);
            }
            linha->SetTop(40 + r * 45);
            escritor.AddObject(linha);
        }
        rodape->SetTop(830);
        numero->SetText(QStringLiteral("%1/%2").arg(p + 1).arg(quantas));
        escritor.AddObject(rodape);
    }
    escritor.EndRun();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "uso: bench_pdf RELATORIO.fp3 | --sintetica PAGINAS  [--vezes N] [--saida ARQUIVO.pdf]\n");
        return 2;
    }
    int vezes = 3;
    QTemporaryDir pasta;
    QString saida = pasta.filePath(QStringLiteral("bench.pdf"));
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--vezes"))
            vezes = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--saida"))
            saida = args[i + 1];
    }

    TfrxReport report;
    TfrxPreviewPages pages(&report);
    // What loading adds to the process: the resident set before and after, beside the file.
    const long rssVazio = statusKiB("VmRSS:");
    const double cargaT0 = segundosCpu();
    if (args[0] == QLatin1String("--sintetica"))
        montarSintetica(report, pages, args.value(1).toInt());
    else if (!pages.LoadFromFile(args[0], true))
        return 1;
    const double cargaCpu = segundosCpu() - cargaT0;
    const long rssCarregado = statusKiB("VmRSS:");
    const int total = pages.Count();

    // Rebuilding alone: what every reader of the pages pays, export or not.
    std::vector<double> reconstruir;
    for (int v = 0; v < vezes; ++v) {
        pages.ClearPageCache();
        const double t0 = segundosCpu();
        for (int i = 0; i < total; ++i) {
            pages.GetPage(i);
            pages.ClearPageCache();
        }
        reconstruir.push_back(segundosCpu() - t0);
    }

    // A search for a text no page shows: what the preview's search costs before it builds any
    // page (every page ruled out by its stored text).
    std::vector<double> busca;
    for (int v = 0; v < vezes; ++v) {
        const double t0 = segundosCpu();
        const std::vector<bool> candidatas =
            frxPagesThatMayContain(pages, QStringLiteral("texto que nenhuma página mostra"), false);
        busca.push_back(segundosCpu() - t0);
        if (std::count(candidatas.begin(), candidatas.end(), true) != 0)
            std::fprintf(stderr, "a busca deixou páginas candidatas\n");
    }

    // Every page node is in memory from here on (a partly loaded file reads them on first use),
    // so what the export adds is measured from this point.
    const long rssAntes = statusKiB("VmRSS:");
    // The peak from here on is the export's own: "5" resets the high-water mark.
    if (QFile clear(QStringLiteral("/proc/self/clear_refs")); clear.open(QIODevice::WriteOnly))
        clear.write("5");
    std::vector<double> cpu;
    qint64 bytes = 0;
    long picoDurante = 0, rssDepois = 0;
    for (int v = 0; v < vezes; ++v) {
        TfrxPDFExport filtro;
        ConfigurarExportarPDF(filtro, TConfiguracaoExportarPDF());
        filtro.ShowDialog = false;
        filtro.ShowProgress = false;
        filtro.FileName = saida;
        pages.ClearPageCache();
        const double t0 = segundosCpu();
        if (!frxExportPages(&pages, &filtro))
            return 1;
        cpu.push_back(segundosCpu() - t0);
        bytes = QFileInfo(saida).size();
        picoDurante = std::max(picoDurante, statusKiB("VmHWM:"));
        rssDepois = statusKiB("VmRSS:");
    }
    const double c = mediana(cpu), r = mediana(reconstruir);
    std::printf("paginas %d\n", total);
    std::printf("exportacao_cpu_s %.3f\n", c);
    std::printf("exportacao_paginas_por_s %.0f\n", total / c);
    std::printf("reconstrucao_paginas_por_s %.0f\n", total / r);
    std::printf("so_pdf_paginas_por_s %.0f\n", total / std::max(1e-9, c - r));
    std::printf("bytes_por_pagina %.0f\n", double(bytes) / total);
    std::printf("carga_cpu_s %.3f\n", cargaCpu);
    std::printf("busca_sem_resultado_cpu_s %.3f\n", mediana(busca));
    if (args[0] != QLatin1String("--sintetica"))
        std::printf("arquivo_mib %.1f\n", QFileInfo(args[0]).size() / 1048576.0);
    std::printf("rss_sem_paginas_mib %.1f\n", rssVazio / 1024.0);
    std::printf("rss_carregado_mib %.1f\n", rssCarregado / 1024.0);
    std::printf("rss_antes_da_exportacao_mib %.1f\n", rssAntes / 1024.0);
    std::printf("rss_depois_da_exportacao_mib %.1f\n", rssDepois / 1024.0);
    std::printf("pico_rss_mib %.1f\n", picoDurante / 1024.0);
    return 0;
}
