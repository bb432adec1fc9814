#include "export/gravacao_pasta.h"

#include "platform/arquivos/arquivo_por_descritor.h"
#include "platform/arquivos/caminho_local.h"
#include "platform/arquivos/nome_temporario.h"
#include "platform/arquivos/temporarios.h"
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
    mode_t tipo;  // S_IFREG, S_IFDIR, S_IFLNK...; 0 when it could not be read
    dev_t disco;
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
        const bool lido = ::fstatat(pasta, e->d_name, &s, AT_SYMLINK_NOFOLLOW) == 0;
        nomes.push_back({nome, lido ? mode_t(s.st_mode & S_IFMT) : mode_t(0), lido ? s.st_dev : dev_t(0)});
    }
    ::closedir(d);
    return nomes;
}

// "um link simbólico": what a name is when it is not a plain file.
QString tipoDeEntrada(mode_t tipo) {
    switch (tipo) {
    case S_IFLNK: return QStringLiteral("um link simbólico");
    case S_IFDIR: return QStringLiteral("uma pasta");
    case S_IFIFO: return QStringLiteral("um FIFO (pipe nomeado)");
    case S_IFSOCK: return QStringLiteral("um soquete");
    case S_IFCHR:
    case S_IFBLK: return QStringLiteral("um dispositivo");
    default: return QStringLiteral("algo que não é um arquivo comum");
    }
}

}  // namespace

struct GravacaoDePasta::Estado {
    std::function<bool(const QByteArray &)> parteDoConjunto;
    QByteArray caminho;  // the target, absolute, links followed
    QByteArray nome;     // its name within the parent
    int pai = -1;
    int nova = -1;
    int antiga = -1;  // the target folder as it was, when it existed
    QByteArray nomeNova;
    bool existia = false;
    mode_t modo = 0;
    bool concluida = false;
    temporarios::Registro registro;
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

