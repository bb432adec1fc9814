/*
 * Paints the gauge by hand rather than through the style: a grey frame on white, a fill whose
 * width follows the value's share of the range, and the centred text drawn in two colours split at
 * the fill's right edge.
 */
#include "app/Medidor.h"

#include <QPainter>

#include <algorithm>

Medidor::Medidor(const QColor &preenchimento, QWidget *pai) : QProgressBar(pai), preenchimento_(preenchimento)
{
    setTextVisible(true);
}

void Medidor::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    const QRect borda = rect().adjusted(0, 0, -1, -1);
    pintor.setPen(QColor(0x80, 0x80, 0x80));
    pintor.setBrush(Qt::white);
    pintor.drawRect(borda);

    const QRect interior = rect().adjusted(1, 1, -1, -1);
    // The range and the progress are taken in 64 bits so that maximum minus minimum cannot
    // overflow. A value outside the range is clamped, so range 0..100 with value 150 gives a full
    // bar.
    const qint64 faixa = qint64(maximum()) - minimum();
    const qint64 feito = std::clamp<qint64>(qint64(value()) - minimum(), 0, faixa);
    // An empty range draws no fill instead of dividing by zero. With an interior 366 wide and 40
    // of 100 done, largura is 366*40/100 = 146.
    const int largura = faixa > 0 ? int(interior.width() * feito / faixa) : 0;
    const QRect cheio(interior.left(), interior.top(), largura, interior.height());
    pintor.fillRect(cheio, preenchimento_);

    // The figures twice, each clipped to its side of the fill's edge.
    const QString texto = text();
    pintor.setFont(font());
    pintor.setClipRect(cheio);
    pintor.setPen(Qt::white);
    pintor.drawText(interior, Qt::AlignCenter, texto);
    // Starting this clip at the fill's right edge keeps the two drawings from overlapping.
    pintor.setClipRect(interior.adjusted(largura, 0, 0, 0));
    pintor.setPen(Qt::black);
    pintor.drawText(interior, Qt::AlignCenter, texto);
}
