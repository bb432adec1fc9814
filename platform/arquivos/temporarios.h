#pragma once
// What the program's writers have on disk that is not finished yet (a hidden file or folder
// beside the target, the private runtime folder of a batch command), known in one place so
// that it can be removed by someone else than its owner: when a signal stops the program and
// the main thread does not get to its own clean-up in time, the waiting thread removes what
// is listed here and ends the process.
//
// Every creation, removal and replacement happens under one lock, and removerTodosEEncerrar()
// ends the process while it holds that lock: nothing can be created after the last clean-up,
// and a replacement either happened whole or its temporary is gone.
#include <QByteArray>

#include <functional>

namespace temporarios {

// An entry: a name within a folder held open by descriptor (the descriptor stays the caller's
// and must outlive the entry).
class Registro {
public:
    Registro() = default;
    ~Registro();  // forgets the entry (never removes it: that is the owner's decision)
    Registro(const Registro &) = delete;
    Registro &operator=(const Registro &) = delete;

    // Runs criar() under the lock and, when it returns true, lists pasta/nome (a folder when
    // ehPasta). Returns what criar() returned.
    bool criar(int pasta, const QByteArray &nome, bool ehPasta, const std::function<bool()> &criar);
    // Runs passo() under the lock; when it returns true, lists pasta/nome instead (an empty
    // name: nothing). substitui: passo put the output in the place of the user's old one, for
    // good; from then on an interruption no longer undoes the command's work. Returns what
    // passo() returned.
    bool trocar(int pasta, const QByteArray &nome, bool ehPasta, const std::function<bool()> &passo,
                bool substitui = false);
    // Removes what is listed (a folder with what it holds) and forgets it.
    void remover();
    void esquecer();

private:
    int id_ = -1;
};

// Whether an output took the place of the old one (see trocar).
bool algumaSubstituicaoConcluida();

// Removes every listed entry and ends the process with status, without returning; the text
// (already in the program's words) goes to standard error first. With sucessoSeSubstituiu
// (a command of one output) and an output already in its place (see trocar), the work is done:
// status 0 and no text instead.
[[noreturn]] void removerTodosEEncerrar(const QByteArray &texto, int status, bool sucessoSeSubstituiu);

// Test hook: the owner's own clean-up waits this long first (QUELVORA_LIMPEZA_LENTA_MS), as a
// clean-up that is slow on a slow disk would.
void esperarLimpezaLentaDeTeste();

// Removes the folder pai/nome when what it holds can go: every entry that is not a folder is
// unlinked (a link itself, never its target); a folder inside, which only a user puts there,
// is left, and so is the folder holding it.
void removerPasta(int pai, const QByteArray &nome);

}  // namespace temporarios
