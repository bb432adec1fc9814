// "Gerar em Excel": the findings of the checks for the chosen branch as a workbook, saved under
// a name the user picks and then opened with the desktop's application for it.
#include "app/IndicacaoOcupado.h"
#include "app/UQuelvora.h"
#include "app/area_de_trabalho.h"
#include "app/caixa_erro.h"
#include "checks/saida.h"
#include "connection/UConexao.h"
#include "export/fonte_listagem.h"
#include "export/nome_planilha.h"
#include "export/planilha_inconsistencias.h"
#include "platform/dialogos/dialogo_arquivos.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

QFileDialog *criarDialogoSalvar(QWidget *janela) {
    auto *dialogo = new QFileDialog(janela);
    dialogo->setAcceptMode(QFileDialog::AcceptSave);
    dialogo->setFileMode(QFileDialog::AnyFile);
    // One entry, shown as "Arquivos XLSX", for the pattern *.xlsx.
    dialogo->setNameFilter(QStringLiteral("Arquivos XLSX (*.xlsx)"));
    dialogo->setOption(QFileDialog::HideNameFilterDetails);
    // The export replaces an existing file without asking, and safely; a name typed without an
    // extension is used as typed.
    dialogo->setOption(QFileDialog::DontConfirmOverwrite);
    dialogo->setDefaultSuffix(QString());
    // The same dialog on every desktop, and one that a test can drive.
    dialogo->setOption(QFileDialog::DontUseNativeDialog);
    aportuguesarDialogoArquivos(*dialogo);
    dialogo->setWindowTitle(QStringLiteral("Salvar como"));
    return dialogo;
}

// The gauge's maximum is the announced total; more rows than that leave it full.
class Progresso {
public:
    Progresso(QProgressBar &barra, qint64 maximo) : barra_(barra) {
        maximo_ = int(std::clamp<qint64>(maximo, 0, std::numeric_limits<int>::max()));
        // A bar over an empty range shows a busy animation instead of 0 %.
        barra_.setRange(0, std::max(maximo_, 1));
        barra_.setValue(0);
        barra_.show();
    }
    // QProgressBar repaints only when what it shows changes.
    void avancar() {
        if (posicao_ < maximo_)
            barra_.setValue(++posicao_);
    }

private:
    QProgressBar &barra_;
    int maximo_ = 0;
    int posicao_ = 0;
};

// FGerando is true only while rows are written, and false again however the export ends.
class Gerando {
public:
    explicit Gerando(bool &flag) : flag_(flag) { flag_ = true; }
    ~Gerando() { flag_ = false; }

private:
    bool &flag_;
};

// Whenever the workbook could not be shown, the user learns where it is: a desktop that has no
// program for it, or one that refuses to run, must not leave the click without an answer.
void mostrarPlanilha(QWidget *janela, const QString &arquivo) {
    abrirNaAreaDeTrabalho(arquivo, janela, [janela, arquivo](FalhaAoAbrir falha) {
        const QString motivo = falha == FalhaAoAbrir::SemAbridor
                                   ? QStringLiteral("Nenhum programa está configurado para abri-la.")
                                   : QStringLiteral("Não foi possível abri-la: o programa configurado para planilhas "
                                                    "não a abriu.");
        const QString titulo = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        QMessageBox caixa(QMessageBox::Information, titulo,
                          QStringLiteral("A planilha foi gravada em:\n%1\n\n%2")
                              .arg(QDir::toNativeSeparators(arquivo), motivo),
                          QMessageBox::Ok, janela);
        caixa.exec();
    });
}

}  // namespace

void TfrmQuelvora::btnExcelClick() {
    // The box comes after the busy indication is undone, so the window is usable behind it.
    QString falha;
    try {
        IndicacaoOcupado ocupado(*this);
        const verificacoes::PedidoVerificacao pedido = pedidoDaJanela();
        QCoreApplication::processEvents();
        // The same road as every output: a branch gone since the list was read is refused, and a
        // database of another version explained, instead of the database's bare message.
        std::optional<FonteListagem> fonte;
        QString filial;
        const QString tabelaNcm = pedido.tabelaNcm ? pedido.tabelaNcm->rotulo() : QString();
        {
            // The user waits here, before the dialog: the rows are read and counted first, and
            // the snapshot ends with the read rather than stay open while the dialog is.
            verificacoes::LeituraSaida leitura(*sessao_.GetConexao(), pedido);
            fonte.emplace(leitura.listagem());
            filial = leitura.filial().codigo + QStringLiteral(" - ") + leitura.filial().nome;
        }
        GerarExcel(*fonte, filial, tabelaNcm);
    } catch (const Erro &e) {
        falha = e.mensagem();
    } catch (const std::exception &e) {
        falha = QString::fromLocal8Bit(e.what());
    }
    if (!falha.isEmpty())
        mostrarErro(this, falha);
}

void TfrmQuelvora::GerarExcel(FonteListagem &fonte, const QString &filial, const QString &tabelaNcm) {

    if (!svdDiretorioSalvar)
        svdDiretorioSalvar = criarDialogoSalvar(this);
    svdDiretorioSalvar->setDirectory(QDir::homePath());
    svdDiretorioSalvar->selectFile(NomePadraoPlanilha(codigoFilialSelecionada(), QDateTime::currentDateTime()));
    if (svdDiretorioSalvar->exec() != QDialog::Accepted || svdDiretorioSalvar->selectedFiles().isEmpty())
        return;
    const QString arquivo = svdDiretorioSalvar->selectedFiles().constFirst();

    Progresso progresso(*Barra, fonte.totalOcorrencias());
    ResultadoPlanilha resultado;
    {
        Gerando gerando(FGerando);
        AcompanhamentoPlanilha acompanhamento;
        acompanhamento.continuar = [this] {
            if (!FGerando)
                return false;
            // Where Esc and the window's other input are handled while the rows are written.
            QCoreApplication::processEvents();
            return true;
        };
        acompanhamento.linhaEscrita = [&progresso] { progresso.avancar(); };
        resultado = GravarPlanilhaInconsistencias(fonte, arquivo, acompanhamento, filial, tabelaNcm);
    }
    Barra->hide();
    if (resultado == ResultadoPlanilha::Gravada)
        mostrarPlanilha(this, arquivo);
}
