#include "platform/arquivos/gravacao_segura.h"

#include "platform/arquivos/arquivo_por_descritor.h"
#include "platform/arquivos/caminho_local.h"
#include "platform/arquivos/nome_temporario.h"
#include "platform/erro/motivo_sistema.h"

#include <QDir>
#include <QIODevice>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString exibir(const QString &caminho) { return QDir::toNativeSeparators(caminho); }

}  // namespace

struct GravacaoSegura::Estado {
    QString oQue;
    int pasta = -1;            // the folder, by descriptor: its name's bytes are used once
    QByteArray nomeFinal;      // within the folder
    QByteArray nomeTemporario; // within the folder
    int descritor = -1;
    std::unique_ptr<ArquivoPorDescritor> dispositivo;
    mode_t modo = 0;
    bool concluida = false;
};

GravacaoSegura::GravacaoSegura(const QString &destino, const QString &oQue)
    : destino_(destino), estado_(std::make_unique<Estado>()) {
    Estado &e = *estado_;
    e.oQue = oQue;
    const QByteArray caminho = caminho::absolutoSemLinks(destino);

    struct stat existente {};
    const bool existe = ::stat(caminho.constData(), &existente) == 0;
    if (existe && S_ISDIR(existente.st_mode))
        throw Erro(QStringLiteral("\"%1\" é uma pasta. Informe o nome de um arquivo para gravar %2.")
                       .arg(exibir(destino_), oQue));
    if (existe && !S_ISREG(existente.st_mode))
        throw Erro(QStringLiteral("\"%1\" não é um arquivo comum e não pode ser substituído por %2.")
                       .arg(exibir(destino_), oQue));
    // The write bits are what the user sets to protect a file; even the administrator, whom the
    // system lets write anyway, must not replace it.
    if (existe && ((existente.st_mode & 0222) == 0 || ::access(caminho.constData(), W_OK) != 0))
        throw Erro(QStringLiteral("O arquivo \"%1\" está protegido contra gravação e não foi substituído. "
                                  "Retire a proteção ou informe outro nome.")
                       .arg(exibir(destino_)));

    const qsizetype barra = caminho.lastIndexOf('/');
    const QByteArray pasta = barra == 0 ? QByteArray("/") : caminho.left(barra);
    e.nomeFinal = caminho.mid(barra + 1);
    const QString pastaExibida = exibir(caminho::deBytes(pasta));
    if (e.nomeFinal.size() > NAME_MAX)
        throw Erro(QStringLiteral("O nome \"%1\" tem mais de %2 bytes, o máximo que o sistema aceita. Nada foi gravado.")
                       .arg(exibir(destino_))
                       .arg(NAME_MAX));
    e.pasta = ::open(pasta.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (e.pasta < 0) {
        const int numero = errno;
        if (numero == ENOENT)
            throw Erro(QStringLiteral("A pasta \"%1\" não existe. Nada foi gravado.").arg(pastaExibida));
        throw Erro(QStringLiteral("Não é possível usar a pasta \"%1\". Nada foi gravado.\nMotivo: %2")
                       .arg(pastaExibida, motivoDoSistema(numero)));
    }

    e.nomeTemporario = criarComNomeTemporario([&e](const char *nome) {
        e.descritor = ::openat(e.pasta, nome, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        return e.descritor >= 0;
    });
    if (e.descritor < 0) {
        const int numero = errno;
        ::close(e.pasta);
        e.pasta = -1;
        throw Erro(QStringLiteral("Não é possível gravar na pasta \"%1\". Nada foi gravado.\nMotivo: %2")
                       .arg(pastaExibida, motivoDoSistema(numero)));
    }
    // A temporary file is private to its owner; the finished file gets what a newly created
    // file would get, or keeps the permissions of the file it replaces.
    if (existe) {
        e.modo = existente.st_mode & 07777;
    } else {
        const mode_t mascara = ::umask(0);
        ::umask(mascara);
        e.modo = 0666 & ~mascara;
    }
    e.dispositivo = std::make_unique<ArquivoPorDescritor>(e.descritor);
    e.dispositivo->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

GravacaoSegura::~GravacaoSegura() {
    Estado &e = *estado_;
    e.dispositivo.reset();
    if (e.descritor >= 0)
        ::close(e.descritor);
    if (!e.concluida && !e.nomeTemporario.isEmpty())
        ::unlinkat(e.pasta, e.nomeTemporario.constData(), 0);
    if (e.pasta >= 0)
        ::close(e.pasta);
}

QString GravacaoSegura::arquivoTemporario() const {
    return QStringLiteral("/proc/self/fd/%1/%2").arg(estado_->pasta).arg(QString::fromLatin1(estado_->nomeTemporario));
}

QIODevice &GravacaoSegura::dispositivo() { return *estado_->dispositivo; }

Erro GravacaoSegura::falha(const QString &motivo) const {
    return Erro(QStringLiteral("Não foi possível gravar o arquivo \"%1\". O arquivo anterior, se havia, foi mantido.\nMotivo: %2")
                    .arg(exibir(destino_), motivo));
}

Erro GravacaoSegura::falhaDoSistema(int numero) const { return falha(motivoDoSistema(numero)); }

void GravacaoSegura::verificarEscrita() const {
    if (const int numero = estado_->dispositivo->erroDoSistema())
        throw falhaDoSistema(numero);
}

void GravacaoSegura::concluir() {
    Estado &e = *estado_;
    verificarEscrita();
    // Without this a crash right after the rename could leave an empty file under the name.
    if (::fsync(e.descritor) != 0)
        throw falhaDoSistema(errno);
    ::fchmod(e.descritor, e.modo);
    if (::renameat(e.pasta, e.nomeTemporario.constData(), e.pasta, e.nomeFinal.constData()) != 0)
        throw falhaDoSistema(errno);
    e.concluida = true;
}
