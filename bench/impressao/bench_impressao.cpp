// Printing a prepared report: the print loop's own time per page against drawing the same page
// on a 600-dpi image, on the recording back end (which draws each page on such an image) and
// on a real CUPS queue (the time until every job is accepted by CUPS, and the bytes handed
// over) beside the PDF export of the same pages, with the resident set sampled along the job;
// and the print server's own filter (pdftopdf) on the document of N pages.
//
//   bench_impressao RELATORIO.fp3 [--paginas N] [--fila NOME] [--so-fila] [--pdftopdf N]
#include "bench/medidas.h"
#include "engine/pages.h"
#include "engine/preview_pages.h"
#include "engine/report.h"
#include "engine/units.h"
#include "pdf/pdf_export.h"
#include "platform/printing/BackendCups.h"
#include "platform/printing/BackendGravador.h"
#include "platform/printing/Impressoras.h"
#include "preview/print_loop.h"
#include "report/exportar_pdf.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using medidas::mediana;
// Processor time of the whole process, in milliseconds.
double cpuMs() { return medidas::segundosCpu() * 1e3; }
double rssMiB() { return double(std::max(0L, medidas::statusKiB("VmRSS:"))) / 1024.0; }


// The recorder with a clock: each printer page from its begin to its end.
class GravadorCronometrado : public impressao::BackendGravador {
public:
    using BackendGravador::BackendGravador;
    std::vector<double> ms;
    void IniciarPagina() override {
        inicio = cpuMs();
        BackendGravador::IniciarPagina();
    }
    void FinalizarPagina() override {
        BackendGravador::FinalizarPagina();
        ms.push_back(cpuMs() - inicio);
    }
    double inicio = 0;
};

