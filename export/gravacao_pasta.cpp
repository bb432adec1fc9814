#include "export/gravacao_pasta.h"

#include "platform/arquivos/arquivo_por_descritor.h"
#include "platform/arquivos/caminho_local.h"
#include "platform/arquivos/nome_temporario.h"
#include "platform/erro/motivo_sistema.h"
#include "platform/erro/sem_mensagens_de_biblioteca.h"

#include <QDir>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QString exibir(const QByteArray &caminho) { return QDir::toNativeSeparators(caminho::deBytes(caminho)); }

struct Entrada {
    QByteArray nome;
    bool arquivo;  // a plain file (a link or a folder is not)
};

// What a folder holds, without "." and "..".
std::vector<Entrada> entradas(int pasta) {
    std::vector<Entrada> nomes;
    const int lista = ::openat(pasta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lista < 0)
        return nomes;
    DIR *d = ::fdopendir(lista);
    if (!d) {
        ::close(lista);
        return nomes;
    }
    while (const dirent *e = ::readdir(d)) {
        const QByteArray nome(e->d_name);
        if (nome == "." || nome == "..")
            continue;
        struct stat s {};
        nomes.push_back({nome, ::fstatat(pasta, e->d_name, &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(s.st_mode)});
    }
    ::closedir(d);
    return nomes;
}

// Empties and removes a hidden folder of ours; anything that will not go stays hidden.
void removerPasta(int pai, const QByteArray &nome) {
    const int pasta = ::openat(pai, nome.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (pasta >= 0) {
        for (const Entrada &n : entradas(pasta))
            if (n.arquivo)
                ::unlinkat(pasta, n.nome.constData(), 0);
        ::close(pasta);
    }
    ::unlinkat(pai, nome.constData(), AT_REMOVEDIR);
}

}  // namespace

struct GravacaoDePasta::Estado {
    std::function<bool(const QByteArray &)> parteDoConjunto;
    QByteArray caminho;  // the target, absolute, links followed
    QByteArray nome;     // its name within the parent
    int pai = -1;
    int nova = -1;
    QByteArray nomeNova;
    bool existia = false;
    mode_t modo = 0;
    bool concluida = false;
};

GravacaoDePasta::GravacaoDePasta(const QString &pasta, std::function<bool(const QByteArray &)> parteDoConjunto)
    : estado_(std::make_unique<Estado>()) {
    Estado &e = *estado_;
    e.parteDoConjunto = std::move(parteDoConjunto);
    e.caminho = caminho::absolutoSemLinks(pasta);
    const QString exibida = QDir::toNativeSeparators(pasta);

    struct stat existente {};
    e.existia = ::stat(e.caminho.constData(), &existente) == 0;
    if (e.existia && !S_ISDIR(existente.st_mode))
        throw Erro(QStringLiteral("\"%1\" não é uma pasta. Informe uma pasta para as páginas.").arg(exibida));
    // As for a file: the write bits are the user's protection, whoever runs the program.
    if (e.existia && ((existente.st_mode & 0222) == 0 || ::access(e.caminho.constData(), W_OK) != 0))
        throw Erro(QStringLiteral("A pasta \"%1\" está protegida contra gravação e suas páginas não foram substituídas. "
                                  "Retire a proteção ou informe outra pasta.")
                       .arg(exibida));
    if (e.existia) {
        e.modo = existente.st_mode & 07777;
    } else {
        const mode_t mascara = ::umask(0);
        ::umask(mascara);
        e.modo = 0777 & ~mascara;
    }

    const qsizetype barra = e.caminho.lastIndexOf('/');
    const QByteArray pai = barra == 0 ? QByteArray("/") : e.caminho.left(barra);
    e.nome = e.caminho.mid(barra + 1);
    if (e.nome.isEmpty() || e.nome == "." || e.nome == "..")
        throw Erro(QStringLiteral("Informe a pasta das páginas pelo nome: \"%1\" não serve.").arg(exibida));
    if (e.nome.size() > NAME_MAX)
        throw Erro(QStringLiteral("O nome \"%1\" tem mais de %2 bytes, o máximo que o sistema aceita. Nada foi gravado.")
                       .arg(exibida)
                       .arg(NAME_MAX));
    // The folders above are made as they were asked for.
    for (qsizetype i = 1; i <= pai.size(); ++i)
        if (i == pai.size() || pai.at(i) == '/')
            ::mkdir(pai.left(i).constData(), 0777);
    e.pai = ::open(pai.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (e.pai < 0)
        throw Erro(QStringLiteral("Não foi possível criar a pasta \"%1\". Nada foi gravado.\nMotivo: %2")
                       .arg(exibida, motivoDoSistema(errno)));

    e.nomeNova = criarComNomeTemporario([&e](const char *nome) { return ::mkdirat(e.pai, nome, 0700) == 0; });
    int numero = errno;
    if (e.nomeNova.isEmpty() || (e.nova = ::openat(e.pai, e.nomeNova.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)) < 0) {
        if (e.nomeNova.isEmpty() == false)
            numero = errno, ::unlinkat(e.pai, e.nomeNova.constData(), AT_REMOVEDIR);
        ::close(e.pai);
        e.pai = -1;
        e.nomeNova.clear();
        throw Erro(QStringLiteral("Não é possível gravar na pasta \"%1\", onde as páginas são montadas antes de "
                                  "substituir as anteriores. Nada foi gravado.\nMotivo: %2")
                       .arg(exibir(pai), motivoDoSistema(numero)));
    }
}

GravacaoDePasta::~GravacaoDePasta() {
    Estado &e = *estado_;
    if (e.nova >= 0)
        ::close(e.nova);
    if (!e.concluida && !e.nomeNova.isEmpty())
        removerPasta(e.pai, e.nomeNova);
    if (e.pai >= 0)
        ::close(e.pai);
}

void GravacaoDePasta::gravar(const QString &nome, const std::function<bool(QIODevice &, QString &)> &escrever) {
    Estado &e = *estado_;
    const QByteArray bytes = caminho::paraBytes(nome);
    const QString exibido = exibir(e.caminho + '/' + bytes);
    const auto falha = [&](const QString &motivo) {
        return Erro(QStringLiteral("Não foi possível gravar \"%1\". As páginas anteriores, se havia, foram mantidas.\n"
                                   "Motivo: %2")
                        .arg(exibido, motivo));
    };
    const int descritor = ::openat(e.nova, bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descritor < 0)
        throw falha(motivoDoSistema(errno));
    ArquivoPorDescritor arquivo(descritor);
    arquivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    QString motivo;
    bool escrito;
    {
        SemMensagensDeBiblioteca silencio;
        escrito = escrever(arquivo, motivo);
    }
    arquivo.close();
    ::close(descritor);
    if (arquivo.erroDoSistema() != 0)
        throw falha(motivoDoSistema(arquivo.erroDoSistema()));
    if (!escrito)
        throw falha(motivo);
}

void GravacaoDePasta::concluir() {
    Estado &e = *estado_;
    const auto falha = [&](int numero) {
        return Erro(QStringLiteral("Não foi possível pôr as páginas novas na pasta \"%1\". As páginas anteriores, "
                                   "se havia, foram mantidas.\nMotivo: %2")
                        .arg(exibir(e.caminho), motivoDoSistema(numero)));
    };
    // On disk before they take the name, or a crash could leave empty pages behind it.
    {
        const int pasta = ::openat(e.nova, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (pasta < 0 || ::syncfs(pasta) != 0) {
            const int numero = errno;
            if (pasta >= 0)
                ::close(pasta);
            throw falha(numero);
        }
        ::close(pasta);
    }
    const QByteArray nova = e.caminho.left(e.caminho.lastIndexOf('/') + 1) + e.nomeNova;
    ::chmod(nova.constData(), e.modo);

    std::vector<QByteArray> outros;  // not files: moved once the folders are exchanged
    if (e.existia) {
        const int antiga = ::openat(e.pai, e.nome.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (antiga < 0)
            throw falha(errno);
        for (const Entrada &n : entradas(antiga)) {
            if (n.arquivo && e.parteDoConjunto(n.nome))
                continue;
            // The user's own files are linked into the new folder, so that they are in both
            // until the exchange and never missing from either.
            if (!n.arquivo || ::linkat(antiga, n.nome.constData(), e.nova, n.nome.constData(), 0) != 0)
                outros.push_back(n.nome);
        }
        ::close(antiga);
        QByteArray nomeVelha = e.nomeNova;
        if (::renameat2(e.pai, e.nomeNova.constData(), e.pai, e.nome.constData(), RENAME_EXCHANGE) != 0) {
            if (errno != EINVAL && errno != ENOSYS)
                throw falha(errno);
            // A file system that cannot exchange: the old folder steps aside first, leaving
            // the name empty for a moment.
            nomeVelha = e.nomeNova.left(e.nomeNova.size() - 4) + ".old";
            if (::renameat(e.pai, e.nome.constData(), e.pai, nomeVelha.constData()) != 0)
                throw falha(errno);
            if (::renameat(e.pai, e.nomeNova.constData(), e.pai, e.nome.constData()) != 0) {
                const int numero = errno;
                ::renameat(e.pai, nomeVelha.constData(), e.pai, e.nome.constData());
                throw falha(numero);
            }
        }
        // The old set is now under a hidden name.
        const int velha = ::openat(e.pai, nomeVelha.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int atual = ::openat(e.pai, e.nome.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (velha >= 0 && atual >= 0)
            for (const QByteArray &n : outros)
                ::renameat(velha, n.constData(), atual, n.constData());
        if (velha >= 0)
            ::close(velha);
        if (atual >= 0)
            ::close(atual);
        e.concluida = true;
        removerPasta(e.pai, nomeVelha);
    } else {
        if (::renameat(e.pai, e.nomeNova.constData(), e.pai, e.nome.constData()) != 0)
            throw falha(errno);
        e.concluida = true;
    }
}
