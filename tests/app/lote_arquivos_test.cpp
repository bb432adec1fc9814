// The files the batch commands write, as a hostile but realistic user meets them: a full disk, a
// protected target, a symbolic link, a name that is not UTF-8, a name of 250 bytes and more.
// The real executable on a real embedded database; each case checks the exit status, the
// message and what is left on disk.
#include "tests/app/execucao_lote.h"
#include "tests/fixtures/BancoTemporario.h"
#include "tests/fixtures/arquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fixtures::conteudoDe;
using fixtures::entradasDe;
using fixtures::escreverEm;
using lote::Resultado;

// The four outputs, each with what its finished file starts with.
struct Saida {
    const char *comando;
    const char *nome;
    QByteArray inicio;  // empty for the folder of pages
};
const Saida Saidas[] = {
    {"--planilha", "p.xlsx", "PK"},
    {"--relatorio-preparado", "r.fp3", "<?xml"},
    {"--pdf", "d.pdf", "%PDF"},
    {"--png", "paginas", {}},
};

// The names of a folder as bytes, hidden ones too.
QList<QByteArray> nomesEm(const QByteArray &pasta) {
    QList<QByteArray> nomes;
    if (DIR *d = ::opendir(pasta.constData())) {
        while (const dirent *e = ::readdir(d))
            if (QByteArray(e->d_name) != "." && QByteArray(e->d_name) != "..")
                nomes << QByteArray(e->d_name);
        ::closedir(d);
    }
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

// The bytes as printf's %b escapes (\0ooo), so that they cross QProcess as plain ASCII.
QString paraPrintf(const QByteArray &bytes) {
    QString texto;
    for (const char c : bytes)
        texto += (QChar::isLetterOrNumber(uchar(c)) && uchar(c) < 0x80) || c == '.' || c == '/' || c == '-' || c == '_' ? QString(QChar(c))
                                                                                 : QString::asprintf("\\0%03o", uchar(c));
    return texto;
}

class LoteArquivos : public testing::Test {
protected:
    void SetUp() override {
        banco.inserirReferencias();
        std::vector<fixtures::Linha> produtos;
        for (int i = 1; i <= 30; ++i) {
            fixtures::Linha l = fixtures::BancoTemporario::produtoSemInconsistencia(i);
            l[QStringLiteral("baseicmsreg01")] = QStringLiteral("150");
            produtos.push_back(l);
        }
        banco.inserir(QStringLiteral("produto"), produtos);
        banco.conexao().fechar();
    }

    Resultado executar(const QStringList &argumentos) { return lote::executar(argumentos, banco.caminho()); }
    QString em(const QString &nome) const { return QDir(saida.path()).filePath(nome); }

    // An earlier good output under the name: a file, or a folder with one page and a file of
    // the user's.
    void anterior(const Saida &s, const QString &caminho) {
        if (!s.inicio.isEmpty()) {
            escreverEm(caminho, "anterior");
            return;
        }
        ASSERT_TRUE(QDir().mkpath(caminho));
        escreverEm(caminho + "/pagina-001.png", "página anterior");
        escreverEm(caminho + "/leia-me.txt", "do usuário");
    }
    void anteriorIntacto(const Saida &s, const QString &caminho) {
        if (!s.inicio.isEmpty()) {
            EXPECT_EQ(conteudoDe(caminho), QByteArray("anterior"));
            return;
        }
        EXPECT_EQ(entradasDe(caminho), (QStringList{"leia-me.txt", "pagina-001.png"}));
        EXPECT_EQ(conteudoDe(caminho + "/pagina-001.png"), QByteArray("página anterior"));
    }
    // A finished output under the name.
    void gravado(const Saida &s, const QString &caminho) {
        if (!s.inicio.isEmpty()) {
            EXPECT_TRUE(conteudoDe(caminho).startsWith(s.inicio)) << caminho.toStdString();
            return;
        }
        const QStringList paginas = QDir(caminho).entryList({"pagina-*.png"}, QDir::Files);
        EXPECT_GE(paginas.size(), 1);
        for (const QString &p : paginas)
            EXPECT_TRUE(conteudoDe(caminho + "/" + p).startsWith("\x89PNG")) << p.toStdString();
    }

    fixtures::BancoTemporario banco;
    QTemporaryDir saida;
};

// A target the user protected is refused by every output, whoever runs the program (the
// administrator included, whom the system would let write), and left as it was.
TEST_F(LoteArquivos, AlvoProtegidoRecusado) {
    for (const Saida &s : Saidas) {
        SCOPED_TRACE(s.comando);
        const QString alvo = em(s.nome);
        anterior(s, alvo);
        ASSERT_EQ(::chmod(QFile::encodeName(alvo).constData(), s.inicio.isEmpty() ? 0555 : 0444), 0);
        const Resultado r = executar({s.comando, alvo});
        lote::esperarFalha(r, s.inicio.isEmpty() ? "A pasta \"" + alvo + "\" está protegida contra gravação"
                                                 : "O arquivo \"" + alvo + "\" está protegido contra gravação");
        ::chmod(QFile::encodeName(alvo).constData(), s.inicio.isEmpty() ? 0755 : 0644);
        anteriorIntacto(s, alvo);
    }
    // Nothing beside the targets, hidden or not.
    EXPECT_EQ(entradasDe(saida.path()), (QStringList{"d.pdf", "p.xlsx", "paginas", "r.fp3"}));
}

// A target that is not a plain file (a FIFO someone reads from, say) is never replaced; the
// message says by what, in Portuguese's contraction.
TEST_F(LoteArquivos, AlvoQueNaoEhArquivoComum) {
    const struct {
        const char *comando;
        const char *nome;
        const char *pelo;
    } casos[] = {
        {"--planilha", "p.xlsx", "pela planilha"},
        {"--relatorio-preparado", "r.fp3", "pelo relatório preparado"},
        {"--pdf", "d.pdf", "pelo PDF"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.comando);
        const QString alvo = em(c.nome);
        ASSERT_EQ(::mkfifo(QFile::encodeName(alvo).constData(), 0600), 0);
        const Resultado r = executar({c.comando, alvo});
        lote::esperarFalha(r, QStringLiteral("\"%1\" não é um arquivo comum e não pode ser substituído %2.\n")
                                  .arg(alvo, QString::fromUtf8(c.pelo)));
        struct stat depois {};
        EXPECT_EQ(::lstat(QFile::encodeName(alvo).constData(), &depois), 0);
        EXPECT_TRUE(S_ISFIFO(depois.st_mode));
    }
}

// A link is written through to its target; the link stays a link.
TEST_F(LoteArquivos, LinkGravadoNoAlvo) {
    ASSERT_TRUE(QDir(saida.path()).mkdir("alvos"));
    for (const Saida &s : Saidas) {
        SCOPED_TRACE(s.comando);
        const QString alvo = em(QStringLiteral("alvos/") + s.nome);
        const QString link = em(QStringLiteral("link-") + s.nome);
        anterior(s, alvo);
        ASSERT_TRUE(QFile::link(alvo, link));
        const Resultado r = executar({s.comando, link});
        EXPECT_EQ(r.status, 0) << r.erro.toStdString();
        EXPECT_EQ(r.erro, "");
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), alvo);
        gravado(s, alvo);
        if (s.inicio.isEmpty()) {
            EXPECT_EQ(conteudoDe(alvo + "/leia-me.txt"), QByteArray("do usuário"));
        }
    }
    EXPECT_EQ(entradasDe(em("alvos")), (QStringList{"d.pdf", "p.xlsx", "paginas", "r.fp3"}));
}

