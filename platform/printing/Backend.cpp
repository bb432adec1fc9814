/*
 * Keeps one process-wide printing back end; the first BackendAtual call, when DefinirBackend was
 * never given one, makes and keeps a BackendCups.
 */
#include "platform/printing/BackendCups.h"

namespace impressao {

namespace {
std::shared_ptr<BackendImpressao> &atual() {
    static std::shared_ptr<BackendImpressao> b;
    return b;
}
}  // namespace

void DefinirBackend(std::shared_ptr<BackendImpressao> backend) { atual() = std::move(backend); }

std::shared_ptr<BackendImpressao> BackendAtual() {
    if (!atual()) atual() = std::make_shared<BackendCups>();
    return atual();
}

}  // namespace impressao
