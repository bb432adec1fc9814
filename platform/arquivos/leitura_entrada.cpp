#include "platform/arquivos/leitura_entrada.h"

#include "platform/arquivos/caminho_local.h"
#include "platform/erro/Erro.h"
#include "platform/erro/motivo_sistema.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace entrada {
namespace {

QString tamanhoLegivel(qint64 bytes)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    if (bytes >= 1024 * 1024)
        return brasil.toString(bytes / (1024 * 1024)) + QStringLiteral(" MiB");
    return brasil.toString(bytes) + QStringLiteral(" bytes");
}

}  // namespace

QByteArray lerArquivo(const QString &nome, qint64 limite, const QString &oQue)
{
    const auto falha = [&](const QString &motivo) {
        // The NUL itself would end the name on a terminal; it is shown as the escape a shell uses.
        QString exibido = QDir::toNativeSeparators(nome);
        exibido.replace(QChar(u'\0'), QStringLiteral("\\0"));
        return Erro(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2.").arg(exibido, motivo));
    };
    // The system would read the name only up to the NUL, and open another file.
    if (nome.contains(QChar(u'\0')))
        throw falha(QStringLiteral("o nome contém um caractere nulo (NUL), que nenhum arquivo pode ter"));
    const QByteArray bytes = caminho::paraBytes(nome);
    if (bytes.isEmpty())
        throw falha(QStringLiteral("o nome está vazio"));
    // Non-blocking, so a FIFO with no writer does not hold the program at the open.
    const int fd = ::open(bytes.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int numero = errno;
        if (numero == ENOENT)
            throw falha(QStringLiteral("o arquivo não existe"));
        if (numero == ENXIO)  // a socket, or a FIFO opened for writing only
            throw falha(QStringLiteral("não é um arquivo comum (é um dispositivo, um FIFO ou um soquete)"));
        throw falha(motivoDoSistema(numero));
    }
    struct Fechar {
        int fd;
        ~Fechar() { ::close(fd); }
    } fechar{fd};
    struct stat s {};
    if (::fstat(fd, &s) != 0)
        throw falha(motivoDoSistema(errno));
    if (S_ISDIR(s.st_mode))
        throw falha(QStringLiteral("é uma pasta, não um arquivo"));
    if (!S_ISREG(s.st_mode))
        throw falha(QStringLiteral("não é um arquivo comum (é um dispositivo, um FIFO ou um soquete)"));
    const auto grandeDemais = [&](qint64 tamanho) {
        return falha(QStringLiteral("tem %1, mais que os %2 que %3 pode ter")
                         .arg(tamanhoLegivel(tamanho), tamanhoLegivel(limite), oQue));
    };
    if (s.st_size > limite)
        throw grandeDemais(s.st_size);

    // The file may grow while it is read: never more than the limit.
    QByteArray dados;
    dados.resize(qsizetype(s.st_size) + 1);
    qint64 lidos = 0;
    for (;;) {
        if (lidos == dados.size()) {
            if (lidos > limite)
                throw grandeDemais(lidos);
            dados.resize(qsizetype(std::min<qint64>(limite + 1, lidos * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, dados.data() + lidos, size_t(dados.size() - lidos));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw falha(motivoDoSistema(errno));
        }
        if (n == 0)
            break;
        lidos += n;
    }
    if (lidos > limite)
        throw grandeDemais(lidos);
    dados.truncate(qsizetype(lidos));
    return dados;
}

}  // namespace entrada
