#include "app/sinais.h"

#include "platform/arquivos/temporarios.h"
#include "platform/firebird/BancoFirebird.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <pthread.h>
#include <unistd.h>

namespace sinais {
namespace {

std::atomic<int> sinalRecebido{0};
std::atomic<bool> terminou{false};

sigset_t sinaisTratados()
{
    sigset_t conjunto;
    sigemptyset(&conjunto);
    sigaddset(&conjunto, SIGINT);
    sigaddset(&conjunto, SIGTERM);
    sigaddset(&conjunto, SIGHUP);
    return conjunto;
}

const char *nome(int sinal)
{
    switch (sinal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "?";
    }
}

void esperar(sigset_t conjunto, std::function<void()> aoReceber)
{
    int sinal = 0;
    while (sigwait(&conjunto, &sinal) != 0) {
    }
    sinalRecebido = sinal;
    firebird::cancelarOperacoesEmAndamento();
    const bool reagir = bool(aoReceber);
    if (aoReceber)
        aoReceber();
    using namespace std::chrono;
    const auto limite = steady_clock::now() + milliseconds(900);
    while (!terminou && steady_clock::now() < limite)
        std::this_thread::sleep_for(milliseconds(20));
    if (terminou)
        return;
    // Stuck in a step that never looks at the signal, or in a clean-up that takes too long:
    // stop anyway, as promised, removing what the writers have not finished. An output that
    // already took its place is the command's work done: success, as the command would say.
    // The window (the one caller that reacts to the signal itself) may have saved files long
    // before: those say nothing about the work the signal stopped.
    const bool umaSaida = !reagir;
    temporarios::removerTodosEEncerrar((descricao() + u'\n').toUtf8(), statusDeSaida(), umaSaida);
}

// A blocked signal stays blocked across exec: a program we start (the spreadsheet opened after
// "Gerar em Excel") would never see Ctrl+C or a closed session.
void desbloquearNoFilho()
{
    const sigset_t conjunto = sinaisTratados();
    pthread_sigmask(SIG_UNBLOCK, &conjunto, nullptr);
}

}  // namespace

void instalar(std::function<void()> aoReceber)
{
    const sigset_t conjunto = sinaisTratados();
    pthread_sigmask(SIG_BLOCK, &conjunto, nullptr);
    pthread_atfork(nullptr, nullptr, desbloquearNoFilho);
    std::thread(esperar, conjunto, std::move(aoReceber)).detach();
}

int recebido() { return sinalRecebido; }

void verificar()
{
    if (sinalRecebido)
        throw Interrompido(descricao());
}

int statusDeSaida() { return 128 + sinalRecebido; }

QString descricao() { return QStringLiteral("Interrompido (%1).").arg(QLatin1String(nome(sinalRecebido))); }

void concluido() { terminou = true; }

}  // namespace sinais
