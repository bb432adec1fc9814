// quelvora --planilha ARQUIVO [--filial CODIGO] [--ativos] [--conferir-ncm] [--tabela-ncm ARQUIVO.json]: the workbook of "Gerar em Excel",
// without a window or a dialog. Without --filial the first branch is used, as the window
// selects it when it opens. When standard error is a terminal it shows a progress bar there.
#include "app/lote.h"
#include "app/lote_opcoes.h"
#include "app/progresso.h"
#include "app/sinais.h"
#include "checks/saida.h"
#include "connection/UConexao.h"
#include "export/fonte_listagem.h"
#include "export/planilha_inconsistencias.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// A bar on standard error, redrawn only when the percentage changes.
class BarraTerminal {
public:
    explicit BarraTerminal(qint64 total) : total_(std::max<qint64>(total, 1)) {}
    ~BarraTerminal() {
        if (desenhada_)
            std::fputs("\n", stderr);
    }
    void avancar() {
        ++linhas_;
        const int percentual = int(std::min<qint64>(100, linhas_ * 100 / total_));
        if (percentual == percentual_)
            return;
        percentual_ = percentual;
        constexpr int Largura = 40;
        const int cheias = percentual * Largura / 100;
        std::string barra(size_t(cheias), '#');
        barra.append(size_t(Largura - cheias), '-');
        std::fprintf(stderr, "\rGravando a planilha [%s] %3d%%", barra.c_str(), percentual);
        std::fflush(stderr);
        desenhada_ = true;
    }

private:
    qint64 total_;
    qint64 linhas_ = 0;
    int percentual_ = -1;
    bool desenhada_ = false;
};

}  // namespace

int lotePlanilha(const QStringList &argumentos) {
    try {
        verificacoes::PedidoVerificacao pedido;
        OpcoesLote opcoes(QStringLiteral("--planilha"), OpcoesLote::Destino{QStringLiteral("ARQUIVO"),
                                                                            QStringLiteral("o arquivo da planilha")});
        opcoes.verificacao(pedido);
        opcoes.ler(argumentos);
        const bool terminal = ::isatty(STDERR_FILENO) == 1;
        if (terminal) {
            std::fputs("Verificando as tributações...\n", stderr);
            std::fflush(stderr);
        }
        std::optional<FonteListagem> lida;
        QString filial;
        const QString tabelaNcm = pedido.tabelaNcm ? pedido.tabelaNcm->rotulo() : QString();
        {
            // The snapshot ends once the rows are read and counted.
            verificacoes::LeituraSaida leitura(*TConexao::Instancia().GetConexao(), pedido);
            lida.emplace(leitura.listagem());
            filial = leitura.filial().codigo + QStringLiteral(" - ") + leitura.filial().nome;
        }
        progresso::encerrar();
        FonteListagem &fonte = *lida;
        std::optional<BarraTerminal> barra;
        AcompanhamentoPlanilha acompanhamento;
        if (terminal)
            barra.emplace(fonte.totalOcorrencias());
        acompanhamento.linhaEscrita = [&barra] {
            sinais::verificar();  // a signal stops the writing; the temporary file goes with it
            if (barra)
                barra->avancar();
        };
        GravarPlanilhaInconsistencias(fonte, opcoes.destino(), acompanhamento, filial, tabelaNcm);
        barra.reset();
        escreverSaida(QStringLiteral("Planilha gravada em %1\n")
                          .arg(QDir::toNativeSeparators(QFileInfo(opcoes.destino()).absoluteFilePath())));
        return 0;
    } catch (const Erro &e) {
        return falhar(e);
    }
}