// A page folder where the user keeps more than pages. Names the new set needs that are not
// plain files (a link, a folder holding the user's file) stop --png before anything changes,
// with the name in the message; anything else of the user's (folders included) stays where it
// was, as it was, and nothing hidden is left beside the folder.
TEST_F(LoteArquivos, PngNaPastaDoUsuario) {
    const QString pasta = em("paginas");
    ASSERT_TRUE(QDir().mkpath(pasta + "/pagina-002.png"));
    ASSERT_TRUE(QDir().mkpath(pasta + "/fotos"));
    escreverEm(pasta + "/pagina-002.png/guardado.txt", "do usuário, numa pasta");
    escreverEm(pasta + "/fotos/foto.txt", "foto");
    escreverEm(em("fora.txt"), "alvo do link");
    ASSERT_TRUE(QFile::link(em("fora.txt"), pasta + "/pagina-001.png"));
    ASSERT_TRUE(QFile::link(em("fora.txt"), pasta + "/atalho"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pasta + "/fila").constData(), 0600), 0);
    QStringList antes = entradasDe(pasta);

    struct Caso {
        const char *nome;
        QString tipo;
    } casos[] = {
        {"pagina-001.png", "um link simbólico"},
        {"pagina-002.png", "uma pasta"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const Resultado r = executar({"--png", pasta});
        lote::esperarFalha(r, QStringLiteral("\"%1/%2\" já existe e é %3, não uma página de uma gravação anterior. "
                                             "Nada foi gravado e nada na pasta mudou")
                                  .arg(pasta, QString::fromLatin1(c.nome), c.tipo));
        EXPECT_EQ(entradasDe(pasta), antes);
        EXPECT_EQ(QFile::symLinkTarget(pasta + "/pagina-001.png").isEmpty(), QByteArray(c.nome) != "pagina-001.png");
        EXPECT_EQ(conteudoDe(pasta + "/pagina-002.png/guardado.txt"), "do usuário, numa pasta");
        EXPECT_EQ(entradasDe(saida.path()), (QStringList{"fora.txt", "paginas"}));
        QFile::remove(pasta + "/pagina-001.png");  // the next case meets the folder
        antes.removeAll("pagina-001.png");
    }

    // Once the names are free, the pages come in and everything of the user's stays: the folder
    // of photos, the link, the FIFO; a page of an earlier, longer run goes.
    ASSERT_TRUE(QDir(pasta).rename("pagina-002.png", "guardados"));
    escreverEm(pasta + "/pagina-999.png", "página antiga");
    const Resultado r = executar({"--png", pasta});
    ASSERT_EQ(r.status, 0) << r.erro.toStdString();
    const QStringList depois = entradasDe(pasta);
    EXPECT_TRUE(depois.contains("pagina-001.png"));
    EXPECT_FALSE(depois.contains("pagina-999.png"));
    EXPECT_TRUE(conteudoDe(pasta + "/pagina-001.png").startsWith("\x89PNG"));
    EXPECT_EQ(conteudoDe(pasta + "/guardados/guardado.txt"), "do usuário, numa pasta");
    EXPECT_EQ(conteudoDe(pasta + "/fotos/foto.txt"), "foto");
    EXPECT_EQ(QFile::symLinkTarget(pasta + "/atalho"), em("fora.txt"));
    EXPECT_TRUE(QFileInfo(pasta + "/fila").exists());
    EXPECT_EQ(conteudoDe(em("fora.txt")), "alvo do link");
    EXPECT_EQ(entradasDe(saida.path()), (QStringList{"fora.txt", "paginas"}));
}

