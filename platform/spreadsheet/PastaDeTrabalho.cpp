/*
 * Wraps libxlsxwriter to build a one-sheet workbook in its constant-memory mode, and turns every
 * library failure into an Erro with a readable reason. Estado owns the library workbook and sheet,
 * the byte strings handed to the library, the cache of registered formats and a reusable UTF-8
 * buffer. The constructor creates the workbook and its sheet. Layout, print and cell calls then go
 * straight to the sheet, with 1-based positions shifted to the library's 0-based ones. fechar()
 * first checks that the temporary rows were really written and that the disk has room, then lets
 * the library assemble the file; the workbook is gone afterwards whatever the result.
 */
#include "platform/spreadsheet/PastaDeTrabalho.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <xlsxwriter.h>

#include "platform/erro/motivo_sistema.h"
#include "platform/erro/sem_mensagens_de_biblioteca.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <map>
#include <string>
#include <tuple>

namespace planilha {

// Holds the library's format pointer so that callers get an opaque handle; the lxw_format itself
// comes from workbook_add_format in formato().
class PastaDeTrabalho::Formato {
public:
    lxw_format *lxw = nullptr;
};

struct PastaDeTrabalho::Estado {
    QString arquivo;
    QString nomeExibido;
    // The path in the local 8-bit encoding, given to the library at creation and read again by
    // motivoDaGravacao to find the output folder.
    QByteArray arquivoLocal;
    // Kept here because opcoes.tmpdir points into it; it is also the folder whose free space
    // verificarDadosTemporarios checks.
    QByteArray pastaTemporaria;
    lxw_workbook *pasta = nullptr;
    lxw_worksheet *folha = nullptr;
    // One Formato per distinct (negrito, horizontal, vertical, bordaPreta) combination, so a
    // repeated style reuses a single registered format; the unique_ptr keeps each handle's address
    // stable while the map grows.
    std::map<std::tuple<bool, int, int, bool>, std::unique_ptr<Formato>> formatos;
    QStringEncoder utf8{QStringEncoder::Utf8};
    std::string buffer;  // reused for every cell: millions of cells, no allocation each

    void verificarDadosTemporarios() const;

