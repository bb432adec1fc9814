#pragma once
// A file open by descriptor as a QIODevice, for writers that take a device. A failed write
// keeps the system's reason (errno) and says it in Portuguese in errorString(), where a QFile
// would give the C library's English text and no way to tell a full disk from anything else.
// The descriptor stays the caller's.
#include "platform/erro/motivo_sistema.h"

#include <QIODevice>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

class ArquivoPorDescritor : public QIODevice {
public:
    explicit ArquivoPorDescritor(int descritor) : descritor_(descritor) {}
    int erroDoSistema() const { return erro_; }
    qint64 size() const override {
        struct stat s {};
        return ::fstat(descritor_, &s) == 0 ? qint64(s.st_size) : 0;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dados, qint64 tamanho) override {
        qint64 escritos = 0;
        while (escritos < tamanho) {
            const ssize_t n = ::pwrite(descritor_, dados + escritos, size_t(tamanho - escritos), off_t(pos() + escritos));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                erro_ = errno;
                setErrorString(motivoDoSistema(erro_));
                return escritos > 0 ? escritos : -1;
            }
            escritos += n;
        }
        return escritos;
    }

private:
    int descritor_;
    int erro_ = 0;
};