// The bytes of a name reach the file system as given: a name that is not UTF-8 (Latin-1 "é")
// and names at the file system's limit of 255 bytes, which a longer temporary name would break.
TEST_F(LoteArquivos, NomesUsadosComoDados) {
    const QByteArray pasta = QFile::encodeName(saida.path());
    struct Caso {
        const char *comando;
        QByteArray nome;
    } casos[] = {
        {"--planilha", "caf\xe9.xlsx"},
        {"--png", "p\xe1ginas"},
        {"--planilha", QByteArray(250, 'p') + ".xlsx"},
        {"--relatorio-preparado", QByteArray(251, 'r') + ".fp3"},
        {"--pdf", QByteArray(251, 'd') + ".pdf"},
    };
    QList<QByteArray> esperados;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        // Through a shell, since a process started by Qt gets its arguments as UTF-8 text.
        const Resultado r = lote::executarCom(
            QStringLiteral("/bin/sh"),
            {"-c", "exec \"$0\" \"$1\" \"$(printf '%b' \"$2\")\"", QStringLiteral(QUELVORA_BUILD "/quelvora"),
             c.comando, paraPrintf(pasta + '/' + c.nome)},
            banco.caminho());
        EXPECT_EQ(r.status, 0) << r.erro.toStdString();
        EXPECT_EQ(r.erro, "");
        esperados << c.nome;
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(nomesEm(pasta), esperados);
    }
    // A file in a folder whose name is not UTF-8, which Qt's reading of the name would not find.
    const QByteArray pngs = pasta + "/p\xe1ginas";
    const Resultado r = lote::executarCom(
        QStringLiteral("/bin/sh"),
        {"-c", "exec \"$0\" --relatorio-preparado \"$(printf '%b' \"$1\")\"", QStringLiteral(QUELVORA_BUILD "/quelvora"),
         paraPrintf(pngs + "/r.fp3")},
        banco.caminho());
    EXPECT_EQ(r.status, 0) << r.erro.toStdString();
    const QList<QByteArray> paginas = nomesEm(pngs);
    ASSERT_GE(paginas.size(), 2);
    EXPECT_TRUE(paginas.constFirst().startsWith("pagina-"));
    EXPECT_EQ(paginas.constLast(), QByteArray("r.fp3"));
    // Qt cannot remove what it cannot name.
    QProcess::execute(QStringLiteral("/bin/sh"), {"-c", "rm -rf -- \"$0\"/*", saida.path()});
}