    // Converts into the shared buffer and returns a pointer into it, so the result is only good
    // until the next emUtf8 call; requiredSpace gives an upper bound on the UTF-8 bytes, and the
    // extra byte holds the terminating NUL that the C library reads.
    const char *emUtf8(const QString &texto) {
        buffer.resize(utf8.requiredSpace(texto.size()) + 1);
        char *fim = utf8.appendToBuffer(buffer.data(), texto);
        *fim = '\0';
        return buffer.data();
    }
};

namespace {

QString motivo(lxw_error erro) { return QString::fromUtf8(lxw_strerror(erro)); }

// Why assembling the file failed: the system's reason when a write was refused (a full disk
// says so), else what the library's code means.
QString motivoDaGravacao(lxw_error erro, int numero, const QByteArray &arquivo) {
    // These errno values name the cause directly (full disk, quota, file too large, permission,
    // read-only, I/O, missing folder), so they are reported as the system words them.
    switch (numero) {
    case ENOSPC: case EDQUOT: case EFBIG: case EACCES: case EPERM: case EROFS: case EIO: case ENOENT:
        return motivoDoSistema(numero);
    default:
        break;
    }
    // The library may have closed files since the failed write; a folder with no room left
    // still tells.
    const qsizetype barra = arquivo.lastIndexOf('/');
    // Example: for "/home/u/out.xlsx" barra is 7 and the folder checked is "/home/u"; a path with
    // no slash, or only a leading one, skips this check.
    struct statvfs espaco {};
    if (barra > 0 && ::statvfs(arquivo.left(barra).constData(), &espaco) == 0 && espaco.f_bavail == 0)
        return motivoDoSistema(ENOSPC);
    // Otherwise the library's own code picks the message; an unknown code carries the library's
    // text in parentheses.
    switch (erro) {
    case LXW_ERROR_CREATING_XLSX_FILE: return QStringLiteral("não foi possível criar o arquivo");
    case LXW_ERROR_CREATING_TMPFILE: return QStringLiteral("não foi possível criar os arquivos temporários");
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("memória insuficiente");
    default: return QStringLiteral("falha ao montar o arquivo (%1)").arg(motivo(erro));
    }
}
// Positions are 1-based as the user sees them, so the valid ranges are 1..MaximoLinhas and
// 1..MaximoColunas; the message carries the user's numbers before any 0-based index reaches the
// library.
void validarCelula(int linha, int coluna) {
    if (linha < 1 || linha > MaximoLinhas || coluna < 1 || coluna > MaximoColunas)
        throw Erro(QStringLiteral("A célula da linha %1, coluna %2 está fora dos limites da planilha.")
                       .arg(linha)
                       .arg(coluna));
}

}  // namespace

// Creates the workbook in constant-memory mode, so each row is flushed to a temporary file once
// the next one starts; on failure it frees whatever was created and throws.
PastaDeTrabalho::PastaDeTrabalho(const QString &arquivo, bool arquivoGrande, const QString &nomeFolha)
    : estado_(std::make_unique<Estado>()) {
    estado_->arquivo = arquivo;
    estado_->nomeExibido = arquivo;
    estado_->arquivoLocal = arquivo.toLocal8Bit();
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = LXW_TRUE;
    // Named, so that the free space checked in fechar() is that of the folder really used.
    estado_->pastaTemporaria = QFile::encodeName(QDir::tempPath());
    opcoes.tmpdir = estado_->pastaTemporaria.data();
    opcoes.use_zip64 = arquivoGrande ? LXW_TRUE : LXW_FALSE;
    // Kept in a named QByteArray so that the pointer stays valid for the call; an empty name
    // passes null, and the library then picks its default.
    const QByteArray nome = nomeFolha.toUtf8();
    {
        SemMensagensDeBiblioteca silencio;
        estado_->pasta = workbook_new_opt(estado_->arquivoLocal.constData(), &opcoes);
        if (estado_->pasta)
            estado_->folha = workbook_add_worksheet(estado_->pasta, nome.isEmpty() ? nullptr : nome.constData());
    }
    // The destructor never runs when the constructor throws, so a workbook created without its
    // sheet must be freed here.
    if (!estado_->pasta || !estado_->folha) {
        if (estado_->pasta)
            lxw_workbook_free(estado_->pasta);
        estado_->pasta = nullptr;
        throw Erro(QStringLiteral("Não foi possível criar a planilha (memória ou arquivos temporários insuficientes)."));
    }
}

// Frees an unclosed workbook without writing the file; after fechar() pasta is null, so nothing is
// freed twice.
PastaDeTrabalho::~PastaDeTrabalho() {
    if (estado_->pasta)
        lxw_workbook_free(estado_->pasta);
}

void PastaDeTrabalho::nomeParaMensagens(const QString &nome) { estado_->nomeExibido = nome; }

// Returns the cached handle for an identical style, and otherwise registers a new library format
// with only the attributes the style asks for; two calls with negrito=true and everything else at
// its default return the same pointer.
const PastaDeTrabalho::Formato *PastaDeTrabalho::formato(const Estilo &estilo) {
    auto chave = std::make_tuple(estilo.negrito, int(estilo.horizontal), int(estilo.vertical),
                                 estilo.bordaPreta);
    // operator[] inserts an empty slot on a miss; if creation below throws, the empty slot stays,
    // and the next call for the same style tries again.
    auto &existente = estado_->formatos[chave];
    if (existente)
        return existente.get();
    lxw_format *f = workbook_add_format(estado_->pasta);
    if (!f)
        throw Erro(QStringLiteral("Não foi possível criar a planilha (memória insuficiente)."));
    if (estilo.negrito)
        format_set_bold(f);
    if (estilo.horizontal == Horizontal::Centro)
        format_set_align(f, LXW_ALIGN_CENTER);
    if (estilo.vertical == Vertical::Centro)
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    if (estilo.bordaPreta) {
        format_set_border(f, LXW_BORDER_THIN);
        // Plain 0 means "automatic" to the library; black has its own value.
        format_set_border_color(f, LXW_COLOR_BLACK);
    }
    existente = std::make_unique<Formato>();
    existente->lxw = f;
    return existente.get();
}

void PastaDeTrabalho::larguraColuna(int coluna, double largura) {
    // Only the column is checked, with row 1 as a placeholder; the same 0-based column is passed
    // as both first and last of the range, with no format.
    validarCelula(1, coluna);
    lxw_error erro = worksheet_set_column(estado_->folha, lxw_col_t(coluna - 1),
                                          lxw_col_t(coluna - 1), largura, nullptr);
    if (erro != LXW_NO_ERROR)
        throw Erro(QStringLiteral("Não foi possível definir a largura da coluna %1.\nMotivo: %2")
                       .arg(coluna)
                       .arg(motivo(erro)));
}

void PastaDeTrabalho::congelarAcimaDaLinha(int linha) {
    validarCelula(linha, 1);
    // Linha 2 freezes at 0-based row 1, so the sheet's row 1 stays in view.
    worksheet_freeze_panes(estado_->folha, lxw_row_t(linha - 1), 0);
}

// Applies only the options set in impressao; flags left false or zero leave the library defaults
// alone.
void PastaDeTrabalho::configurarImpressao(const Impressao &impressao) {
    lxw_worksheet *folha = estado_->folha;
    if (impressao.paisagem)
        worksheet_set_landscape(folha);
    if (impressao.umaPaginaDeLargura)
        worksheet_fit_to_pages(folha, 1, 0);
    if (impressao.linhasRepetidas > 0)
        worksheet_repeat_rows(folha, 0, lxw_row_t(impressao.linhasRepetidas - 1));
    // '&' starts a code in a page header ("&D" is the date); a literal one is doubled.
    auto parte = [](const char *codigo, QString texto) {
        // Example: ("&L", "A&B") gives "&LA&&B"; an empty text yields nothing, so its position
        // code is not emitted either.
        return texto.isEmpty() ? QString() : QString::fromLatin1(codigo) + texto.replace(u'&', QStringLiteral("&&"));
    };
    const QString cabecalho = parte("&L", impressao.cabecalhoEsquerda) + parte("&C", impressao.cabecalhoCentro) +
                              parte("&R", impressao.cabecalhoDireita);
    if (!cabecalho.isEmpty()) {
        // The library refuses a header longer than the format allows; say so rather than print none.
        const QByteArray utf8 = cabecalho.toUtf8();
        lxw_error erro = worksheet_set_header(folha, utf8.constData());
        if (erro != LXW_NO_ERROR)
            throw Erro(QStringLiteral("Não foi possível definir o cabeçalho de impressão da planilha.\nMotivo: %1")
                           .arg(motivo(erro)));
    }
}

void PastaDeTrabalho::escreverNumero(int linha, int coluna, double valor, const Formato *formato) {
    validarCelula(linha, coluna);
    // A null format leaves the cell without one.
    lxw_error erro = worksheet_write_number(estado_->folha, lxw_row_t(linha - 1), lxw_col_t(coluna - 1), valor,
                                            formato ? formato->lxw : nullptr);
    if (erro != LXW_NO_ERROR)
        throw Erro(QStringLiteral("Não foi possível escrever a célula da linha %1, coluna %2 da planilha.\nMotivo: %3")
                       .arg(linha)
                       .arg(coluna)
                       .arg(motivo(erro)));
}

void PastaDeTrabalho::escrever(int linha, int coluna, const QString &texto, const Formato *formato) {
    validarCelula(linha, coluna);
    lxw_format *f = formato ? formato->lxw : nullptr;
    lxw_error erro;
    // An empty text without a format writes nothing and counts as success, so the cell stays
    // absent from the sheet.
    if (texto.isEmpty())
        erro = f ? worksheet_write_blank(estado_->folha, lxw_row_t(linha - 1), lxw_col_t(coluna - 1), f)
                 : LXW_NO_ERROR;
    else
        erro = worksheet_write_string(estado_->folha, lxw_row_t(linha - 1), lxw_col_t(coluna - 1),
                                      estado_->emUtf8(texto), f);
    if (erro != LXW_NO_ERROR)
        throw Erro(QStringLiteral("Não foi possível escrever a célula da linha %1, coluna %2 da planilha.\nMotivo: %3")
                       .arg(linha)
                       .arg(coluna)
                       .arg(motivo(erro)));
}

void PastaDeTrabalho::mesclar(int primeiraLinha, int primeiraColuna, int ultimaLinha, int ultimaColuna,
                              const QString &texto, const Formato *formato) {
    validarCelula(primeiraLinha, primeiraColuna);
    validarCelula(ultimaLinha, ultimaColuna);
    // A one-cell range returns here, before any write.
    if (primeiraLinha == ultimaLinha && primeiraColuna == ultimaColuna)
        return;
    lxw_error erro = worksheet_merge_range(
        estado_->folha, lxw_row_t(primeiraLinha - 1), lxw_col_t(primeiraColuna - 1),
        lxw_row_t(ultimaLinha - 1), lxw_col_t(ultimaColuna - 1), estado_->emUtf8(texto),
        formato ? formato->lxw : nullptr);
    if (erro != LXW_NO_ERROR)
        throw Erro(QStringLiteral("Não foi possível mesclar as células das linhas %1 a %2 da planilha.\nMotivo: %3")
                       .arg(primeiraLinha)
                       .arg(ultimaLinha)
                       .arg(motivo(erro)));
}

// The library does not notice when its temporary files cannot be written (a full disk): it
// would then assemble a workbook with rows missing and report success. The rows written so
// far must all be in the temporary file, and the folder must have room for the sheet's XML,
// which is that file again, before the workbook is assembled.
void PastaDeTrabalho::Estado::verificarDadosTemporarios() const {
    // In constant-memory mode the library keeps the rows in optimize_tmpfile; without that file
    // there is nothing to check.
    FILE *dados = folha->optimize_tmpfile;
    if (!dados)
        return;
    const QString pasta = QDir::toNativeSeparators(QFile::decodeName(pastaTemporaria));
    // Flushing pushes the buffered rows to disk, so a write failure shows up now, through the
    // return value or the stream's error flag.
    if (std::fflush(dados) != 0 || std::ferror(dados))
        throw Erro(QStringLiteral("Não foi possível gravar os dados temporários da planilha na pasta \"%1\" "
                                  "(disco cheio?). A planilha não foi gravada.").arg(pasta));
    const long tamanho = std::ftell(dados);
    struct statvfs espaco {};
    // Example: a 100 MB temporary file needs 100 × 1.05 + 1 = 106 MB free, and the message asks
    // for 107, since one is added to the rounded-down count; a failed ftell or statvfs skips the
    // check.
    if (tamanho > 0 && ::statvfs(pastaTemporaria.constData(), &espaco) == 0) {
        // f_bavail counts the blocks free to unprivileged users, and f_frsize is their size in
        // bytes.
        const double livre = double(espaco.f_bavail) * double(espaco.f_frsize);
        const double necessario = double(tamanho) * 1.05 + 1024.0 * 1024.0;
        if (livre < necessario)
            throw Erro(QStringLiteral("Não há espaço suficiente na pasta \"%1\" para montar a planilha "
                                      "(são necessários cerca de %2 MB). A planilha não foi gravada.")
                           .arg(pasta)
                           .arg(qint64(necessario / (1024.0 * 1024.0)) + 1));
    }
}

void PastaDeTrabalho::fechar() {
    lxw_workbook *pasta = estado_->pasta;
    if (!pasta)
        throw Erro(QStringLiteral("A planilha já foi fechada."));
    // The check runs while Estado still owns the workbook, so a throw here leaves it for the
    // destructor to free, with no file written.
    estado_->verificarDadosTemporarios();
    // The library frees the workbook whatever the outcome.
    estado_->pasta = nullptr;
    lxw_error erro;
    int numero;
    {
        SemMensagensDeBiblioteca silencio;
        // errno is zeroed first and read right after, so the reason given is the one
        // workbook_close left and not an older one.
        errno = 0;
        erro = workbook_close(pasta);
        numero = errno;
    }
    if (erro != LXW_NO_ERROR)
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo \"%1\". O arquivo anterior, se havia, foi mantido.\nMotivo: %2")
                       .arg(QDir::toNativeSeparators(estado_->nomeExibido),
                            motivoDaGravacao(erro, numero, estado_->arquivoLocal)));
}

}  // namespace planilha