    if (e.existia && (e.antiga = ::openat(e.pai, e.nome.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)) < 0) {
        const int numero = errno;
        ::close(e.pai);
        e.pai = -1;
        throw Erro(QStringLiteral("Não é possível usar a pasta \"%1\". Nada foi gravado.\nMotivo: %2")
                       .arg(exibida, motivoDoSistema(numero)));
    }
    e.nomeNova = criarComNomeTemporario([&e](const char *nome) {
        return e.registro.criar(e.pai, nome, true, [&] { return ::mkdirat(e.pai, nome, 0700) == 0; });
    });
    int numero = errno;
    if (e.nomeNova.isEmpty() || (e.nova = ::openat(e.pai, e.nomeNova.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)) < 0) {
        if (e.nomeNova.isEmpty() == false)
            numero = errno, e.registro.remover();
        ::close(e.pai);
        e.pai = -1;
        if (e.antiga >= 0)
            ::close(e.antiga);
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
    // Before the exchange the hidden folder holds the new set, after it the old one: either way
    // nothing to keep.
    e.registro.remover();
    if (e.antiga >= 0)
        ::close(e.antiga);
    if (e.pai >= 0)
        ::close(e.pai);
}

void GravacaoDePasta::conferirNome(const QString &nome) const {
    const Estado &e = *estado_;
    if (e.antiga < 0)
        return;
    const QByteArray bytes = caminho::paraBytes(nome);
    struct stat s {};
    if (::fstatat(e.antiga, bytes.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(s.st_mode))
        return;
    throw Erro(QStringLiteral("\"%1\" já existe e é %2, não uma página de uma gravação anterior. Nada foi gravado "
                              "e nada na pasta mudou: renomeie ou retire \"%1\", ou informe outra pasta.")
                   .arg(exibir(e.caminho + '/' + bytes), tipoDeEntrada(s.st_mode & S_IFMT)));
}

void GravacaoDePasta::gravar(const QString &nome, const std::function<bool(QIODevice &, QString &)> &escrever) {
    Estado &e = *estado_;
    conferirNome(nome);
    const QByteArray bytes = caminho::paraBytes(nome);
    const QString exibido = exibir(e.caminho + '/' + bytes);
    const auto falha = [&](const QString &motivo) {
        return Erro(QStringLiteral("Não foi possível gravar \"%1\". As páginas anteriores, se havia, foram mantidas.\n"
                                   "Motivo: %2")
                        .arg(exibido, motivo));
    };
    const int descritor = ::openat(e.nova, bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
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

    if (!e.existia) {
        int numero = 0;
        e.concluida = e.registro.trocar(e.pai, {}, false, [&] {
            numero = ::renameat(e.pai, e.nomeNova.constData(), e.pai, e.nome.constData()) == 0 ? 0 : errno;
            return numero == 0;
        }, true);
        if (!e.concluida)
            throw falha(numero);
        return;
    }

    // What the user keeps in the folder goes across: a file (a link, any entry but a folder)
    // gets a second name in the new folder, so it is in both until the exchange and never
    // missing from either; a folder cannot, and is moved once the folders are exchanged.
    std::vector<Entrada> pastas;
    struct stat alvo {};
    if (::fstat(e.antiga, &alvo) != 0)
        throw falha(errno);
    for (const Entrada &n : entradas(e.antiga)) {
        if (n.tipo == S_IFREG && e.parteDoConjunto(n.nome))
            continue;
        struct stat novo {};
        if (::fstatat(e.nova, n.nome.constData(), &novo, AT_SYMLINK_NOFOLLOW) == 0) {
            // A page of the new set under a name the old folder uses for something else: the
            // check before the writing missed it (it appeared since).
            conferirNome(caminho::deBytes(n.nome));
            continue;
        }
        if (n.tipo == S_IFDIR) {
            // A folder mounted there cannot leave its place; nothing has changed yet.
            if (n.disco != alvo.st_dev)
                throw Erro(QStringLiteral("A pasta \"%1\" é um ponto de montagem e não pode ser levada para a pasta "
                                          "das páginas novas. Nada foi gravado e nada na pasta mudou.")
                               .arg(exibir(e.caminho + '/' + n.nome)));
            pastas.push_back(n);
        } else if (::linkat(e.antiga, n.nome.constData(), e.nova, n.nome.constData(), 0) != 0) {
            throw Erro(QStringLiteral("Não foi possível manter \"%1\" na pasta das páginas novas. Nada foi gravado e "
                                      "nada na pasta mudou.\nMotivo: %2")
                           .arg(exibir(e.caminho + '/' + n.nome), motivoDoSistema(errno)));
        }
    }

    // The exchange and the moves happen under the lock of the temporaries: an interruption sees
    // either the old folder whole or the new one whole, never the user's folders half-way.
    QString erro;
    QByteArray nomeVelha = e.nomeNova;  // where the old set ends up
    e.concluida = e.registro.trocar(e.pai, nomeVelha, true, [&] {
        bool trocadas = ::renameat2(e.pai, e.nomeNova.constData(), e.pai, e.nome.constData(), RENAME_EXCHANGE) == 0;
        if (!trocadas && (errno == EINVAL || errno == ENOSYS)) {
            // A file system that cannot exchange: the old folder steps aside first, leaving the
            // name empty for a moment.
            nomeVelha = e.nomeNova.left(e.nomeNova.size() - 4) + ".old";
            if (::renameat(e.pai, e.nome.constData(), e.pai, nomeVelha.constData()) == 0) {
                trocadas = ::renameat(e.pai, e.nomeNova.constData(), e.pai, e.nome.constData()) == 0;
                if (!trocadas) {
                    const int numero = errno;
                    ::renameat(e.pai, nomeVelha.constData(), e.pai, e.nome.constData());
                    errno = numero;
                }
            }
        }
        if (!trocadas) {
            erro = falha(errno).mensagem();
            nomeVelha = e.nomeNova;
            return false;
        }
        const auto desfazer = [&] {
            if (nomeVelha == e.nomeNova) {
                ::renameat2(e.pai, e.nomeNova.constData(), e.pai, e.nome.constData(), RENAME_EXCHANGE);
            } else {
                ::renameat(e.pai, e.nome.constData(), e.pai, e.nomeNova.constData());
                ::renameat(e.pai, nomeVelha.constData(), e.pai, e.nome.constData());
                nomeVelha = e.nomeNova;
            }
        };
        // The old set is now under a hidden name; the folders of the user follow, and if one
        // will not move, everything goes back as it was.
        const int velha = ::openat(e.pai, nomeVelha.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int atual = ::openat(e.pai, e.nome.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        size_t movidas = 0;
        int numero = velha < 0 || atual < 0 ? errno : 0;
        for (; numero == 0 && movidas < pastas.size(); ++movidas) {
            const char *nome = pastas[movidas].nome.constData();
            if (::renameat2(velha, nome, atual, nome, RENAME_NOREPLACE) != 0) {
                numero = errno;
                erro = QStringLiteral("Não foi possível manter a pasta \"%1\" na pasta das páginas novas. Nada foi "
                                      "gravado e nada na pasta mudou.\nMotivo: %2")
                           .arg(exibir(e.caminho + '/' + pastas[movidas].nome), motivoDoSistema(numero));
                break;
            }
        }
        if (numero != 0) {
            while (movidas-- > 0)
                ::renameat2(atual, pastas[movidas].nome.constData(), velha, pastas[movidas].nome.constData(),
                            RENAME_NOREPLACE);
            desfazer();
            if (erro.isEmpty())
                erro = falha(numero).mensagem();
        }
        if (velha >= 0)
            ::close(velha);
        if (atual >= 0)
            ::close(atual);
        return numero == 0;
    }, true);
    if (!e.concluida)
        throw Erro(erro);
    // The old set goes; the user's files stay under their other name.
    e.registro.remover();
}
