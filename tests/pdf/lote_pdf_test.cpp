// quelvora --pdf as a script runs it: the real executable on a real embedded database, the file
// read back by qpdf, pdffonts and pdftotext.
#include "tests/app/execucao_lote.h"
#include "tests/fixtures/BancoTemporario.h"
#include "tests/fixtures/arquivos.h"
#include "tests/pdf/apoio_pdf.h"

#include <QTemporaryDir>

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
        {{"--pdf", pdf, "--filial", "99"}, true, "A filial \"99\" não existe no banco de dados."},
        {{"--pdf", pdf, "--preparado", emPasta("nao-existe.fp3")}, false, "O arquivo "},
        {{"--pdf", pdf, "--preparado", lixo}, false, "O arquivo "},
        {{"--pdf", pdf, "--preparado", lixo, "--ativos"}, false, "--filial e --ativos não valem com --preparado"},
        {{"--pdf", pdf, "--colorido"}, true, "Argumento desconhecido para --pdf: \"--colorido\"."},
        {{"--pdf"}, true, "Informe o arquivo PDF.\nUso: quelvora --pdf ARQUIVO.pdf [--filial CODIGO] [--ativos] [--paginas TEXTO]"},
        {{"--pdf", pdf, "--paginas"}, true, "Falta a seleção de páginas depois de --paginas."},
        {{"--pdf", pdf, "--senha-usuario", "x", "--permissoes", "imprimir,apagar"}, true,
         "Permissão desconhecida em --permissoes: \"apagar\"."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        const Resultado r = executar(c.argumentos, c.comBanco ? banco.caminho() : QString());
        lote::esperarFalha(r, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(fixtures::conteudoDe(pdf), "PDF antigo");
    }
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

} // namespace
