// quelvora --pdf ARQUIVO.pdf [--filial CODIGO] [--ativos] [--paginas TEXTO]
// quelvora --pdf ARQUIVO.pdf --preparado RELATORIO.fp3 [--paginas TEXTO]
// Both take --senha-usuario TEXTO, --senha-proprietario TEXTO and --permissoes LISTA.
//
// The inconsistency report as a PDF without the window: prepared as "Gerar em PDF" prepares it
// (or read from a prepared-report file saved earlier, without any database), then exported by
// the PDF writer with the settings of ExportarPDF and no dialog. Reading the words is a thin
// layer over the export itself.
#include "app/filiais.h"
#include "app/lote.h"
#include "checks/catalogo.h"
#include "checks/esquema.h"
#include "connection/UConexao.h"
#include "engine/export_filter.h"
#include "engine/report_prepare.h"
#include "platform/firebird/CursorConsulta.h"
#include "report/listagem.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <unistd.h>

namespace {

struct OpcoesPdf {
    QString destino;
    QString filial;
    bool filialDada = false;
    bool ativos = false;
    QString paginas;
    QString preparado;
    QString senhaUsuario, senhaProprietario;
    // The permissions of a protected document; all four unless --permissoes says otherwise.
    TfrxPDFPermissions permissoes = ePrint | eModify | eCopy | eAnnot;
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

const QString kUso = QStringLiteral(
    "Uso: quelvora --pdf ARQUIVO.pdf [--filial CODIGO] [--ativos] [--paginas TEXTO]\n"
    "     quelvora --pdf ARQUIVO.pdf --preparado RELATORIO.fp3 [--paginas TEXTO]\n"
    "     com [--senha-usuario TEXTO] [--senha-proprietario TEXTO] [--permissoes imprimir,modificar,copiar,anotar]");

// An empty text when fine, else the complaint.
QString lerOpcoes(const QStringList &argumentos, OpcoesPdf &o)
{
    const auto valor = [&](int &i, const QString &nome, QString &destino) -> QString {
        if (i + 1 >= argumentos.size())
            return QStringLiteral("Falta o valor depois de %1.").arg(nome);
        destino = argumentos[++i];
        return {};
    };
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos[i];
        QString erro;
        if (a == QLatin1String("--ativos")) {
            o.ativos = true;
        } else if (a == QLatin1String("--filial")) {
            erro = valor(i, a, o.filial);
            o.filialDada = true;
        } else if (a == QLatin1String("--paginas")) {
            erro = valor(i, a, o.paginas);
        } else if (a == QLatin1String("--preparado")) {
            erro = valor(i, a, o.preparado);
        } else if (a == QLatin1String("--senha-usuario")) {
            erro = valor(i, a, o.senhaUsuario);
        } else if (a == QLatin1String("--senha-proprietario")) {
            erro = valor(i, a, o.senhaProprietario);
        } else if (a == QLatin1String("--permissoes")) {
            QString lista;
            erro = valor(i, a, lista);
            if (erro.isEmpty())
                erro = lerPermissoes(lista, o.permissoes);
        } else if (a.startsWith(QLatin1String("--")) || !o.destino.isEmpty()) {
            return QStringLiteral("Argumento desconhecido para --pdf: \"%1\".").arg(a);
        } else {
            o.destino = a;
        }
        if (!erro.isEmpty())
            return erro;
    }
    if (o.destino.isEmpty())
        return kUso;
    if (!o.preparado.isEmpty() && (o.filialDada || o.ativos))
        return QStringLiteral("--filial e --ativos não valem com --preparado: o relatório já está preparado.");
    return {};
}

int paginasNaSelecao(const QString &texto, int total)
{
    int n = 0;
    for (int p : ParsePageNumbers(texto, total))
        n += p >= 1 && p <= total;
    return n;
}

// The page selection of the options dialog: numbers and ranges separated by commas ("1,3,5-12",
// "3-"), blanks ignored. Anything else is refused before a file is touched.
QString conferirPaginas(const QString &texto, int total)
{
    QString compacto = texto;
    compacto.remove(u' ');
    static const QRegularExpression item(QStringLiteral("^[0-9]+(-[0-9]*)?$"));
    for (const QString &parte : compacto.split(u','))
        if (!item.match(parte).hasMatch())
            return QStringLiteral("Seleção de páginas inválida: \"%1\". Use números e intervalos separados "
                                  "por vírgulas, por exemplo 1,3,5-12 ou 3-.")
                .arg(texto);
    if (paginasNaSelecao(compacto, total) == 0)
        return QStringLiteral("Nenhuma página da seleção \"%1\" existe: o relatório tem %2 página(s).")
            .arg(texto)
            .arg(total);
    return {};
}

// What the window's queries and report are for one run (the same steps as "Gerar em PDF").
class RelatorioDoBanco {
public:
    explicit RelatorioDoBanco(const OpcoesPdf &o)
        : qryFilialSelecionada(SQL_FILIAL_SELECIONADA),
          qryListagem(verificacoes::sqlConsulta(verificacoes::nomeListagem(variante(o)))),
          qryContaOcorrencias(verificacoes::sqlConsulta(verificacoes::nomeContaOcorrencias(variante(o)))),
          cursorListagem(qryListagem), cursorContaOcorrencias(qryContaOcorrencias)
    {
        firebird::Conexao *conexao = TConexao::Instancia().GetConexao();
        for (firebird::Consulta *q : {&qryFilialSelecionada, &qryListagem, &qryContaOcorrencias})
            q->setConexao(conexao);
        const QString codigo = o.filialDada ? o.filial : primeiraFilial(conexao);
        verificacoes::abrirComFilial(qryFilialSelecionada, codigo);
        if (o.filialDada && qryFilialSelecionada.fim())
            throw Erro(QStringLiteral("A filial \"%1\" não existe no banco de dados.").arg(codigo));
        relatorio.frxDBListagem.SetDataSet(&cursorListagem);
        verificacoes::abrirComFilial(qryListagem, codigo);
        relatorio.frxDBContaOcorrencias.SetDataSet(&cursorContaOcorrencias);
        verificacoes::abrirComFilial(qryContaOcorrencias, codigo);
        const QString nome = qryFilialSelecionada.fim() ? QString()
                                                        : qryFilialSelecionada.texto(QStringLiteral("nomeempresa"));
        relatorio.frxListagem.Variables.Set(QStringLiteral("FILIAL"), NomeFilialComoExpressao(nome));
        relatorio.frxListagem.EngineOptions.NewSilentMode = simReThrow;
        frxPrepareReport(&relatorio.frxListagem, true);
    }

