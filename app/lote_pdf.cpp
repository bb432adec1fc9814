// quelvora --pdf ARQUIVO.pdf [--filial CODIGO] [--ativos] [--paginas TEXTO]
// quelvora --pdf ARQUIVO.pdf --preparado RELATORIO.fp3 [--paginas TEXTO]
// Both take --senha-usuario TEXTO, --senha-proprietario TEXTO, --permissoes LISTA and
// --criptografia rc4|aes256.
//
// The inconsistency report as a PDF without the window: prepared as "Gerar em PDF" prepares it
// (or read from a prepared-report file saved earlier, without any database), then exported by
// the PDF writer with the settings of ExportarPDF and no dialog. Reading the words is a thin
// layer over the export itself.
#include "app/dados_relatorio.h"
#include "app/lote.h"
#include "app/lote_opcoes.h"
#include "app/progresso.h"
#include "app/relatorio_preparado.h"
#include "app/selecao_paginas.h"
#include "checks/saida.h"
#include "connection/UConexao.h"
#include "engine/export_filter.h"
#include "engine/report_prepare.h"
#include "platform/arquivos/gravacao_segura.h"
#include "report/listagem.h"

#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

struct OpcoesPdf {
    QString destino;
    verificacoes::PedidoVerificacao pedido;
    QString paginas;
    QString preparado;
    QString senhaUsuario, senhaProprietario;
    // The permissions of a protected document; all four unless --permissoes says otherwise.
    TfrxPDFPermissions permissoes = ePrint | eModify | eCopy | eAnnot;
    TfrxPDFEncryption criptografia = TfrxPDFEncryption::RC4_128;
};

// "imprimir,copiar": the permission words; an empty text when fine, else the complaint.
QString lerPermissoes(const QString &lista, TfrxPDFPermissions &permissoes)
{
    static const struct { const char *palavra; TfrxPDFPermission bit; } palavras[] = {
        {"imprimir", ePrint}, {"modificar", eModify}, {"copiar", eCopy}, {"anotar", eAnnot}};
    permissoes = 0;
    for (const QString &parte : lista.split(u',', Qt::SkipEmptyParts)) {
        const QString palavra = parte.trimmed();
        bool conhecida = false;
        for (const auto &p : palavras)
            if (palavra == QLatin1String(p.palavra)) {
                permissoes |= p.bit;
                conhecida = true;
            }
        if (!conhecida)
            return QStringLiteral("Permissão desconhecida em --permissoes: \"%1\". Use imprimir, modificar, "
                                  "copiar e anotar, separadas por vírgulas.")
                .arg(palavra);
    }
    return {};
}

// "rc4" or "aes256"; an empty text when fine, else the complaint.
QString lerCriptografia(const QString &palavra, TfrxPDFEncryption &criptografia)
{
    if (palavra == QLatin1String("rc4"))
        criptografia = TfrxPDFEncryption::RC4_128;
    else if (palavra == QLatin1String("aes256"))
        criptografia = TfrxPDFEncryption::AES_256;
    else
        return QStringLiteral("Criptografia desconhecida em --criptografia: \"%1\". Use rc4 ou aes256.").arg(palavra);
    return {};
}

// What the passwords and the protection options say together; an empty text when they agree.
QString conferirProtecao(const OpcoesPdf &o, bool permissoesDadas, bool criptografiaDada)
{
    // Without a password the file is written in clear: options that ask for protection would
    // be silently lost.
    if (o.senhaUsuario.isEmpty() && o.senhaProprietario.isEmpty()) {
        if (permissoesDadas)
            return QStringLiteral("As permissões só valem com uma senha: sem --senha-usuario nem --senha-proprietario "
                                  "o PDF sai sem proteção e qualquer leitor faz tudo com ele. Informe uma senha ou "
                                  "tire --permissoes.");
        if (criptografiaDada)
            return QStringLiteral("A criptografia só vale com uma senha: sem --senha-usuario nem --senha-proprietario "
                                  "o PDF sai sem proteção. Informe uma senha ou tire --criptografia.");
        return {};
    }
    const QString problema = frxPasswordsProblem(o.senhaUsuario, o.senhaProprietario, o.criptografia);
    if (!problema.isEmpty() && o.criptografia == TfrxPDFEncryption::RC4_128)
        return problema + QStringLiteral(" Use --criptografia aes256.");
    return problema;
}