struct Amostras {
    std::vector<double> msPorPagina;
    std::vector<std::pair<int, double>> rss;
    double antes = 0;
    int contadas = 0;
    void ligar(TfrxPreviewPages &pages) {
        antes = cpuMs();
        pages.OnProgress = [this](TfrxProgressType, int) {
            const int n = ++contadas;
            const double agora = cpuMs();
            msPorPagina.push_back(agora - antes);
            antes = agora;
            if (n == 1 || n % 250 == 0) rss.emplace_back(n, rssMiB());
        };
    }
    void imprimirRss() const {
        std::printf("  RSS:");
        for (const auto &[n, mib] : rss) std::printf(" p%d=%.0f", n, mib);
        std::printf(" MiB\n");
    }
};

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "uso: bench_impressao RELATORIO.fp3 [--paginas N] [--fila NOME] [--so-fila] "
                             "[--pdftopdf N]\n");
        return 2;
    }
    const QString arquivo = args.takeFirst();
    int limite = -1;
    QString fila;
    bool soFila = false;
    int paginasPdftopdf = 0;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--pdftopdf" && i + 1 < args.size()) paginasPdftopdf = args[++i].toInt();
        if (args[i] == "--paginas" && i + 1 < args.size()) limite = args[++i].toInt();
        else if (args[i] == "--fila" && i + 1 < args.size()) fila = args[++i];
        else if (args[i] == "--so-fila") soFila = true;
    }

    TfrxReport report;
    TfrxPreviewPages pages(&report);
    if (!pages.LoadFromFile(arquivo)) return 1;
    const int n = limite > 0 ? std::min(limite, pages.Count()) : pages.Count();
    report.PrintOptions.ShowDialog = false;
    report.PrintOptions.PageNumbers = QStringLiteral("1-%1").arg(n);
    std::printf("%s: %d páginas, imprimindo %d; RSS inicial %.0f MiB\n", qPrintable(arquivo), pages.Count(), n,
                rssMiB());

    // The page at 600 dpi, as the recorder's printer draws it.
    constexpr int dpi = 600;
    TfrxReportPage *primeira = pages.GetPage(0);
    QImage imagem(nint(primeira->PaperWidth() / 25.4 * dpi), nint(primeira->PaperHeight() / 25.4 * dpi),
                  QImage::Format_RGB32);

    // 1. Drawing alone: fill and draw each page, page cache emptied first as the loop does.
    if (!soFila) {
        pages.ClearPageCache();
        pages.DrawingOnPrinter = true;
        std::vector<double> ms;
        QElapsedTimer total;
        total.start();
        for (int i = 0; i < n; ++i) {
            const double inicio = cpuMs();
            imagem.fill(Qt::white);
            QPainter p(&imagem);
            pages.DrawPage(i, &p, dpi / 96.0, dpi / 96.0, 0, 0);
            p.end();
            ms.push_back(cpuMs() - inicio);
            if (i == 0 || (i + 1) % 250 == 0) std::printf("  RSS p%d=%.0f MiB\n", i + 1, rssMiB());
        }
        pages.DrawingOnPrinter = false;
        std::printf("Desenho direto em QImage %dx%d (600 dpi): parede %.1f s, mediana %.2f ms CPU/página\n",
                    imagem.width(), imagem.height(), total.elapsed() / 1000.0, mediana(ms));
    }

    // 2. The loop on the recorder, which draws on the same image.
    if (!soFila) {
        impressao::ImpressoraGravada laser;
        laser.info = {QStringLiteral("Gravador"), QString()};
        laser.capacidades.dpiX = laser.capacidades.dpiY = dpi;
        laser.capacidades.papeis = {{QStringLiteral("A4"), 9, 210, 297}};
        auto gravador = std::make_shared<GravadorCronometrado>(QList<impressao::ImpressoraGravada>{laser});
        gravador->GuardarChamadas = false;
        gravador->DesenharEm(&imagem);
        impressao::DefinirBackend(gravador);
        frxResetPrinters();
        Amostras a;
        a.ligar(pages);
        TfrxPrintCommand comando;
        comando.ShowProgress = false;
        QElapsedTimer total;
        total.start();
        const bool ok = comando.Run(&pages);
        const double segundos = total.elapsed() / 1000.0;
        std::printf("Laço no gravador: %s, parede %.1f s, mediana %.2f ms CPU/página (do início ao fim da página "
                    "da impressora), %.2f ms CPU/página entre progressos\n",
                    ok ? "ok" : "FALHOU", segundos, mediana(gravador->ms), mediana(a.msPorPagina));
        a.imprimirRss();
    }

    // 3. The same pages exported by the PDF writer with the program's PDF settings (what
    //    --pdf --preparado does once the file is read), then printed on a CUPS queue: the time
    //    until every job is accepted and the bytes handed over.
    QTemporaryDir pasta;
    TfrxPDFExport escritorPdf;  // the print finds the PDF writer in the filter list
    if (!fila.isEmpty()) {
        {
            TfrxPDFExport exportar;
            ConfigurarExportarPDF(exportar, TConfiguracaoExportarPDF());
            exportar.ShowDialog = false;
            exportar.ShowProgress = false;
            exportar.FileName = pasta.filePath(QStringLiteral("exportado.pdf"));
            exportar.PageNumbers = report.PrintOptions.PageNumbers;
            pages.ClearPageCache();
            const double cpu = cpuMs();
            QElapsedTimer total;
            total.start();
            const bool ok = frxExportPages(&pages, &exportar);
            const double segundos = total.elapsed() / 1000.0;
            std::printf("Exportação PDF: %s, parede %.2f s, CPU %.2f s, %.1f MB (%.1f KB/página)\n",
                        ok ? "ok" : "FALHOU", segundos, (cpuMs() - cpu) / 1000,
                        QFileInfo(exportar.FileName).size() / 1e6, QFileInfo(exportar.FileName).size() / 1e3 / n);
        }
        impressao::DefinirBackend(nullptr);
        frxResetPrinters();
        report.PrintOptions.Printer = fila;
        pages.ClearPageCache();
        Amostras a;
        a.ligar(pages);
        TfrxPrintCommand comando;
        comando.ShowProgress = false;
        const double cpu = cpuMs();
        QElapsedTimer total;
        total.start();
        const bool ok = comando.Run(&pages);
        const double segundos = total.elapsed() / 1000.0;
        auto cups = std::dynamic_pointer_cast<impressao::BackendCups>(impressao::BackendAtual());
        std::printf("Laço na fila %s: %s, parede até todos os trabalhos (%lld) serem aceitos %.2f s, CPU %.2f s, "
                    "%.1f MB entregues ao CUPS (%.1f KB/página), mediana %.2f ms CPU/página\n",
                    qPrintable(fila), ok ? "ok" : "FALHOU", (long long)cups->Trabalhos().size(), segundos,
                    (cpuMs() - cpu) / 1000, cups->BytesEnviados() / 1e6, cups->BytesEnviados() / 1e3 / n,
                    mediana(a.msPorPagina));
        a.imprimirRss();
        std::printf("  VmHWM %.0f MiB\n", medidas::statusKiB("VmHWM:") / 1024.0);
        // The measurement ends with the hand-over; the jobs are not printed, to spare the machine.
        for (int trabalho : cups->Trabalhos())
            QProcess::execute(QStringLiteral("cancel"), {QStringLiteral("%1-%2").arg(fila).arg(trabalho)});
    }

    // 4. The print server's work on our document: pdftopdf, the filter every PDF job passes,
    //    on the document of the first N pages ("Imprimir para arquivo" writes what the queue
    //    receives). Median of three runs.
    if (paginasPdftopdf > 0) {
        impressao::DefinirBackend(nullptr);
        frxResetPrinters();
        pages.OnProgress = nullptr;  // the samples of the runs above are gone
        const int m = std::min(paginasPdftopdf, pages.Count());
        report.PrintOptions.Printer = fila.isEmpty() ? impressao::BackendAtual()->Padrao() : fila;
        report.PrintOptions.PageNumbers = QStringLiteral("1-%1").arg(m);
        TfrxPrintCommand comando;
        comando.ShowProgress = false;
        comando.Choices.OutputFile = pasta.filePath(QStringLiteral("documento.pdf"));
        if (!comando.Run(&pages)) {
            std::printf("pdftopdf: o documento não pôde ser escrito\n");
            return 1;
        }
        std::vector<double> segundos;
        for (int vez = 0; vez < 3; ++vez) {
            QProcess filtro;
            filtro.setStandardOutputFile(QProcess::nullDevice());
            QElapsedTimer relogio;
            relogio.start();
            filtro.start(QStringLiteral("/usr/lib/cups/filter/pdftopdf"),
                         {"1", "bench", "bench", "1", "", comando.Choices.OutputFile});
            filtro.waitForFinished(-1);
            segundos.push_back(relogio.elapsed() / 1000.0);
            if (filtro.exitCode() != 0) std::printf("pdftopdf saiu com %d\n", filtro.exitCode());
        }
        std::printf("pdftopdf em %d páginas (%.1f KB): mediana %.2f s\n", m,
                    QFileInfo(comando.Choices.OutputFile).size() / 1e3, mediana(segundos));
    }
    return 0;
}
