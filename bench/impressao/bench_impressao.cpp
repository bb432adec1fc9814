// Printing a prepared report: the print loop's own time per page against drawing the same page
// on a 600-dpi image, on the recording back end (which draws each page on such an image) and
// on a real CUPS queue (the time until the job is handed to CUPS), with the resident set sampled
// along the job.
//
//   bench_impressao RELATORIO.fp3 [--paginas N] [--fila NOME] [--so-fila]
#include "bench/medidas.h"
#include "engine/pages.h"
#include "engine/preview_pages.h"
#include "engine/report.h"
#include "engine/units.h"
#include "platform/printing/BackendCups.h"
#include "platform/printing/BackendGravador.h"
#include "platform/printing/Impressoras.h"
#include "preview/print_loop.h"

#include <QElapsedTimer>
#include <QFile>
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
        std::fprintf(stderr, "uso: bench_impressao RELATORIO.fp3 [--paginas N] [--fila NOME] [--so-fila]\n");
        return 2;
    }
    const QString arquivo = args.takeFirst();
    int limite = -1;
    QString fila;
    bool soFila = false;
    for (int i = 0; i < args.size(); ++i) {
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

    // 3. The loop on a CUPS queue: drawing on Qt's printer device, and the job handed to CUPS.
    if (!fila.isEmpty()) {
        impressao::DefinirBackend(nullptr);
        frxResetPrinters();
        report.PrintOptions.Printer = fila;
        Amostras a;
        a.ligar(pages);
        TfrxPrintCommand comando;
        comando.ShowProgress = false;
        QElapsedTimer total;
        total.start();
        const bool ok = comando.Run(&pages);
        const double segundos = total.elapsed() / 1000.0;
        std::printf("Laço na fila %s: %s, parede até o trabalho ser entregue ao CUPS %.1f s (%.2f ms/página), "
                    "mediana %.2f ms CPU/página entre progressos\n",
                    qPrintable(fila), ok ? "ok" : "FALHOU", segundos, segundos * 1000 / n,
                    mediana(a.msPorPagina));
        a.imprimirRss();
    }
    return 0;
}
