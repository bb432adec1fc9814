#!/usr/bin/python3
"""The comparison page written with ReportLab's canvas: 340 x 240 mm, a coloured heading strip,
17 rows of 16 framed text cells in Liberation Sans 9 pt with Portuguese accents, a footer.

    bench_reportlab.py PAGINAS ARQUIVO.pdf
"""
import os
import sys
import time

from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

FONTES = "/usr/share/fonts/truetype/liberation2/"
TEXTOS = ["PÃO FRANCÊS", "AÇÚCAR CRISTAL", "CAFÉ TORRADO E MOÍDO", "FEIJÃO CARIOCA",
          "LINGUIÇA TOSCANA", "MAÇÃ GALA", "SUCO DE LARANJA", "ÁGUA MINERAL"]


def main():
    paginas, arquivo = int(sys.argv[1]), sys.argv[2]
    inicio = time.process_time()
    pdfmetrics.registerFont(TTFont("LiberationSans", FONTES + "LiberationSans-Regular.ttf"))
    pdfmetrics.registerFont(TTFont("LiberationSans-Bold", FONTES + "LiberationSans-Bold.ttf"))
    largura, altura = 340 * mm, 240 * mm
    c = canvas.Canvas(arquivo, pagesize=(largura, altura), pageCompression=1)
    px = 0.75  # report pixels (96 per inch) to points
    x0, topo = 10 * mm, altura - 10 * mm
    produto = 1000
    for pg in range(paginas):
        c.setFillColorRGB(0xB4 / 255, 0xC8 / 255, 0xE6 / 255)
        c.rect(x0, topo - 36 * px, 1209 * px, 36 * px, stroke=1, fill=1)
        c.setFillColorRGB(0, 0, 0)
        c.setFont("LiberationSans-Bold", 9)
        c.drawString(x0 + 2 * px, topo - 14 * px, "ALÍQUOTA INCORRETA DE ACORDO COM A UF")
        c.setFont("LiberationSans", 9)
        for r in range(17):
            produto += 1
            y = topo - (40 + r * 45) * px
            for col in range(16):
                if col == 0:
                    t = "%d - %s" % (produto, TEXTOS[produto % 8])
                elif col < 3:
                    t = TEXTOS[(produto + col) % 8].split(" ")[0]
                else:
                    t = "%03d" % ((produto * (col + 3)) % 1000)
                x = x0 + col * 75.5 * px
                w, h = 75.5 * px, 45 * px
                c.line(x, y, x + w, y)
                c.line(x, y - h, x + w, y - h)
                c.line(x, y, x, y - h)
                c.drawString(x + 2 * px, y - 12 * px, t)
        c.drawRightString(x0 + 1200 * px, topo - 845 * px, "%d/%d" % (pg + 1, paginas))
        c.showPage()
    c.save()
    cpu = time.process_time() - inicio
    print("paginas %d\ncpu_s %.3f\npaginas_por_s %.0f\nbytes_por_pagina %.0f"
          % (paginas, cpu, paginas / cpu, os.path.getsize(arquivo) / paginas))


if __name__ == "__main__":
    main()
