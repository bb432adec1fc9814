// The page selection of --pdf and --imprimir: what a text selects in a report of a given size,
// and which texts are refused before anything is written or sent.
#include "app/selecao_paginas.h"
#include "platform/erro/Erro.h"

#include <gtest/gtest.h>

namespace {

TEST(SelecaoPaginas, PaginasNaOrdemEscrita) {
    struct Caso {
        const char *texto;
        QList<int> emOrdem;  // empty: every page
        QList<int> distintas;
    } casos[] = {
        {"", {}, {}},
        {"  \t ", {}, {}},                       // blank is every page, as empty is
        {"5,1", {5, 1}, {1, 5}},                 // printed in the order written, exported in page order
        {" 3, 1-2 ,9", {3, 1, 2, 9}, {1, 2, 3, 9}},
        {"58-", {58, 59, 60}, {58, 59, 60}},
        {"60-", {60}, {60}},
        {"9-7", {7, 8, 9}, {7, 8, 9}},           // a range written backwards
        {"0-2", {1, 2}, {1, 2}},
        {"2,2", {2, 2}, {2}},                    // printed twice, exported once
        {"1,100-", {1}, {1}},                    // the open range past the end names nothing
        {"59-99999999999", {59, 60}, {59, 60}},  // beyond an int, clamped
        {"1,0,61", {1}, {1}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const SelecaoPaginas s = lerSelecaoPaginas(QString::fromUtf8(c.texto), 60);
        EXPECT_EQ(s.todas, c.emOrdem.isEmpty());
        EXPECT_EQ(s.emOrdem, c.emOrdem);
        EXPECT_EQ(s.distintas(), c.distintas);
        EXPECT_EQ(s.quantas(60), c.emOrdem.isEmpty() ? 60 : int(c.distintas.size()));
    }
    EXPECT_EQ(lerSelecaoPaginas(QStringLiteral("5, 1-2"), 60).texto(), QStringLiteral("5,1,2"));
}

TEST(SelecaoPaginas, RecusaOQueNaoEhSelecaoOuNaoNomeiaPagina) {
    const QString invalida = QStringLiteral("Seleção de páginas inválida: \"%1\". Use números e intervalos separados "
                                            "por vírgulas, por exemplo 1,3,5-12 ou 3-.");
    const QString nenhuma = QStringLiteral("Nenhuma página da seleção \"%1\" existe: o relatório tem 60 página(s).");
    struct Caso {
        const char *texto;
        const QString &modelo;
    } casos[] = {
        {"100-", nenhuma}, {"100", nenhuma},        {"0", nenhuma},       {"61-70", nenhuma},
        {"99999999999", nenhuma},                   {"1,a", invalida},    {"abc", invalida},
        {",", invalida},   {"1,,2", invalida},      {"-3", invalida},     {"1-2-3", invalida},
        {"+1", invalida},  {"1;2", invalida},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        try {
            lerSelecaoPaginas(QString::fromUtf8(c.texto), 60);
            ADD_FAILURE() << "aceita";
        } catch (const Erro &e) {
            EXPECT_EQ(e.mensagem(), c.modelo.arg(QString::fromUtf8(c.texto)));
        }
    }
}

}  // namespace