    TRelatorioListagem relatorio;

private:
    static verificacoes::Variante variante(const OpcoesPdf &o)
    {
        return o.ativos ? verificacoes::Variante::ProdutosAtivos : verificacoes::Variante::TodosProdutos;
    }
    static QString primeiraFilial(firebird::Conexao *conexao)
    {
        firebird::Consulta qryFilial(SQL_FILIAL);
        qryFilial.setConexao(conexao);
        firebird::Linhas filiais;
        try {
            filiais = firebird::lerTudo(qryFilial);
        } catch (const Erro &e) {
            throw Erro(ERRO_LER_FILIAIS + e.mensagem());
        }
        if (filiais.valores.empty())
            return {};
        return filiais.valores.front().value(filiais.indiceCampo(QStringLiteral("codempresa")));
    }

    firebird::Consulta qryFilialSelecionada;
    firebird::Consulta qryListagem;
    firebird::Consulta qryContaOcorrencias;
    firebird::CursorConsulta cursorListagem;
    firebird::CursorConsulta cursorContaOcorrencias;
};

// Exports the pages with ExportarPDF's settings; the count of pages written.
int exportar(TfrxPreviewPages &paginas, const TConfiguracaoExportarPDF &configuracao, const OpcoesPdf &o)
{
    const int total = paginas.Count();
    if (total == 0)
        throw Erro(QStringLiteral("O relatório não tem páginas."));
    if (!o.paginas.isEmpty())
        if (const QString erro = conferirPaginas(o.paginas, total); !erro.isEmpty())
            throw Erro(erro);

    TfrxPDFExport ExportarPDF;
    ConfigurarExportarPDF(ExportarPDF, configuracao);
    ExportarPDF.ShowDialog = false;
    ExportarPDF.FileName = QFileInfo(o.destino).absoluteFilePath();
    ExportarPDF.PageNumbers = o.paginas;
    ExportarPDF.UserPassword = o.senhaUsuario;
    ExportarPDF.OwnerPassword = o.senhaProprietario;
    ExportarPDF.ProtectionFlags = o.permissoes;

    TfrxReport *report = paginas.Report();
    report->EngineOptions.NewSilentMode = simReThrow;
    report->ClearErrors();
    const bool terminal = isatty(fileno(stderr));
    if (terminal) {
        paginas.OnProgress = [](TfrxProgressType, int pagina) {
            std::fprintf(stderr, "\rExportando página %d", pagina);
            std::fflush(stderr);
        };
        paginas.OnProgressStop = [](TfrxProgressType) { std::fputs("\n", stderr); };
    }
    const bool ok = paginas.Export(&ExportarPDF);
    paginas.OnProgress = nullptr;
    paginas.OnProgressStop = nullptr;
    if (!ok)
        throw Erro(QStringLiteral("Não foi possível exportar o relatório para %1.").arg(o.destino));
    return o.paginas.isEmpty() ? total : paginasNaSelecao(o.paginas, total);
}

} // namespace

int lotePdf(const QStringList &argumentos)
{
    OpcoesPdf o;
    if (const QString erro = lerOpcoes(argumentos, o); !erro.isEmpty())
        return falhar(erro);
    try {
        int paginas = 0;
        if (!o.preparado.isEmpty()) {
            TRelatorioListagem relatorio;
            try {
                if (!relatorio.Paginas.LoadFromFile(o.preparado))
                    throw Erro(QStringLiteral("O arquivo %1 não existe.").arg(o.preparado));
            } catch (const Erro &e) {
                if (!QFileInfo::exists(o.preparado))
                    throw;
                throw Erro(QStringLiteral("O arquivo %1 não é um relatório preparado válido.\n%2")
                               .arg(o.preparado, e.mensagem()));
            }
            paginas = exportar(relatorio.Paginas, relatorio.ExportarPDF, o);
        } else {
            RelatorioDoBanco banco(o);
            paginas = exportar(banco.relatorio.Paginas, banco.relatorio.ExportarPDF, o);
        }
        escreverSaida(QStringLiteral("%1: %2 página(s)\n").arg(o.destino).arg(paginas));
        return 0;
    } catch (const Erro &e) {
        return falhar(e.mensagem());
    }
}
