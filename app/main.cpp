// Without arguments the program opens its window; with a batch command it does the same work
// without one, for scripts and scheduled checks.
#include "app/UQuelvora.h"
#include "app/lote.h"
#include "app/portugues.h"
#include "preview/preview_form.h"
#include "preview/print_loop.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Batch commands are long options; anything else (Qt's own "-platform xcb", say) is the
    // window's.
    if (argc > 1 && QByteArray(argv[1]).startsWith("--"))
        return executarLote(argc, argv);
    QApplication aplicacao(argc, argv);
    usarPortuguesDoBrasil(aplicacao);
    frxInstallPreviewHost();
    frxInstallPrinting();
    TfrmQuelvora frmQuelvora;
    frmQuelvora.show();
    return aplicacao.exec();
}
