#pragma once
// The main window: pick a branch, optionally only active products, and ask for the report or
// the spreadsheet. It owns every query of the checks, all attached to the session's one
// connection. The components are public members, as the output commands (each in its own
// file) and the tests work with them directly.
#include "checks/saida.h"
#include "platform/firebird/BancoFirebird.h"
#include "report/exportar_pdf.h"

#include <QWidget>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class TConexao;
class FonteListagem;
class TRelatorioListagem;
class DadosRelatorio;

class TfrmQuelvora : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate: a connection failure is shown in an error box, and the window is still
    // created, with an empty branch selector.
    explicit TfrmQuelvora(TConexao &sessao, QWidget *parent = nullptr);
    TfrmQuelvora();  // on the process's session
    ~TfrmQuelvora() override;

    void FormCreate();
    void FormShow();
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void CancelarEmissao();

    // "Gerar em PDF": prepares the inconsistency report for the chosen branch and shows it in
    // the preview window; returns when the window is closed.
    void btnValidarClick();

    // "Gerar em Excel" (app/UQuelvora_excel.cpp).
    void btnExcelClick();
    // Listagem: the chosen variant's rows, already read and counted.
    // tabelaNcm: the NCM table's name for the printed header, when the rows were checked with it.
    void GerarExcel(FonteListagem &Listagem, const QString &filial, const QString &tabelaNcm = {});

    // The key value of cbbfilial: the chosen branch's CODEMPRESA as text, empty when none.
    QString codigoFilialSelecionada() const;
    // What the window's branch selector and check boxes ask of an output. With the NCM check
    // ticked the table is read here, afresh: a table the program cannot take throws Erro, and
    // the output does not start.
    verificacoes::PedidoVerificacao pedidoDaJanela() const;

    QLabel *lblTitulo;
    QLabel *lblFilial;
    QComboBox *cbbfilial;
    QCheckBox *chkProdAtivo;
    // Unticked until the user ticks it once; remembered in the program's own settings.
    QCheckBox *chkConferirNcm;
    QPushButton *btnValidar;
    QPushButton *btnExcel;
    QLabel *lblObs;
    QLabel *imgLogo;
    QLabel *lblMsg;
    QProgressBar *Barra;
    QFileDialog *svdDiretorioSalvar = nullptr;  // made on first use by GerarExcel

    firebird::Consulta qryFilial;
    firebird::Consulta qryFilialSelecionada;
    firebird::Consulta qryListagem;
    firebird::Consulta qryListagemProdAtivos;
    firebird::Consulta qryContaOcorrencias;
    firebird::Consulta qryContaOcorrenciasProdAtivos;
    firebird::Consulta qryQTD;
    firebird::Consulta qryQTDAtivos;

    // The branch list, read whole once; empty (not opened) after a failed connection.
    std::optional<firebird::Linhas> cdsFilial;

    // The report frxListagem with its datasets frxDBListagem and frxDBContaOcorrencias, made on
    // the first "Gerar em PDF", and the readers of the queries they were last pointed at.
    // (Readers first, so the report that reads them goes before they do.)
    // The report's rows stay with the window for as long as its preview may prepare them again;
    // the reading (declared first, so it goes last) holds the rows' snapshot.
    std::unique_ptr<verificacoes::LeituraSaida> leituraRelatorio;
    std::unique_ptr<DadosRelatorio> dadosRelatorio;
    std::unique_ptr<TRelatorioListagem> Relatorio;

    // True while the spreadsheet export writes rows; Esc clears it after a confirmed question.
    bool FGerando = false;

    // The PDF export component with the report's settings. It is in the engine's list of export
    // filters while the window exists, which is how the preview's export menu offers it.
    TfrxPDFExport ExportarPDF;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    void criarComponentes();
    TConexao &sessao_;
    const QEvent *teclaEmCurso_ = nullptr;
};
