// quelvora --pdf as a script runs it: the real executable on a real embedded database, the file
// read back by qpdf, pdffonts and pdftotext.
#include "tests/app/execucao_lote.h"
#include "tests/fixtures/BancoTemporario.h"
#include "tests/fixtures/arquivos.h"
#include "tests/pdf/apoio_pdf.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>
#include <functional>
#include <map>
#include <optional>

#include <gtest/gtest.h>

namespace {

using apoio::rodar;
using lote::executar;
using lote::Resultado;

// Products 1..40 break "BASE MAIOR QUE 100%" (three pages for the branch in SP); product 7 has
// an accented description; product 40 is inactive.
class LotePdf : public testing::Test {
protected:
    void SetUp() override
    {
        banco.inserirReferencias();
        std::vector<fixtures::Linha> produtos;
        for (int i = 1; i <= 40; ++i) {
            fixtures::Linha l = fixtures::BancoTemporario::produtoSemInconsistencia(i);
            l[QStringLiteral("baseicmsreg01")] = QStringLiteral("150");
            if (i == 7)
                l[QStringLiteral("descricao")] = QStringLiteral("PÃO FRANCÊS AÇÚCAR MOÍDO");
            if (i == 40)
                l[QStringLiteral("ativo")] = QStringLiteral("N");
            produtos.push_back(l);
        }
        banco.inserir(QStringLiteral("produto"), produtos);
        banco.conexao().fechar();  // the embedded engine lets one process at a time have the file
    }

    QString emPasta(const QString &nome) const { return saida.filePath(nome); }
    static int paginas(const QString &pdf) { return rodar("qpdf", {"--show-npages", pdf}).texto.trimmed().toInt(); }