// A disk that fills up: the message says so and names the file asked for, never the hidden
// temporary one; no library line reaches standard error; the earlier output stays whole and
// nothing of the new one is left. The disk is a small file system really filled, which takes
// the administrator: a file size limit, the other way to make writes fail, also stops the
// embedded database engine, whose lock files outgrow any limit the outputs would reach (SIGBUS).
// Without the database, the workbook's own test covers the limit.
TEST_F(LoteArquivos, DiscoCheio) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "montar um sistema de arquivos pequeno exige o administrador";
    const QString pasta = em("disco");
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QByteArray pastaLocal = QFile::encodeName(pasta);
    ASSERT_EQ(::mount("tmpfs", pastaLocal.constData(), "tmpfs", 0, "size=256k"), 0) << std::strerror(errno);
    struct Desmontar {
        QByteArray pasta;
        ~Desmontar() {
            if (::umount2(pasta.constData(), 0) != 0)
                ::umount2(pasta.constData(), MNT_DETACH);
        }
    } desmontar{pastaLocal};

    for (const Saida &s : Saidas)
        anterior(s, pasta + "/" + s.nome);
    {
        // What is left of the disk goes to a file of the test's.
        QFile enche(pasta + "/enche");
        ASSERT_TRUE(enche.open(QIODevice::WriteOnly));
        const QByteArray bloco(4096, 'x');
        while (enche.write(bloco) == bloco.size() && enche.flush()) {
        }
    }
    const QStringList antes = entradasDe(pasta);

    for (const Saida &s : Saidas) {
        SCOPED_TRACE(s.comando);
        const QString alvo = pasta + "/" + s.nome;
        const Resultado r = executar({s.comando, alvo});
        lote::esperarFalha(r, "Não foi possível gravar");
        EXPECT_TRUE(r.erro.contains("Motivo: disco cheio")) << r.erro.toStdString();
        EXPECT_TRUE(r.erro.contains("\"" + alvo)) << r.erro.toStdString();
        EXPECT_FALSE(r.erro.contains(".qv")) << r.erro.toStdString();
        EXPECT_EQ(r.erro.count(u'\n'), 2) << r.erro.toStdString();  // no line of a library's
        anteriorIntacto(s, alvo);
        EXPECT_EQ(entradasDe(pasta), antes);
    }

    // The temporary folder full: the workbook's listing, kept there while it is written, says so
    // in Portuguese whatever the machine's language.
    lote::Ajustes temporariaCheia;
    temporariaCheia.ambiente = [&](QProcessEnvironment &ambiente) {
        ambiente.insert("TMPDIR", pasta);
        ambiente.insert("LANG", "C");
        ambiente.insert("LC_ALL", "C");
    };
    const Resultado r = lote::executar({"--planilha", em("fora.xlsx")}, banco.caminho(), temporariaCheia);
    lote::esperarFalha(r, "Não foi possível gravar o arquivo temporário da listagem em " + pasta + ": disco cheio.\n");
    EXPECT_EQ(entradasDe(pasta), antes);
    EXPECT_FALSE(QFileInfo::exists(em("fora.xlsx")));
}

}  // namespace
