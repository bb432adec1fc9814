#pragma once
// Ctrl+C, a service stop (SIGTERM) and a closed terminal (SIGHUP) end the program cleanly: the
// running database statement is cancelled, the command stops at its next row or page, its
// temporary files go away as the failure's unwinding removes them, and the exit status is
// 128 + the signal, as a shell reports it.
//
// The embedded database engine installs handlers of its own for these signals (and then goes
// on, or fails in English); blocked in every thread and taken by one thread of ours with
// sigwait, they never reach it.
#include "platform/erro/Erro.h"

#include <QString>
#include <functional>

namespace sinais {

// The failure a command sees when a signal stopped it; its message is never shown, the
// signal's is.
class Interrompido : public Erro {
public:
    using Erro::Erro;
};

// Before any other thread starts (the engine's are made at the first connection, and inherit
// the blocked signals). aoReceber runs in the waiting thread once a signal arrives, after the
// running statements are cancelled: the window asks its event loop to quit there.
void instalar(std::function<void()> aoReceber = {});

int recebido();            // the signal received, 0 while none
void verificar();          // throws Interrompido once a signal has arrived
int statusDeSaida();       // 128 + the signal received
QString descricao();       // "Interrompido (SIGINT).", for standard error

// The main thread has stopped and cleaned up; without this, a second after the signal the
// waiting thread removes what the writers have not finished (platform/arquivos/temporarios.h)
// and ends the process itself: a step that cannot be stopped midway, or a slow clean-up, must
// not keep a stopped command alive nor leave its temporaries behind.
void concluido();

}  // namespace sinais
