#pragma once
// The comparison page every writer in bench/pdf draws, in the report's pixels (96 per inch) from
// the top left corner inside the margins: a heading strip, 17 rows of 16 framed cells, a footer.
#include <cstdio>
#include <string>

namespace comparacao {

inline constexpr double larguraMm = 340, alturaMm = 240, margemMm = 10;
inline constexpr int linhas = 17, colunas = 16;
inline constexpr double faixaAltura = 36, tituloLargura = 900;
inline constexpr double celulaLargura = 75.5, celulaAltura = 45, primeiraLinha = 40;
inline constexpr double rodapeEsquerda = 1000, rodapeTopo = 830, rodapeLargura = 200, rodapeAltura = 18;
inline constexpr double fontePt = 9;
inline constexpr const char *fonteNormal = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline constexpr const char *fonteNegrito = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
inline constexpr const char *titulo = "ALÍQUOTA INCORRETA DE ACORDO COM A UF";

// Column c of the row of product `produto`, in UTF-8: code and name, two first words, numbers.
inline std::string textoCelula(int produto, int c)
{
    static const char *const textos[] = {"PÃO FRANCÊS", "AÇÚCAR CRISTAL", "CAFÉ TORRADO E MOÍDO", "FEIJÃO CARIOCA",
                                         "LINGUIÇA TOSCANA", "MAÇÃ GALA", "SUCO DE LARANJA", "ÁGUA MINERAL"};
    char b[64];
    if (c == 0) {
        std::snprintf(b, sizeof b, "%d - %s", produto, textos[produto % 8]);
        return b;
    }
    if (c < 3) {
        const std::string t = textos[(produto + c) % 8];
        return t.substr(0, t.find(' '));
    }
    std::snprintf(b, sizeof b, "%03d", (produto * (c + 3)) % 1000);
    return b;
}

// What every writer of the page prints, for bench/pdf/executar.sh to read.
inline void relatar(int paginas, double cpu, double bytes)
{
    std::printf("paginas %d\ncpu_s %.3f\npaginas_por_s %.0f\nbytes_por_pagina %.0f\n", paginas, cpu, paginas / cpu,
                bytes / paginas);
}

} // namespace comparacao
