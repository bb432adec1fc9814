#pragma once
// Prepared pages for printing tests: each page of a given paper size and orientation, with a memo
// naming it, as the band engine would leave them.
#include "engine/bands.h"
#include "engine/pages.h"
#include "engine/preview_pages.h"
#include "engine/report.h"
#include "engine/report_prepare.h"
#include "engine/views.h"
#include "platform/printing/BackendGravador.h"
#include "platform/printing/Impressoras.h"

#include <QList>
#include <memory>
#include <stdexcept>

struct FormatoPagina {
    double largura = 210, altura = 297;  // as the page lies
    TPrinterOrientation orientacao = poPortrait;
    int bandeja = 7, bandejaOutras = 7;
    bool operator<(const FormatoPagina &o) const {
        return std::tie(largura, altura, orientacao, bandeja, bandejaOutras) <
               std::tie(o.largura, o.altura, o.orientacao, o.bandeja, o.bandejaOutras);
    }
};

inline const FormatoPagina kA4{};
inline const FormatoPagina kA4Paisagem{297, 210, poLandscape};

// The pages come from the band engine: one report page per run of equal formats, printed as
// many times as the run is long, each page with a header naming it.
class RelatorioDeTeste {
public:
    explicit RelatorioDeTeste(const QList<FormatoPagina> &formatos) : pages(&report) {
        report.PreviewPages = &pages;
        report.EngineOptions.NewSilentMode = simReThrow;
        int numero = 0;
        for (int i = 0; i < formatos.size();) {
            const FormatoPagina &f = formatos.at(i);
            int repeticoes = 1;
            while (i + repeticoes < formatos.size() && !(f < formatos.at(i + repeticoes)) &&
                   !(formatos.at(i + repeticoes) < f))
                ++repeticoes;
            ++numero;
            auto *page = new TfrxReportPage(&report);
            page->SetName(QStringLiteral("Page%1").arg(numero));
            page->SetOrientation(f.orientacao);
            if (f.largura != page->PaperWidth() || f.altura != page->PaperHeight()) {
                page->SetPaperWidth(f.largura);
                page->SetPaperHeight(f.altura);
            }
            page->Bin = f.bandeja;
            page->BinOtherPages = f.bandejaOutras;
            page->PageCount = repeticoes;
            auto *band = new TfrxPageHeader(page);
            band->SetName(QStringLiteral("Cabecalho%1").arg(numero));
            band->SetBounds(0, 0, page->PrintableWidth(), 30);
            auto *memo = new TfrxMemoView(band);
            memo->SetName(QStringLiteral("Texto%1").arg(numero));
            memo->SetBounds(0, 0, 300, 20);
            memo->SetText(QStringLiteral("Página [Page#] de [TotalPages#]"));
            i += repeticoes;
        }
        frxPrepareReport(&report);
        if (pages.Count() != formatos.size())
            throw std::runtime_error("o motor preparou outro número de páginas");
    }

    TfrxReport report;
    TfrxPreviewPages pages;
};

inline QList<FormatoPagina> paginasA4(int n) { return QList<FormatoPagina>(n, kA4); }

// A printer of the recording back end: A4 and A3 and Letter, bins auto/upper/lower, with the
// given unprintable strips.
inline impressao::ImpressoraGravada impressoraGravada(const QString &nome, int dpi = 600,
                                                      impressao::Margens margens = {4, 4, 4, 4}) {
    impressao::ImpressoraGravada i;
    i.info = {nome, QStringLiteral("ipp://localhost/printers/") + nome};
    i.capacidades.dpiX = i.capacidades.dpiY = dpi;
    i.capacidades.papeis = {{"Letter", 1, 215.9, 279.4}, {"A3", 8, 297, 420}, {"A4", 9, 210, 297}};
    i.capacidades.bandejas = {{"auto", 7}, {"top", 1}, {"bottom", 2}};
    i.margens = margens;
    return i;
}

// Makes the recorder the system's printing for one test, with a fresh printer list.
class ImpressorasGravadas {
public:
    explicit ImpressorasGravadas(QList<impressao::ImpressoraGravada> lista, QString padrao = {})
        : backend(std::make_shared<impressao::BackendGravador>(std::move(lista), std::move(padrao))) {
        impressao::DefinirBackend(backend);
        frxResetPrinters();
    }
    ~ImpressorasGravadas() {
        frxResetPrinters();
        impressao::DefinirBackend(nullptr);
    }
    std::shared_ptr<impressao::BackendGravador> backend;
};
