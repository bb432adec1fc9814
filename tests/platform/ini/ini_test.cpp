/*
 * Checks how ArquivoIni reads ini text and files: section and key names match without case, blanks
 * around keys and values are dropped, one pair of enclosing quotes is dropped, and the first
 * section of a repeated name wins. Keys before any section belong to no section. Files are read as
 * UTF-16 with either byte-order mark, as UTF-8 with a BOM, or as code page 1252. lerPrimeiraLinha
 * returns only a file's first line, unreadable paths throw Erro with a Portuguese message, and the
 * 1252 conversions round-trip every byte.
 */
#include "platform/ini/Ini.h"
#include "platform/ini/Win1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes the raw bytes and returns the path; the file is closed when f goes out of scope. It uses
// EXPECT because ASSERT cannot return a QString.
QString gravar(const QTemporaryDir &pasta, const QString &nome, const QByteArray &conteudo)
{
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    return caminho;
}

TEST(ArquivoIni, NomesSemCaixaValoresComoOWindowsLe)
{
    const auto ini = ini::ArquivoIni::deTexto(QStringLiteral(
        "Caminho=antes de qualquer seção\r\n"
        "; comentário\r\n"
        "[DataBaseNF]\r\n"
        "caminho=servidor:/dados/erp.fdb\r\n"
        "  USUARIO  =  AB12 \r\n"
        "Senha=x=y\r\n"
        "Vazio=\r\n"
        "Aspas=\"  com brancos  \"\r\n"
        "SoUmaAspa=\"meio\r\n"
        "AspasDentro=a\"b\"c\r\n"
        "DuasAspas=\"\"x\"\"\r\n"
        "[Outra]\n"
        "Caminho=errado\n"
        "[DATABASENF]\n"
        "Caminho=segunda seção de mesmo nome\n"));

    // The second [DATABASENF] and the key before any section are both ignored, so the first
    // section's value comes back.
    EXPECT_EQ(ini.valor("DATABASENF", "Caminho"), "servidor:/dados/erp.fdb");
    // Blanks around key and value go, as with the ERP's own reading ("Usuario = X" works); one
    // pair of enclosing quotes goes too, which is how a value keeps blanks of its own.
    EXPECT_EQ(ini.valor("databasenf", "Usuario"), "AB12");
    EXPECT_EQ(ini.valor("DATABASENF", "Aspas"), "  com brancos  ");
    // A lone opening quote is not a pair, so it stays; quotes inside the value, or doubled ones,
    // lose only their outer pair.
    EXPECT_EQ(ini.valor("DATABASENF", "SoUmaAspa"), "\"meio");
    EXPECT_EQ(ini.valor("DATABASENF", "AspasDentro"), "a\"b\"c");
    EXPECT_EQ(ini.valor("DATABASENF", "DuasAspas"), "\"x\"");
    // Only the first '=' splits, so the rest of the line is the value.
    EXPECT_EQ(ini.valor("DATABASENF", "Senha"), "x=y");
    EXPECT_EQ(ini.valor("DATABASENF", "Vazio"), "");
    EXPECT_EQ(ini.valor("DATABASENF", "Ausente"), "");
    EXPECT_EQ(ini.valor("Ausente", "Caminho"), "");
    EXPECT_TRUE(ini.temSecao("outra"));
    // A key above every section does not create a section of that name.
    EXPECT_FALSE(ini.temSecao("Caminho"));
}

TEST(ArquivoIni, LinhasDaSecaoEmOrdem)
{
    const auto ini = ini::ArquivoIni::deTexto(QStringLiteral(
        "[VOSTREN]\n"
        "SERVER NAME=host:/base.fdb\n"
        "\n"
        "; nota\n"
        "SEM IGUAL\n"
        "USER NAME=SYSDBA\n"
        "[VAZIO]\n"));
    // Raw lines come back in file order, with blank and ';' lines dropped and lines without '='
    // kept.
    EXPECT_EQ(ini.linhas("vostren"),
              QStringList({"SERVER NAME=host:/base.fdb", "SEM IGUAL", "USER NAME=SYSDBA"}));
    EXPECT_TRUE(ini.linhas("VAZIO").isEmpty());
    EXPECT_TRUE(ini.temSecao("VAZIO"));
}

