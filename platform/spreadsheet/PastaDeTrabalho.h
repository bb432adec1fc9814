#pragma once
// A workbook of one sheet, written row by row over libxlsxwriter.
//
// Memory stays flat however many rows are written: each row goes to a temporary file as soon as
// the next one starts. The price is that a row can no longer be touched once a later row has
// been written, so a merge must be made while its last row is still the current one.
//
// Rows and columns are numbered as the spreadsheet shows them: A1 is (1, 1).
#include "platform/erro/Erro.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace planilha {

// A sheet holds 1,048,576 rows and 16,384 columns.
inline constexpr int MaximoLinhas = 1048576;
inline constexpr int MaximoColunas = 16384;

enum class Horizontal { Padrao, Centro };
enum class Vertical { Padrao, Centro };

struct Estilo {
    bool negrito = false;
    Horizontal horizontal = Horizontal::Padrao;
    Vertical vertical = Vertical::Padrao;
    bool bordaPreta = false;  // thin black line on all four sides
};

// How the sheet prints: what a user would otherwise set by hand before printing a wide listing.
struct Impressao {
    bool paisagem = false;
    bool umaPaginaDeLargura = false;  // every column on one page across, as many pages down as needed
    int linhasRepetidas = 0;          // rows 1..n printed again at the top of every page
    // Page header in three parts; texts are printed as written (the header's own codes escaped).
    QString cabecalhoEsquerda, cabecalhoCentro, cabecalhoDireita;
};

class PastaDeTrabalho {
public:
    class Formato;  // handle of a registered style, owned by the workbook

    // Nothing is written to the file until fechar(). arquivoGrande allows parts larger than
    // 4 GB inside the zip container, which only very large sheets need.
    // nomeFolha: the sheet's tab name (at most 31 characters, none of []:*?/\); empty gives the
    // library's "Sheet1".
    explicit PastaDeTrabalho(const QString &arquivo, bool arquivoGrande = false, const QString &nomeFolha = {});
    // Without fechar() the workbook is abandoned: the file named in the constructor is not
    // written (a file left there by someone else stays as it was).
    ~PastaDeTrabalho();
    PastaDeTrabalho(const PastaDeTrabalho &) = delete;
    PastaDeTrabalho &operator=(const PastaDeTrabalho &) = delete;

    // The name messages give the file, when the file written is a temporary stand-in for it.
    void nomeParaMensagens(const QString &nome);

    const Formato *formato(const Estilo &estilo);

    // Before any row is written.
    void larguraColuna(int coluna, double largura);
    void congelarAcimaDaLinha(int linha);  // rows above linha stay visible when scrolling
    void configurarImpressao(const Impressao &impressao);

    // An empty text with a format leaves a formatted empty cell; without one, nothing.
    void escrever(int linha, int coluna, const QString &texto, const Formato *formato = nullptr);
    // A number cell, so that the spreadsheet adds it up.
    void escreverNumero(int linha, int coluna, double valor, const Formato *formato = nullptr);
    // texto goes into the first cell; every other cell of the range becomes a formatted blank.
    // ultimaLinha must still be the current row (see above); a single cell is not merged.
    void mesclar(int primeiraLinha, int primeiraColuna, int ultimaLinha, int ultimaColuna,
                 const QString &texto, const Formato *formato = nullptr);

    // Assembles and writes the file. Throws Erro when it cannot be written.
    void fechar();

    struct Estado;

private:
    std::unique_ptr<Estado> estado_;
};

}  // namespace planilha
