// Passwords and permissions: MD5 and RC4 against their published vectors, the handler's values
// against a computation made apart in Python, and encrypted files opened by real readers.
#include "engine/export_filter.h"
#include "pdf/passwords.h"
#include "pdf/security.h"
#include "pdf/security_aes.h"
#include "tests/engine/aplicacao_de_teste.h"
#include "tests/pdf/apoio_pdf.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

using apoio::rodar;

// Checks the one-shot Digest against the RFC 1321 test suite, then the streaming Update/Final path
// on the 80-byte input, which spans more than one 64-byte block.
TEST(PdfSeguranca, Md5DaRfc1321)
{
    // Each pair holds the input bytes and the expected digest in lowercase hex, the form
    // QByteArray::toHex produces, so the check is a plain string comparison.
    const std::pair<QByteArray, const char *> casos[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {QByteArray("1234567890").repeated(8), "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The input is streamed into the failure message so the failing vector is named; for the empty
    // input nothing is printed.
    for (const auto &[texto, digest] : casos)
        EXPECT_EQ(TfrxMD5::Digest(texto).toHex(), digest) << texto.constData();
    // Fed in pieces across block boundaries, the same digest.
    TfrxMD5 md5;
    const QByteArray longo = QByteArray("1234567890").repeated(8);
    // The cuts are 3, 61 and 16 bytes: the first leaves a partial block buffered, the second
    // completes exactly the first 64-byte block, and the third leaves 16 bytes for Final to pad.
    md5.Update(longo.left(3));
    md5.Update(longo.mid(3, 61));
    md5.Update(longo.mid(64));
    // Final must give the same digest as the one-shot Digest of the same 80 bytes in the table
    // above.
    EXPECT_EQ(md5.Final().toHex(), "57edf4a22be3c955ac49da2e2107b67a");
}

// RFC 6229: the key stream (zeros encrypted) at several offsets, for a 40-bit and a 128-bit key.
TEST(PdfSeguranca, Rc4DaRfc6229)
{
    // One vector: the key as hex, the offset into the key stream, and the 16 expected stream bytes
    // at that offset as lowercase hex.
    struct Caso {
        const char *chave;
        int deslocamento;
        const char *fluxo;
    } casos[] = {
        {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
        {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
        {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
        {"0102030405", 256, "1cfcf62b03eddb641d77dfcf7f8d8c93"},
        {"0102030405", 1520, "3294f744d8f9790507e70f62e5bbceea"},
        {"0102030405", 1536, "d8729db41882259bee4f825325f5a130"},
        {"0102030405", 4096, "ff25b58995996707e51fbdf08b34d875"},
        {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
        {"0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c"},
        {"0102030405060708090a0b0c0d0e0f10", 240, "065902e4b620f6cc36c8589f66432f2b"},
        {"0102030405060708090a0b0c0d0e0f10", 256, "d39d566bc6bce3010768151549f3873f"},
        {"0102030405060708090a0b0c0d0e0f10", 4096, "a36a4c301ae8ac13610ccbc12256cacc"},
    };
    for (const Caso &c : casos) {
        // Encrypting offset+16 zero bytes returns the raw key stream, because XOR with zero leaves
        // it unchanged; for offset 4096 that is 4112 zeros, of which the last 16 are checked. Each
        // call is given the key afresh, so offsets count from the start of its own output.
        const QByteArray fluxo = TfrxRC4::Crypt(QByteArray::fromHex(c.chave), QByteArray(c.deslocamento + 16, '\0'));
        // The buffer has exactly 16 bytes past the offset, so mid without a length yields just the
        // 16 bytes under test.
        EXPECT_EQ(fluxo.mid(c.deslocamento).toHex(), c.fluxo) << c.chave << " @" << c.deslocamento;
    }
    // Decrypting is encrypting again.
    const QByteArray texto = "Relatório de inconsistências";
    // Encrypting twice with the same key restores the text because the data is XORed with a stream
    // that depends only on the key; the text carries non-ASCII bytes too.
    EXPECT_EQ(TfrxRC4::Crypt("chave", TfrxRC4::Crypt("chave", texto)), texto);
}

// One case: a trace label, owner and user passwords, the permission flags given to Prepare, and
// the P value Prepare must compute.
struct CasoChaves {
    const char *nome;
    QString dono, usuario;
    int permissoes;
    int p;
};

// O, U and the key of fixed passwords and ID, against the Python computation.
TEST(PdfSeguranca, ValoresDoManipuladorConferemComCalculoIndependente)
{
    // A fixed file ID keeps O, U and Key deterministic, so the Python script can reproduce them
    // from the same arguments.
    const QByteArray id = QByteArray::fromHex("0123456789abcdef00112233445566ff");
    const CasoChaves casos[] = {
        {"todas as permissões", "dono", "usuario", ePrint | eModify | eCopy | eAnnot, -4},
        {"imprimir e copiar", "dono", "", ePrint | eCopy, -44},
        {"nenhuma, só usuário", "", "segredo", 0, -64},
        {"acentos", "proprietário", "usuário", eAnnot, -32},
        // Where the PDF's encoding and the Windows code page differ: "€" is 0xA0, not 0x80.
        {"euro e sinais", QStringLiteral("€—Œ"), QStringLiteral("ação‰"), ePrint, -60},
        // Only the first 32 characters count.
        {"senha de 40", QString(40, u'x'), QStringLiteral("0123456789012345678901234567890123456789"), eModify, -56},
    };
    for (const CasoChaves &c : casos) {
        SCOPED_TRACE(c.nome);
        TfrxPDFSecurity s;
        // Prepare fills P, O, U and Key from the two passwords, the flags and the ID; the checks
        // below read those fields.
        s.Prepare(c.dono, c.usuario, c.permissoes, id);
        EXPECT_EQ(s.P, c.p);
        // The script receives the expected P from the table rather than s.P, so a wrong P in the
        // handler cannot be matched by the reference; it prints O, U and Key in hex, one per line.
        const apoio::Saida ref = rodar("/usr/bin/python3", {QStringLiteral(QUELVORA_FONTE "/tests/pdf/referencia_seguranca.py"),
                                                            c.dono, c.usuario, QString::number(c.p),
                                                            QString::fromLatin1(id.toHex())});
        const QStringList linhas = ref.texto.split('\n', Qt::SkipEmptyParts);
        // ASSERT returns from the whole test, so malformed script output stops the remaining cases
        // as well.
        ASSERT_EQ(linhas.size(), 3) << ref.texto.toStdString();
        EXPECT_EQ(QString::fromLatin1(s.O.toHex()), linhas[0]);
        EXPECT_EQ(QString::fromLatin1(s.U.toHex()), linhas[1]);
        EXPECT_EQ(QString::fromLatin1(s.Key.toHex()), linhas[2]);
        EXPECT_EQ(s.O.size(), 32);
        // Only the first 16 bytes of U come from the computation; this pins the handler's choice
        // of zeros for the other 16.
        EXPECT_EQ(s.U.right(16), QByteArray(16, '\0'));
    }
    // Passwords longer than 32 characters are cut, not padded: 40 'a' become exactly 32 'a' bytes.
    EXPECT_EQ(TfrxPDFSecurity::Pad(QString(40, u'a')), QByteArray(32, 'a'));
    // An empty password is padded completely, so the result is the whole 32-byte pad constant,
    // compared in uppercase hex.
    EXPECT_EQ(TfrxPDFSecurity::Pad(QString()).toHex().toUpper(),
              "28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A");
}

// Unlike the RC4 cases there is no expected P; the P the handler computes is handed to the
// reference script instead.
struct CasoAes {
    const char *nome;
    QString dono, usuario;
    int permissoes;
};

// O, U, OE, UE, /Perms and the prepared passwords of fixed passwords and random bytes, against a
// computation made apart (Python's stringprep tables, hashlib, AES from another library).
TEST(PdfSeguranca, ValoresAes256ConferemComCalculoIndependente)
{
    QByteArray aleatorio;
    // Deterministic bytes stand where Prepare would draw random ones; each value is reduced to a
    // byte, so i = 7 gives 270, stored as 14.
    for (int i = 0; i < TfrxPDFSecurityAES256::kRandomBytes; ++i)
        aleatorio += char(i * 37 + 11);
    // 200 characters whose 127th byte is the first half of "ç": the cut falls inside a character.
    const QString longa = QString(126, u'a') + QStringLiteral("ção") + QString(71, u'z');
    const CasoAes casos[] = {
        {"ASCII", "dono", "segredo", ePrint | eModify | eCopy | eAnnot},
        {"acentos, só usuário", "", "açaí1", ePrint | eCopy},
        {"200 caracteres", "", longa, 0},
        // Ligature and full-width letter by compatibility, no-break space to space, soft hyphen
        // dropped; a decomposed accent composed.
        {"normalização", QStringLiteral("\uFB01\u00A0\uFF21\u00AD"), QStringLiteral("a\u0301gua"), eAnnot},
        {"só dono", "dono", "", 0},
        {"escrita não latina", QStringLiteral("日本語"), QStringLiteral("пароль"), eModify},
    };
    for (const CasoAes &c : casos) {
        SCOPED_TRACE(c.nome);
        TfrxPDFSecurityAES256 s;
        // The fourth argument supplies the random bytes; the later call with three arguments shows
        // it is optional.
        s.Prepare(c.dono, c.usuario, c.permissoes, aleatorio);
        // s.P goes to the script, so here P itself is not checked, only the values derived from
        // it.
        const apoio::Saida ref = rodar("/usr/bin/python3", {QStringLiteral(QUELVORA_FONTE "/tests/pdf/referencia_aes256.py"),
                                                            c.dono, c.usuario, QString::number(s.P),
                                                            QString::fromLatin1(aleatorio.toHex())});
        // An empty password is an empty line.
        const QStringList linhas = ref.texto.chopped(ref.texto.endsWith('\n') ? 1 : 0).split('\n');
        // Seven lines, in order: prepared user password, prepared owner password, O, U, OE, UE and
        // /Perms.
        ASSERT_EQ(linhas.size(), 7) << ref.texto.toStdString();
        EXPECT_EQ(QString::fromLatin1(frxPasswordAES(c.usuario).toHex()), linhas[0]);
        // With no owner password the reference's owner line is the prepared user password,
        // matching the export filter copying the user password into OwnerPassword.
        EXPECT_EQ(QString::fromLatin1(frxPasswordAES(c.dono.isEmpty() ? c.usuario : c.dono).toHex()), linhas[1]);
        EXPECT_EQ(QString::fromLatin1(s.O.toHex()), linhas[2]);
        EXPECT_EQ(QString::fromLatin1(s.U.toHex()), linhas[3]);
        EXPECT_EQ(QString::fromLatin1(s.OE.toHex()), linhas[4]);
        EXPECT_EQ(QString::fromLatin1(s.UE.toHex()), linhas[5]);
        EXPECT_EQ(QString::fromLatin1(s.Perms.toHex()), linhas[6]);
    }
    // The prepared password is cut at 127 bytes even though that leaves only the first byte of the
    // two-byte UTF-8 "ç" at its end.
    EXPECT_EQ(frxPasswordAES(longa).size(), 127);

    // Every stream and string has its own random IV before the padded cipher text.
    TfrxPDFSecurityAES256 s;
    // No random bytes are given here, so the handler draws its own.
    s.Prepare(QStringLiteral("d"), QStringLiteral("u"), 15);
    const QByteArray a = s.EncryptStream(3, "x"), b = s.EncryptStream(3, "x");
    // One plain byte gives a 16-byte IV plus one padded 16-byte block.
    EXPECT_EQ(a.size(), 32);
    // Same object, same data, yet different IVs: the IV is drawn per call, not derived from the
    // object number.
    EXPECT_NE(a.left(16), b.left(16));
    // Sixteen plain bytes give 48, because padding adds a whole block when the length is already a
    // multiple of 16.
    EXPECT_EQ(s.EncryptStream(3, QByteArray(16, 'a')).size(), 48);
    // Empty data still gets an IV and one block made only of padding.
    EXPECT_EQ(s.EncryptStream(3, QByteArray()).size(), 32);
}

// What each method refuses, and the bytes RC4 writes for what it takes.
TEST(PdfSeguranca, SenhasQueCadaCriptografiaRecusa)
{
    const auto rc4 = TfrxPDFEncryption::RC4_128, aes = TfrxPDFEncryption::AES_256;
    const struct {
        QString senha;
        TfrxPDFEncryption metodo;
        // Matched as a substring of the returned message, so the message can hold more text than
        // the fragment.
        const char *problema;  // a piece of the reason; empty when the password is taken
    } casos[] = {
        {QStringLiteral("açaí1"), rc4, ""},
        {QStringLiteral("€—Œ™ﬁ"), rc4, ""},
        {QStringLiteral("日本語"), rc4, "não consegue gravar (\"日\", \"本\", \"語\")"},
        {QStringLiteral("a\u00A0b"), rc4, "(U+00A0)"},
        {QStringLiteral("a\u00ADb"), rc4, "(U+00AD)"},
        {QStringLiteral("日本語"), aes, ""},
        {QStringLiteral("\u05D0\u05D1"), aes, ""},
        {QStringLiteral("\u05D01\u05D1"), aes, ""},
        {QStringLiteral("\u00AD\u200B"), aes, "só tem caracteres invisíveis"},
        {QStringLiteral("a\u0007b"), aes, "(U+0007)"},
        {QStringLiteral("x\uE000"), aes, "(U+E000)"},
        {QStringLiteral("x\u0378"), aes, "(U+0378)"},
        {QStringLiteral("abc\u05D0"), aes, "mistura escrita da direita para a esquerda"},
        {QStringLiteral("\u05D0abc\u05D1"), aes, "mistura escrita da direita para a esquerda"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.senha.toStdString());
        // frxPasswordProblem returns an empty string when the method accepts the password and a
        // message otherwise.
        const QString problema = frxPasswordProblem(c.senha, c.metodo);
        if (*c.problema)
            EXPECT_TRUE(problema.contains(QString::fromUtf8(c.problema))) << problema.toStdString();
        else
            EXPECT_TRUE(problema.isEmpty()) << problema.toStdString();
    }
    // When RC4 refuses a character, the message ends by pointing to AES 256, which accepts any
    // character.
    EXPECT_TRUE(frxPasswordProblem(QStringLiteral("日本語"), rc4).endsWith("A criptografia AES 256 bits aceita qualquer caractere."));
    // Each of the seven characters maps to exactly one byte, so the result has seven bytes.
    EXPECT_EQ(frxPasswordRC4(QStringLiteral("€—Œ™ﬁçÿ")), QByteArray("\xA0\x84\x96\x92\x93\xE7\xFF"));
}

TEST(PdfSeguranca, EscapeDosBytesEspeciais)
{
    const QByteArray bytes("\x0A\x0D\x28\x29\x5C\x41\x00\xFF", 8);
    // Newline, carriage return, both parentheses and the backslash gain a backslash, while 0x00
    // and 0xFF pass unchanged: 8 bytes become 13. The explicit length keeps the embedded NUL.
    EXPECT_EQ(frxEscapeLiteral(bytes), std::string("\\n\\r\\(\\)\\\\A\x00\xFF", 13));
    // An encrypted string escapes its cipher bytes, whatever the plain text was: find a text
    // whose cipher holds a byte to escape and check the literal decrypts back.
    TfrxPDFSecurity s;
    // The RC4 handler with a fixed ID, so the cipher of each object number is the same on every
    // run.
    s.Prepare(QStringLiteral("d"), QStringLiteral("u"), 15, QByteArray(16, '\x11'));
    int achados = 0;
    // Each object number gives its own key, so the cipher bytes change with n; only numbers whose
    // cipher holds a byte needing escape are checked.
    for (int n = 1; n < 200; ++n) {
        const QByteArray cifra = s.EncryptStream(n, "Relatorio");
        if (!cifra.contains('(') && !cifra.contains(')') && !cifra.contains('\\') && !cifra.contains('\n')
            && !cifra.contains('\r'))
            continue;
        ++achados;
        // RC4 is deterministic, so EncryptString on the same object produces the same cipher,
        // which must appear escaped inside parentheses.
        EXPECT_EQ(s.EncryptString(n, QStringLiteral("Relatorio")), "(" + frxEscapeLiteral(cifra) + ")");
    }
    // Ensures that at least one object number in the range exercised the escaping path.
    EXPECT_GT(achados, 0);
    // One byte per character; a character with no byte in the code page becomes '?'.
    EXPECT_EQ(frxToCodePage(QStringLiteral("Ação € 中")), QByteArray("A\xE7\xE3o \x80 ?"));
}

// A small report with accents, exported to a file.
struct Exportado {
    // The report to export, and a temporary folder that holds the output files and is removed with
    // the fixture.
    apoio::Relatorio r;
    QTemporaryDir pasta;
    Exportado()
    {
        r.memo(10, 10, 400, 20, QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS TRIBUTÁRIAS"));
        // Parentheses and a backslash in the text make the export escape them inside PDF strings.
        r.memo(10, 40, 400, 20, QStringLiteral("PÃO FRANCÊS (KG) \\ 100%"), QStringLiteral("Arial"), 9, fsBold);
        r.adicionarPagina();
        r.adicionarPagina();
        r.terminar();
    }
    // Exports into the caller's filter when one is given, so the test can inspect what the export
    // left in it; otherwise a local filter is used.
    QString exportar(const QString &nome, const std::function<void(TfrxPDFExport &)> &ajustar, TfrxPDFExport *filtro = nullptr)
    {
        TfrxPDFExport proprio;
        TfrxPDFExport &f = filtro ? *filtro : proprio;
        f.ShowDialog = false;
        f.ShowProgress = false;
        // No compression keeps page text and dictionary keys searchable in the raw file bytes.
        f.Compressed = false;
        f.Title = QStringLiteral("Relatório");
        f.FileName = pasta.filePath(nome);
        // Runs after the defaults so a test can override any of them.
        if (ajustar)
            ajustar(f);
        // A failed export is recorded, but the path is still returned.
        EXPECT_TRUE(frxExportPages(&r.pages, &f));
        return f.FileName;
    }
};

TEST(PdfSeguranca, LeitoresAbremComASenhaERecusamSem)
{
    Exportado e;
    TfrxPDFExport filtro;
    const QString claro = e.exportar("claro.pdf", {});
    const QString cifrado = e.exportar("cifrado.pdf", [](TfrxPDFExport &f) {
        f.UserPassword = QStringLiteral("abc");
        f.ProtectionFlags = ePrint | eCopy;
    }, &filtro);
    // The component keeps what the export changed: owner password and embedded fonts.
    EXPECT_EQ(filtro.OwnerPassword, QStringLiteral("abc"));
    EXPECT_TRUE(filtro.EmbeddedFonts);

    const apoio::Saida info = rodar("qpdf", {"--show-encryption", "--password=abc", cifrado});
    EXPECT_TRUE(info.texto.contains("R = 3")) << info.texto.toStdString();
    EXPECT_TRUE(info.texto.contains("P = -44"));
    EXPECT_TRUE(info.texto.contains("User password = abc"));
    EXPECT_TRUE(info.texto.contains("modify annotations: not allowed"));
    EXPECT_TRUE(info.texto.contains("print high resolution: allowed"));
    // Thirty-two hex digits are 16 bytes, a 128-bit key.
    const QString detalhes = rodar("qpdf", {"--show-encryption-key", "--show-encryption", "--password=abc", cifrado}).texto;
    // A 128-bit key.
    EXPECT_TRUE(detalhes.contains(QRegularExpression(QStringLiteral("Encryption key = [0-9a-f]{32}\n")))) << detalhes.toStdString();
    QFile bruto(cifrado);
    ASSERT_TRUE(bruto.open(QIODevice::ReadOnly));
    // The writer emits the encryption dictionary with CRLF line ends, in this key order.
    EXPECT_TRUE(bruto.readAll().contains("/Encrypt <<\r\n/Filter /Standard\r\n/V 2\r\n/R 3\r\n/Length 128\r\n/P -44\r\n/O ("));
    EXPECT_EQ(rodar("qpdf", {"--check", "--password=abc", cifrado}).status, 0);

    // The decrypted file draws the same pages as the clear export: same content streams.
    const QString decifrado = e.pasta.filePath("decifrado.pdf");
    ASSERT_EQ(rodar("qpdf", {"--decrypt", "--password=abc", cifrado, decifrado}).status, 0);
    QFile arquivoClaro(claro);
    ASSERT_TRUE(arquivoClaro.open(QIODevice::ReadOnly));
    const QByteArray conteudoClaro = apoio::conteudoDaPagina(arquivoClaro.readAll(), 0);
    // For these two objects, the raw stream of the uncompressed clear file must equal the
    // decrypted stream of the encrypted file.
    for (const char *objeto : {"2", "6"}) {
        const QByteArray a = apoio::rodar("qpdf", {"--show-object=" + QString::fromLatin1(objeto), "--raw-stream-data", claro}).texto.toLatin1();
        const QByteArray b = apoio::rodar("qpdf", {"--show-object=" + QString::fromLatin1(objeto), "--filtered-stream-data", "--password=abc", cifrado}).texto.toLatin1();
        EXPECT_EQ(a, b) << objeto;
    }
    EXPECT_FALSE(conteudoClaro.isEmpty());
    EXPECT_EQ(rodar("pdftotext", {decifrado, "-"}).texto, rodar("pdftotext", {claro, "-"}).texto);

    const QString texto = rodar("pdftotext", {"-upw", "abc", cifrado, "-"}).texto;
    EXPECT_TRUE(texto.contains("RELATÓRIO DE INCONSISTÊNCIAS TRIBUTÁRIAS"));
    EXPECT_TRUE(texto.contains("PÃO FRANCÊS (KG) \\ 100%"));
    EXPECT_TRUE(rodar("pdfinfo", {"-upw", "abc", cifrado}).texto.contains("Title:           Relatório"));
    // Without a password, or with a wrong one, extraction must fail.
    EXPECT_NE(rodar("pdftotext", {cifrado, "-"}).status, 0);
    EXPECT_NE(rodar("pdftotext", {"-upw", "errada", cifrado, "-"}).status, 0);
    // Two font rows show the same yes/no/yes flags, consistent with embedding being forced on for
    // encrypted output.
    EXPECT_EQ(rodar("pdffonts", {"-upw", "abc", cifrado}).texto.count(" yes no  yes "), 2);
}

TEST(PdfSeguranca, SoSenhaDoProprietarioAbreComRestricoes)
{
    Exportado e;
    // Only an owner password and no permission flags: the file must open freely but carry every
    // restriction.
    const QString arquivo = e.exportar("dono.pdf", [](TfrxPDFExport &f) {
        f.OwnerPassword = QStringLiteral("dono");
        f.ProtectionFlags = 0;
    });
    const QString info = rodar("qpdf", {"--show-encryption", arquivo}).texto;
    EXPECT_TRUE(info.contains("P = -64")) << info.toStdString();
    EXPECT_TRUE(info.contains("print high resolution: not allowed"));
    EXPECT_TRUE(info.contains("extract for any purpose: not allowed"));
    // Opens without a password.
    EXPECT_TRUE(rodar("pdftotext", {arquivo, "-"}).texto.contains("RELATÓRIO"));
    EXPECT_EQ(rodar("qpdf", {"--check", arquivo}).status, 0);
    // Giving the owner password is recognised as such by qpdf.
    EXPECT_TRUE(rodar("qpdf", {"--show-encryption", "--password=dono", arquivo}).texto.contains("Supplied password is owner password"));
}

// AES 256 bits encrypts every stream and every string the writer makes (information, dates, the
// fonts' system information), and the decrypted file is the clear one.
TEST(PdfSeguranca, Aes256CifraCadaFluxoETexto)
{
    Exportado e;
    const QString claro = e.exportar("claro.pdf", {});
    TfrxPDFExport filtro;
    const QString cifrado = e.exportar("aes.pdf", [](TfrxPDFExport &f) {
        f.UserPassword = QStringLiteral("senha");
        f.Encryption = TfrxPDFEncryption::AES_256;
        f.ProtectionFlags = ePrint;
    }, &filtro);
    EXPECT_EQ(filtro.OwnerPassword, QStringLiteral("senha"));
    EXPECT_TRUE(filtro.EmbeddedFonts);

    QFile f(cifrado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    // AES 256 output declares version 1.7 and the extension level below, unlike the RC4 export.
    EXPECT_TRUE(pdf.startsWith("%PDF-1.7\r\n"));
    EXPECT_TRUE(pdf.contains("/Extensions << /ADBE << /BaseVersion /1.7 /ExtensionLevel 8 >> >>"));
    EXPECT_TRUE(pdf.contains("/Encrypt <<\r\n/Filter /Standard\r\n/V 5\r\n/R 6\r\n/Length 256\r\n"));
    EXPECT_TRUE(pdf.contains("/P -60\r\n"));
    // Uncompressed, yet no text of the page, the information or the fonts shows.
    for (const char *claroNoArquivo : {"RELAT", "(Adobe)", "(Identity)", "D:20", "FEFF0052", "beginbfchar"})
        EXPECT_FALSE(pdf.contains(claroNoArquivo)) << claroNoArquivo;

    EXPECT_EQ(rodar("qpdf", {"--check", "--password=senha", cifrado}).status, 0);
    const QString info = rodar("pdfinfo", {"-upw", "senha", cifrado}).texto;
    EXPECT_TRUE(info.contains("Title:           Relatório")) << info.toStdString();
    EXPECT_TRUE(info.contains("Author:          Quelvora Relatórios"));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("CreationDate: +\\S+ \\S+ +\\d+ \\d\\d:\\d\\d:\\d\\d \\d{4}"))))
        << info.toStdString();
    const QString decifrado = e.pasta.filePath("decifrado.pdf");
    ASSERT_EQ(rodar("qpdf", {"--decrypt", "--password=senha", cifrado, decifrado}).status, 0);
    EXPECT_EQ(rodar("pdftotext", {decifrado, "-"}).texto, rodar("pdftotext", {claro, "-"}).texto);
    // Each font's system information decrypts to its names.
    const QString qdf = e.pasta.filePath("qdf.pdf");
    // The --qdf form writes the decrypted objects in a normalised layout, so each font's system
    // information can be found as plain text.
    ASSERT_EQ(rodar("qpdf", {"--qdf", "--decrypt", "--password=senha", cifrado, qdf}).status, 0);
    QFile q(qdf);
    ASSERT_TRUE(q.open(QIODevice::ReadOnly));
    EXPECT_EQ(q.readAll().count("/Ordering (Identity)\n  /Registry (Adobe)"), 2);
}

TEST(PdfSeguranca, SemSenhasNadaCifrado)
{
    Exportado e;
    TfrxPDFExport filtro;
    const QString arquivo = e.exportar("claro.pdf", [](TfrxPDFExport &f) { f.ProtectionFlags = 0; }, &filtro);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_FALSE(pdf.contains("/Encrypt"));
    // The title is written as UTF-16BE hex with a byte-order mark.
    EXPECT_TRUE(pdf.contains("/Title <FEFF00520065006C0061007400F300720069006F>"));
    // Embedding and the owner password are changed only when something is encrypted.
    EXPECT_FALSE(filtro.EmbeddedFonts);
    EXPECT_TRUE(filtro.OwnerPassword.isEmpty());
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // A global environment built on QGuiApplication is registered before any test runs; gtest
    // takes ownership of the object.
    testing::AddGlobalTestEnvironment(new AmbienteComAplicacao<QGuiApplication>(argv[0]));
    return RUN_ALL_TESTS();
}
