#pragma once
// The platform's standard paper numbers with their portrait size. Printers that report no papers
// of their own (the virtual printer) offer exactly these; a paper number met in a report or a
// printer's list is turned into millimetres here.
#include <QString>
#include <span>

namespace impressao {

struct PapelPadrao {
    int numero;
    int largura, altura;  // tenths of a millimetre, portrait
};

// The 66 standard papers, in paper-number order.
std::span<const PapelPadrao> PapeisPadrao();

// Width and height in millimetres (portrait) of a standard paper number; false for any other.
bool DimensoesPapel(int numero, double &largura, double &altura);

// The paper's name as the platform's page-size catalogue gives it ("A4", "Letter"), or the
// number itself for papers that catalogue does not know.
QString NomePapel(int numero);

// The custom paper: its size is whatever width and height go with it.
inline constexpr int PapelPersonalizado = 256;
inline constexpr int PapelA4 = 9;
// "Use whatever bin the printer chooses".
inline constexpr int BandejaAutomatica = 7;

}  // namespace impressao
