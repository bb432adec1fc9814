#include "app/tabela_ncm_arquivo.h"

#include "platform/arquivos/caminho_local.h"
#include "platform/erro/Erro.h"
#include "platform/erro/motivo_sistema.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tabelancm {
namespace {

// The official table is about 3 MB; twenty times that is still a table, anything larger is not.
constexpr qint64 TamanhoMaximo = 64 * 1024 * 1024;

std::unique_ptr<QSettings> configuracoes() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quelvora"),
                                       QStringLiteral("quelvora"));
}

QString nomeMostrado(const QString &arquivo) { return QDir::toNativeSeparators(arquivo); }

Erro naoLida(const QString &arquivo, const QString &motivo) {
    return Erro(QStringLiteral("Não foi possível ler a tabela NCM \"%1\": %2.").arg(nomeMostrado(arquivo), motivo));
}

// Closes the descriptor however the reading ends.
struct Descritor {
    int fd;
    ~Descritor() {
        if (fd >= 0) ::close(fd);
    }
};

QByteArray lerLimitado(const QString &arquivo) {
    const QByteArray nome = caminho::paraBytes(arquivo);
    if (nome.contains('\0')) throw naoLida(arquivo, QStringLiteral("o nome contém um caractere nulo"));
    // Non-blocking, so that a FIFO named as the table does not wait for a writer.
    const Descritor d{::open(nome.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (d.fd < 0) throw naoLida(arquivo, motivoDoSistema(errno));
    struct stat s {};
    if (::fstat(d.fd, &s) != 0) throw naoLida(arquivo, motivoDoSistema(errno));
    if (S_ISDIR(s.st_mode)) throw naoLida(arquivo, QStringLiteral("o nome é de uma pasta"));
    if (!S_ISREG(s.st_mode)) throw naoLida(arquivo, QStringLiteral("não é um arquivo comum"));
    if (s.st_size > TamanhoMaximo)
        throw naoLida(arquivo, QStringLiteral("o arquivo tem mais de %1 MB, grande demais para uma tabela NCM")
                                   .arg(TamanhoMaximo / (1024 * 1024)));
    QByteArray conteudo;
    conteudo.resize(qsizetype(s.st_size));
    qsizetype lidos = 0;
    // A file that grows while read is cut at its size when opened, which is still bounded.
    while (lidos < conteudo.size()) {
        const ssize_t n = ::read(d.fd, conteudo.data() + lidos, std::size_t(conteudo.size() - lidos));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw naoLida(arquivo, motivoDoSistema(errno));
        if (n == 0) break;
        lidos += n;
    }
    conteudo.truncate(lidos);
    return conteudo;
}

}  // namespace

QString arquivoPadrao() {
    const QString escolhida = configuracoes()->value(QStringLiteral("ncm/tabela")).toString();
    if (!escolhida.isEmpty()) return escolhida;
    const QDir dados(QCoreApplication::applicationDirPath() + QStringLiteral("/dados"));
    const QStringList tabelas = dados.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    if (tabelas.isEmpty())
        throw Erro(QStringLiteral("Nenhuma tabela NCM foi encontrada na pasta \"%1\". Baixe a tabela NCM vigente "
                                  "(arquivo JSON) e coloque-a nessa pasta, ou indique o arquivo da tabela.")
                       .arg(nomeMostrado(dados.path())));
    return dados.filePath(tabelas.constLast());
}

std::shared_ptr<const verificacoes::TabelaNcm> carregar(const QString &arquivo, QDate hoje) {
    return std::make_shared<const verificacoes::TabelaNcm>(
        verificacoes::TabelaNcm::deJson(lerLimitado(arquivo), nomeMostrado(arquivo), hoje));
}

std::shared_ptr<const verificacoes::TabelaNcm> carregarEscolhida(const std::optional<QString> &arquivo) {
    return carregar(arquivo ? *arquivo : arquivoPadrao());
}

bool conferirLembrado() { return configuracoes()->value(QStringLiteral("ncm/conferir"), false).toBool(); }

void lembrarConferir(bool conferir) {
    configuracoes()->setValue(QStringLiteral("ncm/conferir"), conferir);
}

}  // namespace tabelancm
