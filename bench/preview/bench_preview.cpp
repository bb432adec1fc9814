// "Gerar em PDF" timed as the user meets it: the main window on a demo database, a click on the
// button, then the preview window until the report is built inside it. Then the costs of
// looking at it: one page painted at 100 %, a screen of pages at 25 %, a search that finds
// nothing in the whole report, and the process's peak memory.
//
//   CAMINHOBANCOVOSTREN=base.fdb USUARIOBANCOVOSTREN=SYSDBA SENHABANCOVOSTREN=x
//     bench_preview [--vezes N] [--capturas PASTA]   (one command line)
//
// With --capturas the window is photographed along the way (building, twice, 100 %, whole page, page
// width, 25 %, a found text, the page settings and find dialogs).
#include "app/UQuelvora.h"
#include "app/portugues.h"
#include "bench/medidas.h"
#include "engine/preview_pages.h"
#include "engine/report_prepare.h"
#include "preview/page_text.h"
#include "preview/preview.h"
#include "preview/preview_form.h"
#include "report/listagem.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using medidas::mediana;
// Processor time of the process, in milliseconds.
double cpu() { return medidas::segundosCpu() * 1e3; }

QElapsedTimer relogio;
qint64 instanteClique = -1, instanteJanela = -1, instantePrimeiraPintura = -1, instanteConstruida = -1;
double cpuClique = 0, cpuJanela = 0, cpuPintura = 0, cpuConstruida = 0;
QString pastaCapturas;


void capturar(QWidget *w, const char *nome)
{
    if (pastaCapturas.isEmpty() || !w)
        return;
    QCoreApplication::processEvents();
    w->grab().save(QDir(pastaCapturas).filePath(QLatin1String(nome)));
}

// Times the first paint of the page view that shows a page, after the paint has finished.
class Aplicacao : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *alvo, QEvent *evento) override
    {
        const bool pintura = evento->type() == QEvent::Paint;
        const bool resultado = QApplication::notify(alvo, evento);
        if (pintura && instantePrimeiraPintura < 0) {
            if (TfrxPreviewForm *f = frxActivePreviewForm(); f && alvo == f->Preview->Workspace()->viewport()
                                                             && f->PreviewPages()->Count() > 0)
            {
                instantePrimeiraPintura = relogio.elapsed();
                cpuPintura = cpu();
            }
        }
        return resultado;
    }
};

// Answers the boxes and dialogs the photographs open.
void fecharModaisDepois(int ms, const char *captura)
{
    QTimer::singleShot(ms, [captura] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || qobject_cast<TfrxPreviewForm *>(modal))
            return;
        if (captura)
            capturar(modal, captura);
        if (auto *d = qobject_cast<QDialog *>(modal))
            d->reject();
    });
}

