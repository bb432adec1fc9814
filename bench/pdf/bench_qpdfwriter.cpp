// The comparison page written with Qt's own QPdfWriter: 340 x 240 mm, a coloured heading strip,
// 17 rows of 16 framed text cells in Liberation Sans 9 pt with Portuguese accents, a footer.
//
//   bench_qpdfwriter PAGINAS ARQUIVO.pdf
#include "bench/medidas.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <ctime>

using medidas::segundosCpu;

// Draws the requested number of pages with one QPainter on one QPdfWriter, timing it in processor
// seconds. The timed span also covers the inner block's closing brace, where the painter and then
// the writer are destroyed. That ends painting and completes the file, so the size read afterwards
// is the whole output.
int main(int argc, char **argv)
{
    // Set before QGuiApplication is built, so no display is needed while fonts and painting still
    // work.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // With fewer than two arguments it exits with 2 and prints nothing.
    if (argc < 3)
        return 2;
    const int paginas = QByteArray(argv[1]).toInt();
    static const char *const textos[] = {"PÃO FRANCÊS", "AÇÚCAR CRISTAL", "CAFÉ TORRADO E MOÍDO", "FEIJÃO CARIOCA",
                                         "LINGUIÇA TOSCANA", "MAÇÃ GALA", "SUCO DE LARANJA", "ÁGUA MINERAL"};
    const double t0 = segundosCpu();
    {
        QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
        pdf.setPageSize(QPageSize(QSizeF(340, 240), QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        // At 96 per inch one device unit is one report pixel, so the coordinates below match the
        // other writers'. For example, 340 − 2 × 10 = 320 mm printable, which is about 1209 units,
        // the strip's width.
        pdf.setResolution(96);
        QPainter p(&pdf);
        QFont normal(QStringLiteral("Liberation Sans"));
        normal.setPointSize(9);
        QFont negrito = normal;
        negrito.setBold(true);
        int produto = 1000;
        for (int pg = 0; pg < paginas; ++pg) {
            // The writer already holds a first page, so a new one is only asked for from the
            // second page on.
            if (pg)
                pdf.newPage();
            p.fillRect(QRectF(0, 0, 1209, 36), QColor(0xB4, 0xC8, 0xE6));
            p.setPen(Qt::black);
            p.drawRect(QRectF(0, 0, 1209, 36));
            p.setFont(negrito);
            p.drawText(QRectF(2, 2, 900, 30), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("ALÍQUOTA INCORRETA DE ACORDO COM A UF"));
            p.setFont(normal);
            // produto keeps rising across pages, so every page has different texts. The first row
            // is 1001: column 0 is "1001 - AÇÚCAR CRISTAL", column 1 is "CAFÉ" and column 3 is
            // 1001 × 6 % 1000, shown as "006".
            for (int r = 0; r < 17; ++r) {
                ++produto;
                const double y = 40 + r * 45;
                for (int c = 0; c < 16; ++c) {
                    QString t;
                    if (c == 0)
                        t = QStringLiteral("%1 - %2").arg(produto).arg(QString::fromUtf8(textos[produto % 8]));
                    else if (c < 3)
                        t = QString::fromUtf8(textos[(produto + c) % 8]).section(u' ', 0, 0);
                    else
                        t = QStringLiteral("%1").arg((produto * (c + 3)) % 1000, 3, 10, QLatin1Char('0'));
                    const QRectF cel(c * 75.5, y, 75.5, 45);
                    // Only the top, bottom and left edges are drawn, so each cell's right side is
                    // its neighbour's left edge and the last column stays open.
                    p.drawLine(cel.topLeft(), cel.topRight());
                    p.drawLine(cel.bottomLeft(), cel.bottomRight());
                    p.drawLine(cel.topLeft(), cel.bottomLeft());
                    // The text is inset 2 across and 1 down and wrapped at word boundaries inside
                    // the 75.5 × 45 cell.
                    p.drawText(cel.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, t);
                }
            }
            p.drawText(QRectF(1000, 830, 200, 18), Qt::AlignRight, QStringLiteral("%1/%2").arg(pg + 1).arg(paginas));
        }
    }
    const double cpu = segundosCpu() - t0;
    // Prints the same four keys as relatar in the shared comparison header.
    std::printf("paginas %d\ncpu_s %.3f\npaginas_por_s %.0f\nbytes_por_pagina %.0f\n", paginas, cpu, paginas / cpu,
                double(QFileInfo(QString::fromLocal8Bit(argv[2])).size()) / paginas);
    return 0;
}
