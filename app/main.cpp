// Without arguments the program opens its window; with a batch command it does the same work
// without one, for scripts and scheduled checks.
#include "app/UQuelvora.h"
#include "app/lote.h"
#include "app/portugues.h"
#include "app/sinais.h"
#include "preview/preview_form.h"
#include "preview/print_loop.h"

#include <QApplication>

#include <cstdio>

namespace {

// Qt aborts with an English message when its platform has no display to reach; say it in the
// user's words and point at what works without one.
bool semTela()
{
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    const bool precisaDeTela = plataforma.isEmpty() || plataforma.startsWith("xcb") || plataforma.startsWith("wayland");
    return precisaDeTela && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char **argv)
{
    // Any argument is a batch command or a mistake; the window opens only without arguments, so a
    // script never ends up waiting on a window.
    if (argc > 1)
        return executarLote(argc, argv);
    if (semTela()) {
        std::fputs("Não há tela disponível para abrir a janela (nem DISPLAY nem WAYLAND_DISPLAY definidos).\n"
                   "Sem tela, use o modo em lote, por exemplo: quelvora --listagem ou quelvora --planilha ARQUIVO "
                   "(quelvora --help lista os comandos).\n",
                   stderr);
        return 1;
    }
    // A service stop or a closed terminal closes the window as its close button would, instead of
    // leaving it on a connection the engine has shut down.
    sinais::instalar([] {
        if (QCoreApplication *aplicacao = QCoreApplication::instance())
            QMetaObject::invokeMethod(aplicacao, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    QApplication aplicacao(argc, argv);
    usarPortuguesDoBrasil(aplicacao);
    frxInstallPreviewHost();
    frxInstallPrinting();
    TfrmQuelvora frmQuelvora;
    frmQuelvora.show();
    const int status = aplicacao.exec();
    sinais::concluido();
    return sinais::recebido() ? sinais::statusDeSaida() : status;
}
