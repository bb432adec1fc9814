/*
 * Turns a page-selection text into page numbers in the order given, with repeats kept. distintas()
 * sorts them and drops duplicates, and texto() joins them with commas for the exporter. An empty
 * or all-blank text returns the selection as the type builds it.
 */
#include "app/selecao_paginas.h"

#include "platform/erro/Erro.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <climits>

namespace {

// A number as written; one beyond any page count when it is too long for an int.
qint64 numero(const QString &digitos)
{
    // Ten or more digits are more than any int page count can be. They become INT_MAX+1 instead of
    // risking a toLongLong overflow, and the total later clips that page off.
    return digitos.size() > 9 ? qint64(INT_MAX) + 1 : digitos.toLongLong();
}

}  // namespace

QList<int> SelecaoPaginas::distintas() const
{
    QList<int> paginas = emOrdem;
    std::sort(paginas.begin(), paginas.end());
    paginas.erase(std::unique(paginas.begin(), paginas.end()), paginas.end());
    return paginas;
}

QString SelecaoPaginas::texto() const
{
    QStringList numeros;
    for (int p : emOrdem)
        numeros << QString::number(p);
    return numeros.join(u',');
}

SelecaoPaginas lerSelecaoPaginas(const QString &texto, int total)
{
    QString compacto;
    for (QChar c : texto)
        if (!c.isSpace())
            compacto += c;
    SelecaoPaginas selecao;
    if (compacto.isEmpty())
        return selecao;

    static const QRegularExpression item(QStringLiteral("^([0-9]+)(-([0-9]*))?$"));
    selecao.todas = false;
    for (const QString &parte : compacto.split(u',')) {
        const QRegularExpressionMatch m = item.match(parte);
        if (!m.hasMatch())
            throw Erro(QStringLiteral("Seleção de páginas inválida: \"%1\". Use números e intervalos separados "
                                      "por vírgulas, por exemplo 1,3,5-12 ou 3-.")
                           .arg(texto));
        const qint64 primeira = numero(m.captured(1));
        qint64 de = primeira, ate = primeira;
        if (m.hasCaptured(2)) {
            // "3-" runs to the last page and names none when it starts after it; "9-3" is 3 to 9.
            const qint64 ultima = m.captured(3).isEmpty() ? qint64(total) : numero(m.captured(3));
            de = m.captured(3).isEmpty() ? primeira : std::min(primeira, ultima);
            ate = m.captured(3).isEmpty() ? ultima : std::max(primeira, ultima);
        }
        // Clipped to 1..total. With total 10, "0-3" gives 1,2,3, "8-20" gives 8,9,10, and "12-"
        // gives nothing.
        for (qint64 p = std::max<qint64>(de, 1); p <= std::min<qint64>(ate, total); ++p)
            selecao.emOrdem << int(p);
    }
    // Parts that name no existing page are dropped silently; the text is refused only when no page
    // at all is left.
    if (selecao.emOrdem.isEmpty())
        throw Erro(QStringLiteral("Nenhuma página da seleção \"%1\" existe: o relatório tem %2 página(s).")
                       .arg(texto)
                       .arg(total));
    return selecao;
}
