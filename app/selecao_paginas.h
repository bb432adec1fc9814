#pragma once
// The page selection of the batch commands (--paginas of --pdf and --imprimir): numbers and
// ranges separated by commas, "1,3,5-12", "3-" (to the last page), "5,1" (in that order when
// printing), blanks ignored; an empty or blank text is every page. Read once, against the
// report's page count, before anything is written or sent.
#include <QList>
#include <QString>

struct SelecaoPaginas {
    bool todas = true;
    QList<int> emOrdem;  // the pages that exist, in the order written, repeats kept; empty for all

    // The distinct pages, in page order: what an export writes.
    QList<int> distintas() const;
    // "5,1,2": the same selection as plain numbers, which every reader of a selection takes
    // alike; empty for all.
    QString texto() const;
    int quantas(int total) const { return todas ? total : int(distintas().size()); }
};

// Throws Erro: a text that is not a selection, or one that names no page of the report
// ("Nenhuma página da seleção "100-" existe: o relatório tem 60 página(s).").
SelecaoPaginas lerSelecaoPaginas(const QString &texto, int total);
