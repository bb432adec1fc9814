#include "preview/paper_list.h"

#include "platform/printing/Impressoras.h"

std::vector<TfrxPaperEntry> frxPaperList()
{
    // The current printer's papers: "Personalizado" (256) first; the virtual printer, when the
    // system has none, carries every standard paper.
    std::vector<TfrxPaperEntry> list;
    for (const impressao::Papel &paper : frxPrinters().Printer()->Papers())
        list.push_back({paper.nome, paper.numero, paper.largura, paper.altura});
    return list;
}