void olharEMedir(TfrxPreviewForm *form, int vezes)
{
    TfrxPreview *p = form->Preview;
    TfrxPreviewPages &paginas = *form->PreviewPages();
    const int total = paginas.Count();
    std::printf("páginas: %d\n", total);
    std::printf("clique -> janela: %lld ms (CPU %.0f ms)\n", instanteJanela - instanteClique, cpuJanela - cpuClique);
    std::printf("janela -> primeira página pintada: %lld ms (CPU %.0f ms)\n", instantePrimeiraPintura - instanteJanela,
                cpuPintura - cpuJanela);
    std::printf("janela -> última página construída: %lld ms (CPU %.0f ms)\n", instanteConstruida - instanteJanela,
                cpuConstruida - cpuJanela);
    std::printf("clique -> última página construída: %lld ms (CPU %.0f ms)\n", instanteConstruida - instanteClique,
                cpuConstruida - cpuClique);

    p->SetZoom(1);
    p->SetPageNo(1);
    capturar(form, "02-pagina1-100.png");
    // One page at 100 %: the page drawn into an image of its size, from the page cache (the
    // case of scrolling back and forth) and rebuilt from the stored page (the first time).
    std::vector<double> quente, frio, quenteCpu;
    QImage imagem(paginas.PageSize(0), QImage::Format_RGB32);
    for (int i = 0; i < vezes * 5; ++i) {
        const int indice = (i * 37) % total;
        {
            paginas.ClearPageCache();
            QPainter pintor(&imagem);
            QElapsedTimer t;
            t.start();
            imagem.fill(Qt::white);
            paginas.DrawPage(indice, &pintor, 1, 1, 0, 0);
            frio.push_back(t.nsecsElapsed() / 1e6);
        }
        {
            QPainter pintor(&imagem);
            QElapsedTimer t;
            t.start();
            const double c0 = cpu();
            imagem.fill(Qt::white);
            paginas.DrawPage(indice, &pintor, 1, 1, 0, 0);
            quente.push_back(t.nsecsElapsed() / 1e6);
            quenteCpu.push_back(cpu() - c0);
        }
    }
    std::printf("uma página a 100%%: %.2f ms em cache (CPU %.2f ms), %.2f ms reconstruída (medianas de %zu)\n",
                mediana(quente), mediana(quenteCpu), mediana(frio), quente.size());

    p->SetZoomMode(zmWholePage);
    capturar(form, "03-pagina-inteira.png");
    p->SetZoomMode(zmPageWidth);
    capturar(form, "04-largura-da-pagina.png");

    p->SetZoom(0.25);
    p->SetPageNo(std::min(total, 40));
    capturar(form, "05-varias-paginas-25.png");
    std::vector<double> tela25, tela25fria;
    QWidget *vista = p->Workspace()->viewport();
    for (int i = 0; i < vezes; ++i) {
        paginas.ClearPageCache();
        QElapsedTimer t;
        t.start();
        vista->repaint();
        tela25fria.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        vista->repaint();
        tela25.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("uma tela a 25%% (%dx%d): %.1f ms em cache, %.1f ms reconstruída\n", vista->width(), vista->height(),
                mediana(tela25), mediana(tela25fria));

    // A search with no match anywhere: every page of the report looked at.
    std::vector<double> busca, buscaCpu;
    for (int i = 0; i < std::max(1, vezes / 2); ++i) {
        paginas.ClearPageCache();
        QElapsedTimer t;
        t.start();
        const double c0 = cpu();
        std::size_t achados = 0;
        const QString texto = QStringLiteral("NADA-DISSO-EXISTE");
        const std::vector<bool> candidatas = frxPagesThatMayContain(paginas, texto, false);
        for (int k = 0; k < total; ++k)
            if (candidatas[std::size_t(k)])
                achados += frxFindTextRecords(paginas, k, texto, false).size();
        busca.push_back(t.nsecsElapsed() / 1e6);
        buscaCpu.push_back(cpu() - c0);
        if (achados)
            std::printf("achou o que não devia\n");
    }
    std::printf("busca sem resultado em %d páginas: %.0f ms (CPU %.0f ms)\n", total, mediana(busca), mediana(buscaCpu));

    if (!pastaCapturas.isEmpty()) {
        p->SetZoom(1);
        QTest::qWait(50);  // the scroll bars of the new zoom settle before the search scrolls
        p->FindText(QStringLiteral("ocorrências"), true, false);
        capturar(form, "06-texto-encontrado.png");
        fecharModaisDepois(300, "07-configuracoes-da-pagina.png");
        QMetaObject::invokeMethod(form->PageSettingsB, "click", Qt::QueuedConnection);
        QTest::qWait(600);
        fecharModaisDepois(300, "08-localizar.png");
        QMetaObject::invokeMethod(form->FindB, "click", Qt::QueuedConnection);
        QTest::qWait(600);
    }

    // The report prepared again without the window, as the batch command does.
    TfrxReport *relatorio = form->Report();
    std::vector<double> lote, loteCpu;
    auto inicio = paginas.OnProgressStart;
    auto progresso = paginas.OnProgress;
    auto fim = paginas.OnProgressStop;
    paginas.OnProgressStart = nullptr;
    paginas.OnProgress = nullptr;
    paginas.OnProgressStop = nullptr;
    for (int i = 0; i < std::max(1, vezes / 2); ++i) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpu();
        frxPrepareReport(relatorio, true);
        lote.push_back(t.nsecsElapsed() / 1e6);
        loteCpu.push_back(cpu() - c0);
    }
    paginas.OnProgressStart = inicio;
    paginas.OnProgress = progresso;
    paginas.OnProgressStop = fim;
    std::printf("preparação sem janela: %.0f ms (CPU %.0f ms)\n", mediana(lote), mediana(loteCpu));
    p->UpdatePages();

    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    std::printf("pico de memória: %.0f MiB\n", uso.ru_maxrss / 1024.0);
    form->close();
}

}  // namespace

int main(int argc, char **argv)
{
    Aplicacao app(argc, argv);
    usarPortuguesDoBrasil(app);
    QStringList args = app.arguments().mid(1);
    int vezes = 5;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--vezes") && i + 1 < args.size())
            vezes = args[++i].toInt();
        else if (args[i] == QLatin1String("--capturas") && i + 1 < args.size())
            pastaCapturas = args[++i];
    }
    if (!pastaCapturas.isEmpty())
        QDir().mkpath(pastaCapturas);
    relogio.start();

    TfrmQuelvora janela;
    janela.show();
    if (!QTest::qWaitForWindowExposed(&janela))
        return 1;

    bool construindoVisto = false, fotografado = false, fotografadoDepois = false, medido = false;
    QTimer sonda;
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        TfrxPreviewForm *f = frxActivePreviewForm();
        if (!f)
            return;
        if (instanteJanela < 0 && f->isVisible()) {
            instanteJanela = relogio.elapsed();
            cpuJanela = cpu();
        }
        const bool construindo = f->Preview->Running();
        if (construindo && !fotografado && f->PreviewPages()->Count() >= 60) {
            fotografado = true;
            capturar(f, "01-construindo.png");
        }
        // Again a quarter of a second into the build, when the view has followed it a few times.
        if (construindo && !fotografadoDepois && relogio.elapsed() - instanteJanela >= 300) {
            fotografadoDepois = true;
            capturar(f, "01-construindo-depois.png");
        }
        construindoVisto = construindoVisto || construindo;
        if (!medido && construindoVisto && !construindo && instanteConstruida < 0) {
            instanteConstruida = relogio.elapsed();
            cpuConstruida = cpu();
            medido = true;
            QTimer::singleShot(100, [f, vezes] { olharEMedir(f, vezes); });
        }
    });
    // Every millisecond, not at every turn of the event loop: a probe that never lets the loop
    // sleep would burn the 50 ms the window waits before building, and that processor time is
    // counted as the window's.
    sonda.start(1);

    QTimer::singleShot(200, [&] {
        instanteClique = relogio.elapsed();
        cpuClique = cpu();
        janela.btnValidar->click();
        // The preview is modal: click returns once it is closed.
        sonda.stop();
        app.quit();
    });
    return app.exec();
}
