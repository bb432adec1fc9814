#pragma once
// Some libraries (the spreadsheet writer, the PNG library) write their own English lines to
// standard error before returning a failure, where a script looks for the program's messages.
// While one of these lives, standard error goes nowhere; the caller explains the failure in
// Portuguese instead.
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

class SemMensagensDeBiblioteca {
public:
    SemMensagensDeBiblioteca() {
        std::fflush(stderr);
        salvo_ = ::dup(STDERR_FILENO);
        const int nulo = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (salvo_ >= 0 && nulo >= 0)
            ::dup2(nulo, STDERR_FILENO);
        if (nulo >= 0)
            ::close(nulo);
    }
    ~SemMensagensDeBiblioteca() {
        std::fflush(stderr);
        if (salvo_ >= 0) {
            ::dup2(salvo_, STDERR_FILENO);
            ::close(salvo_);
        }
    }
    SemMensagensDeBiblioteca(const SemMensagensDeBiblioteca &) = delete;
    SemMensagensDeBiblioteca &operator=(const SemMensagensDeBiblioteca &) = delete;

private:
    int salvo_ = -1;
};