    fixtures::BancoTemporario banco;
    QTemporaryDir saida;
};

TEST_F(LotePdf, RelatorioDoBancoLidoPelosLeitores)
{
    const QString pdf = emPasta("relatorio.pdf");
    const Resultado r = executar({"--pdf", pdf}, banco.caminho());
    ASSERT_EQ(r.status, 0) << r.erro.toStdString();
    EXPECT_EQ(r.erro, "");  // no progress when standard error is not a terminal
    EXPECT_EQ(r.saida, pdf + ": 3 página(s)\n");
    EXPECT_EQ(fixtures::entradasDe(saida.path()), QStringList{"relatorio.pdf"});

    const apoio::Saida check = rodar("qpdf", {"--check", pdf});
    EXPECT_EQ(check.status, 0) << check.texto.toStdString();
    EXPECT_TRUE(check.texto.contains("No syntax or stream encoding errors found"));

    // Every font embedded (Arial is served by Liberation Sans) with a Unicode map.
    const QStringList fontes = rodar("pdffonts", {pdf}).texto.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(fontes.size(), 2) << fontes.join('\n').toStdString();
    for (const QString &linha : fontes) {
        const QStringList c = linha.simplified().split(' ');
        EXPECT_EQ(c.mid(c.size() - 5, 3), (QStringList{"yes", "no", "yes"})) << linha.toStdString();
        EXPECT_TRUE(c[0] == "Arial" || c[0] == "Arial,Bold") << linha.toStdString();
    }

    const QString texto = rodar("pdftotext", {"-layout", pdf, "-"}).texto;
    for (const char *esperado : {"RELATÓRIO DE INCONSISTÊNCIAS TRIBUTÁRIAS", "MATRIZ SÃO PAULO",
                                 "BASE MAIOR QUE 100%", "7 - PÃO FRANCÊS AÇÚCAR MOÍDO", "40 - PRODUTO 40",
                                 "SAÍDA", "1/3", "3/3"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;

    const QString info = rodar("pdfinfo", {pdf}).texto;
    EXPECT_TRUE(info.contains("Page size:       963.78 x 680.31 pts")) << info.toStdString();
}

TEST_F(LotePdf, SelecaoDePaginasEVariante)
{
    struct Caso {
        QStringList opcoes;
        int paginas;
    } casos[] = {
        {{"--paginas", "2-"}, 2},
        {{"--paginas", "3,1"}, 2},
        {{"--paginas", " 2 "}, 1},
        {{"--paginas", "  "}, 3},       // blank is every page, as empty is
        {{"--paginas", "1,4-"}, 1},     // an open range past the end adds nothing
        {{"--ativos", "--paginas", "1-9"}, 3},
        {{"--filial", "2"}, 6},
        {{"--filial", "2", "--ativos"}, 5},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.opcoes.join(' ').toStdString());
        const QString pdf = emPasta("selecao.pdf");
        const Resultado r = executar(QStringList{"--pdf", pdf} + c.opcoes, banco.caminho());
        ASSERT_EQ(r.status, 0) << r.erro.toStdString();
        EXPECT_EQ(r.saida, QStringLiteral("%1: %2 página(s)\n").arg(pdf).arg(c.paginas));
        EXPECT_EQ(paginas(pdf), c.paginas);
    }
}

// A prepared report saved earlier exports without any database.
TEST_F(LotePdf, RelatorioPreparadoSemBanco)
{
    const QString fp3 = emPasta("r.fp3");
    ASSERT_EQ(executar({"--relatorio-preparado", fp3}, banco.caminho()).status, 0);
    const QString pdf = emPasta("de-preparado.pdf");
    const Resultado r = executar({"--pdf", pdf, "--preparado", fp3, "--paginas", "2-3"}, QString());
    ASSERT_EQ(r.status, 0) << r.erro.toStdString();
    EXPECT_EQ(r.saida, pdf + ": 2 página(s)\n");
    EXPECT_EQ(paginas(pdf), 2);
    EXPECT_EQ(rodar("qpdf", {"--check", pdf}).status, 0);
    EXPECT_TRUE(rodar("pdftotext", {pdf, "-"}).texto.contains("3/3"));
}

// A prepared report named by a hostile or unlucky user: what is not a plain file is refused at
// once (a device would fill memory, a FIFO would wait forever), an empty file says so, and the
// file's name is in every message; the earlier PDF stays whole. A name that is not UTF-8 is
// read byte for byte.
TEST_F(LotePdf, PreparadoQueNaoEhArquivoComum)
{
    const QString pdf = emPasta("antigo.pdf");
    fixtures::escreverEm(pdf, "PDF antigo");
    const QString fifo = emPasta("fila.fp3"), vazio = emPasta("vazio.fp3"), binario = emPasta("binario.fp3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    fixtures::escreverEm(vazio, " \n");
    fixtures::escreverEm(binario, QByteArray::fromHex("789c4b4c4a0600024d0127"));
    const QString naoComum = "não é um arquivo comum (é um dispositivo, um FIFO ou um soquete).";
    struct Caso {
        QString arquivo;
        QString motivo;  // after the line that names the file
    } casos[] = {
        {"/dev/zero", "Não foi possível ler o arquivo \"/dev/zero\": " + naoComum},
        {"/dev/urandom", "Não foi possível ler o arquivo \"/dev/urandom\": " + naoComum},
        {fifo, "Não foi possível ler o arquivo \"" + fifo + "\": " + naoComum},
        {saida.path(), "Não foi possível ler o arquivo \"" + saida.path() + "\": é uma pasta, não um arquivo."},
        {vazio, "O arquivo está vazio."},
        {binario, "Erro de descompressão de fluxo"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.arquivo.toStdString());
        const Resultado r = executar({"--pdf", pdf, "--preparado", c.arquivo}, QString());
        lote::esperarFalha(r, "O arquivo \"" + c.arquivo + "\" não é um relatório preparado válido.\n" + c.motivo + "\n");
        EXPECT_EQ(fixtures::conteudoDe(pdf), "PDF antigo");
    }

    const QString fp3 = emPasta("r.fp3");
    ASSERT_EQ(executar({"--relatorio-preparado", fp3}, banco.caminho()).status, 0);
    const QByteArray latino = QFile::encodeName(saida.path()) + "/rel\xf3.fp3";
    ASSERT_EQ(::rename(QFile::encodeName(fp3).constData(), latino.constData()), 0);
    const Resultado r = lote::executarCom(
        QStringLiteral("/bin/sh"),
        {"-c", "exec \"$0\" --pdf \"$1\" --preparado \"$(printf '%b' \"$2\")\"", QStringLiteral(QUELVORA_BUILD "/quelvora"),
         emPasta("latino.pdf"), saida.path() + "/rel\\0363.fp3"},
        QString());
    EXPECT_EQ(r.status, 0) << r.erro.toStdString();
    EXPECT_EQ(paginas(emPasta("latino.pdf")), 3);
    ::unlink(latino.constData());
}

// Every refusal comes before the file is touched: an earlier PDF of that name stays whole.
TEST_F(LotePdf, RecusasDeixamOArquivoAnterior)
{
    const QString pdf = emPasta("antigo.pdf");
    fixtures::escreverEm(pdf, "PDF antigo");
    const QString lixo = emPasta("lixo.fp3");
    fixtures::escreverEm(lixo, "isto não é um relatório");
    struct Caso {
        QStringList argumentos;
        bool comBanco;
        const char *mensagem;
    } casos[] = {
        {{"--pdf", pdf, "--paginas", "1,a"}, true, "Seleção de páginas inválida: \"1,a\"."},
        {{"--pdf", pdf, "--paginas", "7-9"}, true, "Nenhuma página da seleção \"7-9\" existe: o relatório tem 3 página(s)."},
        {{"--pdf", pdf, "--paginas", "100-"}, true, "Nenhuma página da seleção \"100-\" existe: o relatório tem 3 página(s)."},
        {{"--pdf", pdf, "--paginas", "1", "--paginas", "2"}, true, "A opção --paginas foi informada mais de uma vez."},
        {{"--pdf", pdf, "--filial", "99"}, true, "A filial \"99\" não existe no banco de dados."},
        {{"--pdf", pdf, "--preparado", emPasta("nao-existe.fp3")}, false, "O arquivo "},
        {{"--pdf", pdf, "--preparado", lixo}, false, "O arquivo "},
        {{"--pdf", pdf, "--preparado", lixo, "--ativos"}, false, "--filial e --ativos não valem com --preparado"},
        {{"--pdf", pdf, "--colorido"}, true, "Argumento desconhecido para --pdf: \"--colorido\"."},
        {{"--pdf"}, true, "Informe o arquivo PDF.\nUso: quelvora --pdf ARQUIVO.pdf [--filial CODIGO] [--ativos] [--conferir-ncm] [--tabela-ncm ARQUIVO.json] [--paginas TEXTO]"},
        {{"--pdf", pdf, "--paginas"}, true, "Falta a seleção de páginas depois de --paginas."},
        {{"--pdf", pdf, "--senha-usuario", "x", "--permissoes", "imprimir,apagar"}, true,
         "Permissão desconhecida em --permissoes: \"apagar\"."},
        // Protection asked for without a password would be lost; a password RC4 would store as
        // "?" is refused with the reason and the way out.
        {{"--pdf", pdf, "--permissoes", "imprimir"}, true, "As permissões só valem com uma senha: sem --senha-usuario nem --senha-proprietario o PDF sai sem proteção"},
        {{"--pdf", pdf, "--criptografia", "aes256"}, true, "A criptografia só vale com uma senha"},
        {{"--pdf", pdf, "--senha-usuario", "x", "--criptografia", "des"}, true,
         "Criptografia desconhecida em --criptografia: \"des\". Use rc4 ou aes256."},
        {{"--pdf", pdf, "--senha-usuario", "日本語"}, true,
         "A senha do usuário tem caracteres que a criptografia RC4 128 bits não consegue gravar (\"日\", \"本\", \"語\")"},
        {{"--pdf", pdf, "--senha-proprietario", "a\u00a0b", "--criptografia", "rc4"}, true,
         "A senha do proprietário tem caracteres que a criptografia RC4 128 bits não consegue gravar (U+00A0)"},
        {{"--pdf", pdf, "--senha-usuario", "a\x07" "b", "--criptografia", "aes256"}, true,
         "A senha do usuário tem caracteres que não podem fazer parte de uma senha de PDF (U+0007)"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        const Resultado r = executar(c.argumentos, c.comBanco ? banco.caminho() : QString());
        lote::esperarFalha(r, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(fixtures::conteudoDe(pdf), "PDF antigo");
    }
    // The RC4 refusal says why and what to use instead.
    const Resultado rc4 = executar({"--pdf", pdf, "--senha-usuario", "日本語"}, banco.caminho());
    EXPECT_TRUE(rc4.erro.contains("A criptografia AES 256 bits aceita qualquer caractere. Use --criptografia aes256.\n"))
        << rc4.erro.toStdString();
    const QStringList esperadas{"antigo.pdf", "lixo.fp3"};
    EXPECT_EQ(fixtures::entradasDe(saida.path()), esperadas);
    // The damaged file is named as not being a prepared report.
    const Resultado r = executar({"--pdf", pdf, "--preparado", lixo}, QString());
    EXPECT_TRUE(r.erro.contains("não é um relatório preparado válido")) << r.erro.toStdString();
}

// Passwords and permissions from the command line, read back by qpdf and pdftotext.
TEST_F(LotePdf, SenhasEPermissoes)
{
    struct Caso {
        QStringList opcoes;
        QString senha;
        const char *p;
        bool abreSemSenha;
    } casos[] = {
        {{"--senha-usuario", "segredo"}, "segredo", "P = -4", false},
        {{"--senha-usuario", "u", "--senha-proprietario", "d", "--permissoes", "imprimir,copiar"}, "u", "P = -44", false},
        {{"--senha-proprietario", "d", "--permissoes", ""}, "d", "P = -64", true},
        {{"--senha-proprietario", "d", "--permissoes", "anotar, modificar"}, "d", "P = -24", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.opcoes.join(' ').toStdString());
        const QString pdf = emPasta("protegido.pdf");
        const Resultado r = executar(QStringList{"--pdf", pdf, "--paginas", "1"} + c.opcoes, banco.caminho());
        ASSERT_EQ(r.status, 0) << r.erro.toStdString();
        const QString info = rodar("qpdf", {"--show-encryption", "--password=" + c.senha, pdf}).texto;
        EXPECT_TRUE(info.contains("R = 3")) << info.toStdString();
        EXPECT_TRUE(info.contains(QString::fromUtf8(c.p))) << info.toStdString();
        // With only an owner password the file opens without one; the owner's lifts the limits.
        const QString chave = c.abreSemSenha ? "-opw" : "-upw";
        EXPECT_TRUE(rodar("pdftotext", {chave, c.senha, pdf, "-"}).texto.contains("MATRIZ SÃO PAULO"));
        EXPECT_EQ(rodar("pdfinfo", {pdf}).status == 0, c.abreSemSenha);
    }
}

// A reader of the machine opening a file with a password (empty: none): the text it reads of
// every page, or nothing when it refuses.
struct Leitor {
    const char *nome;
    std::function<std::optional<QString>(const QString &arquivo, const QString &senha)> ler;
};

std::optional<QString> seAbriu(const apoio::Saida &s)
{
    return s.status == 0 ? std::optional<QString>(s.texto) : std::nullopt;
}

std::vector<Leitor> leitores(const QString &pasta)
{
    return {
        {"qpdf", [pasta](const QString &arquivo, const QString &senha) -> std::optional<QString> {
             const QString claro = pasta + "/decifrado-qpdf.pdf";
             QFile::remove(claro);
             if (rodar("qpdf", {"--password=" + senha, "--decrypt", arquivo, claro}).status != 0)
                 return std::nullopt;
             return rodar("pdftotext", {claro, "-"}).texto;
         }},
        {"pdftotext", [](const QString &arquivo, const QString &senha) {
             // poppler tries a password given with -upw only as the user's.
             return seAbriu(rodar("pdftotext", QStringList{"-opw", senha, "-upw", senha, arquivo, "-"}));
         }},
        {"mutool", [](const QString &arquivo, const QString &senha) {
             return seAbriu(rodar("mutool", {"draw", "-q", "-F", "txt", "-o", "-", "-p", senha, arquivo}));
         }},
        {"pikepdf", [](const QString &arquivo, const QString &senha) {
             return seAbriu(rodar("/usr/bin/python3", {QStringLiteral(QUELVORA_FONTE "/tests/pdf/leitor_pikepdf.py"), arquivo, senha}));
         }},
        {"ghostscript", [](const QString &arquivo, const QString &senha) {
             const apoio::Saida s = rodar("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite",
                                                 "-sPDFPassword=" + senha, "-sOutputFile=-", arquivo});
             // It may end with 0 after complaining; a refusal leaves no page text.
             return s.status == 0 && !s.texto.contains("Error") ? std::optional<QString>(s.texto) : std::nullopt;
         }},
    };
}

// AES 256 bits read by every reader of the machine: each case opens with its password in every
// reader, is refused without it, reports its permissions alike, and reads as the clear export.
TEST_F(LotePdf, Aes256AbertoPorTodosOsLeitores)
{
    const QString claro = emPasta("claro.pdf");
    ASSERT_EQ(executar({"--pdf", claro}, banco.caminho()).status, 0);
    // 200 characters whose 127th byte is the first half of "ç": every reader must cut the same way.
    const QString longa = QString(126, u'a') + QStringLiteral("ção") + QString(71, u'z');
    struct Caso {
        const char *nome;
        QStringList opcoes;
        QString senha;         // opens the file
        bool abreSemSenha;     // only an owner password
        const char *p;
        const char *poppler;   // pdfinfo's permissions
        const char *pikepdf;
    } casos[] = {
        {"ASCII", {"--senha-usuario", "segredo", "--senha-proprietario", "dono"}, "segredo", false, "P = -4",
         "print:yes copy:yes change:yes addNotes:yes", "imprimir=1 copiar=1 modificar=1 anotar=1"},
        {"acentos", {"--senha-usuario", "açaí1", "--permissoes", "imprimir,copiar"}, "açaí1", false, "P = -44",
         "print:yes copy:yes change:no addNotes:no", "imprimir=1 copiar=1 modificar=0 anotar=0"},
        {"200 caracteres", {"--senha-usuario", longa}, longa, false, "P = -4",
         "print:yes copy:yes change:yes addNotes:yes", "imprimir=1 copiar=1 modificar=1 anotar=1"},
        {"só proprietário", {"--senha-proprietario", "dono", "--permissoes", "anotar"}, "dono", true, "P = -32",
         "print:no copy:no change:no addNotes:yes", "imprimir=0 copiar=0 modificar=0 anotar=1"},
        {"sem permissões", {"--senha-usuario", "usuário", "--senha-proprietario", "proprietário", "--permissoes", ""},
         "usuário", false, "P = -64", "print:no copy:no change:no addNotes:no", "imprimir=0 copiar=0 modificar=0 anotar=0"},
    };
    const std::vector<Leitor> todos = leitores(saida.path());
    std::map<std::string, QString> textoClaro;
    for (const Leitor &l : todos) {
        const std::optional<QString> t = l.ler(claro, QString());
        ASSERT_TRUE(t && !t->trimmed().isEmpty()) << l.nome;
        textoClaro[l.nome] = *t;
    }
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString pdf = emPasta("aes.pdf");
        const Resultado r = executar(QStringList{"--pdf", pdf, "--criptografia", "aes256"} + c.opcoes, banco.caminho());
        ASSERT_EQ(r.status, 0) << r.erro.toStdString();
        ASSERT_EQ(r.erro, "");

        const QString info = rodar("qpdf", {"--show-encryption", "--password=" + c.senha, pdf}).texto;
        EXPECT_TRUE(info.contains("R = 6") && info.contains("stream encryption method: AESv3")) << info.toStdString();
        EXPECT_TRUE(info.contains(QString::fromUtf8(c.p))) << info.toStdString();
        EXPECT_EQ(rodar("qpdf", {"--check", "--password=" + c.senha, pdf}).status, 0);
        const QString pdfinfo = rodar("pdfinfo", {"-opw", c.senha, "-upw", c.senha, pdf}).texto;
        EXPECT_TRUE(c.senha.toUtf8().size() > 32 || pdfinfo.contains(QStringLiteral("Encrypted:       yes (%1 algorithm:AES-256)").arg(QString::fromUtf8(c.poppler))))
            << pdfinfo.toStdString();
        for (const Leitor &l : todos) {
            SCOPED_TRACE(l.nome);
            // poppler's command-line tools pass on at most 32 bytes of a password (and its
            // library, in Debian 12, aborts on one longer than 127): the long case is not for them.
            if (std::string(l.nome) == "pdftotext" && c.senha.toUtf8().size() > 32)
                continue;
            const std::optional<QString> comSenha = l.ler(pdf, c.senha);
            ASSERT_TRUE(comSenha.has_value());
            const bool pikepdf = std::string(l.nome) == "pikepdf";
            if (pikepdf) {
                EXPECT_TRUE(comSenha->startsWith(QString::fromUtf8(c.pikepdf) + '\n')) << comSenha->toStdString();
            }
            // The same page contents as the clear export (pikepdf: after its permissions line).
            auto paginas = [pikepdf](const QString &t) { return pikepdf ? t.section('\n', 1) : t; };
            EXPECT_EQ(paginas(*comSenha), paginas(textoClaro[l.nome]));
            EXPECT_FALSE(l.ler(pdf, "errada" + c.senha.left(3)).has_value() && !c.abreSemSenha);
            EXPECT_EQ(l.ler(pdf, QString()).has_value(), c.abreSemSenha);
        }
    }
}

// RC4 writes a password in the PDF's own single-byte encoding, where the readers that convert what
// is typed look for it: "€" at 0xA0, the dash and "Œ" at their places there, not the code page's.
TEST_F(LotePdf, Rc4GuardaSinaisNaCodificacaoDoPdf)
{
    const QString pdf = emPasta("rc4.pdf");
    const QString senha = QStringLiteral("€uro—Œ1");
    const Resultado r = executar({"--pdf", pdf, "--paginas", "1", "--senha-usuario", senha}, banco.caminho());
    ASSERT_EQ(r.status, 0) << r.erro.toStdString();
    for (const Leitor &l : leitores(saida.path())) {
        if (std::string(l.nome) != "qpdf" && std::string(l.nome) != "mutool")
            continue;
        SCOPED_TRACE(l.nome);
        const std::optional<QString> texto = l.ler(pdf, senha);
        ASSERT_TRUE(texto.has_value());
        EXPECT_TRUE(texto->contains("MATRIZ SÃO PAULO"));
        EXPECT_FALSE(l.ler(pdf, QStringLiteral("Euro—Œ1")).has_value());
    }
}

} // namespace

namespace {

// The prepared report with the first `de` after `depois` replaced by `para`.
QByteArray editado(QByteArray fp3, const QByteArray &depois, const QByteArray &de, const QByteArray &para)
{
    const qsizetype i = fp3.indexOf(de, fp3.indexOf(depois));
    EXPECT_GE(i, 0) << de.constData();
    return i < 0 ? fp3 : fp3.replace(i, de.size(), para);
}

} // namespace

// A prepared report edited by hand: a font name with a tab gives a PDF the readers take; a
// coordinate that is no number is refused, named, before the earlier PDF is touched.
TEST_F(LotePdf, PreparadoEditadoAMao)
{
    const QString fp3 = emPasta("r.fp3");
    ASSERT_EQ(executar({"--relatorio-preparado", fp3}, banco.caminho()).status, 0);
    const QByteArray original = fixtures::conteudoDe(fp3);

    const QString tab = emPasta("tab.fp3");
    fixtures::escreverEm(tab, editado(original, "<sourcepages", " Font.Name=\"Arial\"", " Font.Name=\"A&#9;B\""));
    const QString pdf = emPasta("tab.pdf");
    const Resultado r = executar({"--pdf", pdf, "--preparado", tab}, QString());
    ASSERT_EQ(r.status, 0) << r.erro.toStdString();
    const apoio::Saida check = rodar("qpdf", {"--check", pdf});
    EXPECT_EQ(check.status, 0) << check.texto.toStdString();
    // The reader decodes the escaped name back to the report's own.
    const QString fontes = rodar("pdffonts", {pdf}).texto;
    EXPECT_TRUE(fontes.contains("\nA\tB,Bold ")) << fontes.toStdString();

    const QString antigo = emPasta("antigo.pdf");
    fixtures::escreverEm(antigo, "PDF antigo");
    // The first page is held as objects; the later ones are kept as their text while loading and
    // must be refused all the same.
    const struct { const char *depois; bool primeira; } casos[] = {
        {"<previewpages", true},
        {"<page0 ld", false},
    };
    for (const auto &c : casos) {
        const QString nan = emPasta("nan.fp3");
        fixtures::escreverEm(nan, editado(original, c.depois, " t=\"", " t=\"nan\" x=\""));
        const Resultado recusa = executar({"--pdf", antigo, "--preparado", nan}, QString());
        lote::esperarFalha(recusa, QStringLiteral("O arquivo \"%1\" não é um relatório preparado válido.").arg(nan));
        EXPECT_TRUE(recusa.erro.contains("o valor \"nan\" de \"t\" em \"b")) << recusa.erro.toStdString();
        EXPECT_TRUE(recusa.erro.contains("não é um número entre -100.000 e 100.000")) << recusa.erro.toStdString();
        EXPECT_EQ(recusa.erro.contains("na página 1 "), c.primeira) << recusa.erro.toStdString();
        EXPECT_EQ(fixtures::conteudoDe(antigo), "PDF antigo");
    }
}
