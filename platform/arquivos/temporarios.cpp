/*
 * Keeps one fixed table of what the writers have on disk and have not finished, guarded by one
 * process-wide mutex, so that another thread can remove it all and end the process. A Registro
 * holds only its slot's index (id_). criar and trocar run the caller's step under the lock and
 * then list the name, remover deletes what is listed before clearing the slot, and esquecer only
 * clears it. concluida records, for good, that some replacement was final.
 */
#include "platform/arquivos/temporarios.h"

#include <QtGlobal>

#include <array>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace temporarios {
namespace {

struct Entrada {
    bool usada = false;
    int pasta = -1;
    QByteArray nome;
    bool ehPasta = false;
};

// A writer has at most a few entries at a time; a fixed table needs no allocation while the
// lock is held by the thread that ends the process.
std::array<Entrada, 16> entradas;
// Set by trocar when substitui is true and never reset, so one final replacement is enough for
// removerTodosEEncerrar to report success.
bool concluida = false;

// A function-local static, so the mutex exists on first use whatever order the program's static
// objects are built in.
std::mutex &trava()
{
    static std::mutex m;
    return m;
}

// Runs with the lock held. A cleared slot has an empty name and is skipped.
void removerEntrada(const Entrada &e)
{
    if (e.nome.isEmpty())
        return;
    if (e.ehPasta)
        removerPasta(e.pasta, e.nome);
    else
        ::unlinkat(e.pasta, e.nome.constData(), 0);
}

// Takes the first free slot; the caller holds the lock. When all 16 slots are in use it returns
// -1: the name is not listed, and remover and esquecer then do nothing for it.
int listar(int pasta, const QByteArray &nome, bool ehPasta)
{
    for (size_t i = 0; i < entradas.size(); ++i)
        if (!entradas[i].usada) {
            entradas[i] = {true, pasta, nome, ehPasta};
            return int(i);
        }
    return -1;
}

}  // namespace

void removerPasta(int pai, const QByteArray &nome)
{
    const int pasta = ::openat(pai, nome.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (pasta >= 0) {
        if (DIR *d = ::fdopendir(pasta)) {
            while (const dirent *e = ::readdir(d)) {
                struct stat s {};
                if (::fstatat(pasta, e->d_name, &s, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(s.st_mode))
                    ::unlinkat(pasta, e->d_name, 0);
            }
            ::closedir(d);  // closes pasta too
        } else {
            ::close(pasta);
        }
    }
    ::unlinkat(pai, nome.constData(), AT_REMOVEDIR);
}

Registro::~Registro() { esquecer(); }

bool Registro::criar(int pasta, const QByteArray &nome, bool ehPasta, const std::function<bool()> &criar)
{
    std::lock_guard<std::mutex> guarda(trava());
    if (!criar())
        return false;
    id_ = listar(pasta, nome, ehPasta);
    return true;
}

bool Registro::trocar(int pasta, const QByteArray &nome, bool ehPasta, const std::function<bool()> &passo,
                      bool substitui)
{
    std::lock_guard<std::mutex> guarda(trava());
    if (!passo())
        return false;
    concluida = concluida || substitui;
    // The old slot is cleared before the new name is listed, so the slot that was just freed can
    // be reused at once.
    if (id_ >= 0)
        entradas[size_t(id_)] = {};
    id_ = nome.isEmpty() ? -1 : listar(pasta, nome, ehPasta);
    return true;
}

void Registro::remover()
{
    if (id_ < 0)
        return;
    // The wait comes before the lock, so a removerTodosEEncerrar running meanwhile takes the lock
    // first and the owner then blocks on it.
    esperarLimpezaLentaDeTeste();
    std::lock_guard<std::mutex> guarda(trava());
    removerEntrada(entradas[size_t(id_)]);
    entradas[size_t(id_)] = {};
    id_ = -1;
}

void Registro::esquecer()
{
    if (id_ < 0)
        return;
    std::lock_guard<std::mutex> guarda(trava());
    entradas[size_t(id_)] = {};
    id_ = -1;
}

bool algumaSubstituicaoConcluida()
{
    std::lock_guard<std::mutex> guarda(trava());
    return concluida;
}

void removerTodosEEncerrar(const QByteArray &texto, int status, bool sucessoSeSubstituiu)
{
    // Held until the end: the main thread can neither create nor replace anything any more.
    trava().lock();
    // The lock is never released; _exit follows, so no other thread gets past its own lock again.
    for (const Entrada &e : entradas)
        if (e.usada)
            removerEntrada(e);
    if (concluida && sucessoSeSubstituiu)
        ::_exit(0);
    (void)!::write(STDERR_FILENO, texto.constData(), size_t(texto.size()));
    ::_exit(status);
}

void esperarLimpezaLentaDeTeste()
{
    // Read once, on the first call; unset or not a number gives 0, which means no wait.
    static const int espera = qEnvironmentVariableIntValue("QUELVORA_LIMPEZA_LENTA_MS");
    if (espera > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(espera));
}

}  // namespace temporarios