// The words of the command through the parser every batch command shares; throws Erro with the
// complaint and the usage line.
OpcoesPdf lerOpcoes(const QStringList &argumentos)
{
    OpcoesPdf o;
    OpcoesLote leitor(QStringLiteral("--pdf"), OpcoesLote::Destino{QStringLiteral("ARQUIVO.pdf"), QStringLiteral("o arquivo PDF")});
    leitor.verificacao(o.pedido);
    std::optional<QString> paginas, preparado, senhaUsuario, senhaProprietario, permissoes, criptografia;
    leitor.texto(QStringLiteral("--paginas"), QStringLiteral("TEXTO"), QStringLiteral("a seleção de páginas"), paginas);
    leitor.texto(QStringLiteral("--preparado"), QStringLiteral("RELATORIO.fp3"),
                 QStringLiteral("o arquivo do relatório preparado"), preparado);
    leitor.texto(QStringLiteral("--senha-usuario"), QStringLiteral("TEXTO"), QStringLiteral("a senha do usuário"), senhaUsuario);
    leitor.texto(QStringLiteral("--senha-proprietario"), QStringLiteral("TEXTO"),
                 QStringLiteral("a senha do proprietário"), senhaProprietario);
    leitor.texto(QStringLiteral("--permissoes"), QStringLiteral("LISTA"), QStringLiteral("a lista de permissões"), permissoes);
    leitor.texto(QStringLiteral("--criptografia"), QStringLiteral("rc4|aes256"), QStringLiteral("a criptografia"),
                 criptografia);
    leitor.ler(argumentos);
    o.destino = leitor.destino();
    o.paginas = paginas.value_or(QString());
    o.preparado = preparado.value_or(QString());
    o.senhaUsuario = senhaUsuario.value_or(QString());
    o.senhaProprietario = senhaProprietario.value_or(QString());
    if (permissoes)
        if (const QString erro = lerPermissoes(*permissoes, o.permissoes); !erro.isEmpty())
            throw ErroDeUso(erro + u'\n' + leitor.uso());
    if (criptografia)
        if (const QString erro = lerCriptografia(*criptografia, o.criptografia); !erro.isEmpty())
            throw ErroDeUso(erro + u'\n' + leitor.uso());
    if (const QString erro = conferirProtecao(o, permissoes.has_value(), criptografia.has_value()); !erro.isEmpty())
        throw ErroDeUso(erro + u'\n' + leitor.uso());
    if (!o.preparado.isEmpty() && (o.pedido.filial || o.pedido.ativos))
        throw ErroDeUso(QStringLiteral("--filial e --ativos não valem com --preparado: o relatório já está preparado.\n")
                   + leitor.uso());
    return o;
}

// Exports the pages with ExportarPDF's settings; the count of pages written.
int exportar(TfrxPreviewPages &paginas, const TConfiguracaoExportarPDF &configuracao, const OpcoesPdf &o)
{
    const int total = paginas.Count();
    if (total == 0)
        throw Erro(QStringLiteral("O relatório não tem páginas."));
    // Refused before a file is touched.
    const SelecaoPaginas selecao = lerSelecaoPaginas(o.paginas, total);

    // The file is written by the program's one safe writer: the name's bytes as given, a link
    // written through, a protected file refused, the old file kept until the new one is whole.
    GravacaoSegura gravacao(o.destino, QStringLiteral("o PDF"));
    TfrxPDFExport ExportarPDF;
    ConfigurarExportarPDF(ExportarPDF, configuracao);
    ExportarPDF.ShowDialog = false;
    ExportarPDF.FileName = QFileInfo(o.destino).absoluteFilePath();
    ExportarPDF.Stream = &gravacao.dispositivo();
    ExportarPDF.PageNumbers = selecao.texto();
    ExportarPDF.UserPassword = o.senhaUsuario;
    ExportarPDF.OwnerPassword = o.senhaProprietario;
    ExportarPDF.ProtectionFlags = o.permissoes;
    ExportarPDF.Encryption = o.criptografia;

    TfrxReport *report = paginas.Report();
    report->EngineOptions.NewSilentMode = simReThrow;
    report->ClearErrors();
    const int aExportar = selecao.quantas(total);
    paginas.OnProgress = [aExportar](TfrxProgressType, int pagina) {
        progresso::mostrar(QStringLiteral("Exportando as páginas"), pagina, aExportar);
    };
    paginas.OnProgressStop = [](TfrxProgressType) { progresso::encerrar(); };
    bool ok = false;
    try {
        ok = frxExportPages(&paginas, &ExportarPDF);
    } catch (const Erro &) {
        paginas.OnProgress = nullptr;
        paginas.OnProgressStop = nullptr;
        gravacao.verificarEscrita();
        throw;
    }
    paginas.OnProgress = nullptr;
    paginas.OnProgressStop = nullptr;
    gravacao.verificarEscrita();
    if (!ok)
        throw Erro(QStringLiteral("Não foi possível exportar o relatório para %1.").arg(o.destino));
    gravacao.concluir();
    return aExportar;
}

} // namespace

int lotePdf(const QStringList &argumentos)
{
    try {
        const OpcoesPdf o = lerOpcoes(argumentos);
        int paginas = 0;
        if (!o.preparado.isEmpty()) {
            TRelatorioListagem relatorio;
            carregarRelatorioPreparado(relatorio.Paginas, o.preparado);
            paginas = exportar(relatorio.Paginas, relatorio.ExportarPDF, o);
        } else {
            RelatorioDoBanco banco(o.pedido);
            paginas = exportar(banco.paginas(), banco.relatorio().ExportarPDF, o);
        }
        escreverSaida(QStringLiteral("%1: %2 página(s)\n").arg(o.destino).arg(paginas));
        return 0;
    } catch (const Erro &e) {
        return falhar(e);
    }
}