TEST(ArquivoIni, CodificacaoDoArquivo)
{
    QTemporaryDir pasta;
    // A file saved on Windows is code page 1252; one saved here is UTF-8, possibly with a BOM.
    const QString win = gravar(pasta, "win.ini", "[Conexao]\r\nCaminho=C:\\Dados\\Gest\xe3o \x80.fdb\r\n");
    const QString utf = gravar(pasta, "utf.ini", "\xEF\xBB\xBF[Conexao]\nCaminho=/dados/gest\xc3\xa3o.fdb\n");
    EXPECT_EQ(ini::ArquivoIni::ler(win).valor("conexao", "caminho"), QString::fromUtf8("C:\\Dados\\Gestão €.fdb"));
    EXPECT_EQ(ini::ArquivoIni::ler(utf).valor("conexao", "caminho"), QString::fromUtf8("/dados/gestão.fdb"));

    // Notepad's "Unicode": UTF-16 with a byte-order mark, either byte order.
    const QString texto = QString::fromUtf8("[Conexao]\r\nCaminho=/dados/gestão.fdb\r\n");
    // The UTF-16 files are built by hand: a mark, then each character as its low byte and high
    // byte (le) or high byte and low byte (be).
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (QChar c : texto) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    for (const QString &arquivo : {gravar(pasta, "le.ini", le), gravar(pasta, "be.ini", be)})
        EXPECT_EQ(ini::ArquivoIni::ler(arquivo).valor("conexao", "caminho"), QString::fromUtf8("/dados/gestão.fdb"))
            << arquivo.toStdString();
    // 2 bytes of mark plus 9 characters of 2 bytes each is exactly "[Conexao]" with no line end,
    // so the first line ends at the end of the file.
    EXPECT_EQ(ini::lerPrimeiraLinha(gravar(pasta, "le.Dir", le.left(2 + 2 * 9))), "[Conexao]");
}

TEST(PrimeiraLinha, SoAPrimeiraConta)
{
    QTemporaryDir pasta;
    struct Caso {
        const char *conteudo;
        const char *esperado;
    } casos[] = {
        {"", ""},
        {"/dados/erp.fdb", "/dados/erp.fdb"},
        {"/dados/erp.fdb\r\n/outra.fdb\r\n", "/dados/erp.fdb"},
        {"servidor:/erp.fdb\n\n", "servidor:/erp.fdb"},
        {"\n/segunda.fdb", ""},
        {" com brancos \r", " com brancos "},
    };
    int i = 0;
    for (const Caso &c : casos) {
        // Each case gets its own file, c0.Dir, c1.Dir, and so on.
        const QString caminho = gravar(pasta, QStringLiteral("c%1.Dir").arg(i++), c.conteudo);
        // An empty file or a leading line break gives empty text even when later lines exist; a
        // trailing \r goes, but blanks stay.
        EXPECT_EQ(ini::lerPrimeiraLinha(caminho), QString::fromUtf8(c.esperado)) << c.conteudo;
    }
}

TEST(Leitura, ArquivoIlegivelDaErroEmPortugues)
{
    QTemporaryDir pasta;
    // A folder stands where the file is expected, so opening it for reading fails.
    QDir(pasta.path()).mkdir("Caminho.ini");
    try {
        ini::ArquivoIni::ler(pasta.filePath("Caminho.ini"));
        FAIL() << "uma pasta foi lida como arquivo";
    } catch (const Erro &e) {
        EXPECT_TRUE(e.mensagem().startsWith("Não foi possível ler o arquivo")) << e.what();
        EXPECT_TRUE(e.mensagem().contains("é uma pasta")) << e.what();
    }
    EXPECT_THROW(ini::lerPrimeiraLinha(pasta.filePath("nao-existe.Dir")), Erro);
}

// Every byte from 0 to 255 maps to a character and back to the same byte; a character outside code
// page 1252, like the arrow, becomes '?'.
TEST(Win1252, TodosOsBytesIdaEVolta)
{
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(static_cast<char>(b));
    const QString texto = ini::deWin1252(todos);
    EXPECT_EQ(texto[0x80], QChar(0x20AC));
    EXPECT_EQ(texto[0xE7], QChar(u'ç'));
    EXPECT_EQ(ini::paraWin1252(texto), todos);
    EXPECT_EQ(ini::paraWin1252(QStringLiteral("ação€→")), QByteArray("a\xe7\xe3o\x80?"));
}

}  // namespace
