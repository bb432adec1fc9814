#include "app/UQuelvora.h"
#include "app/versao.h"

#include "app/dados_relatorio.h"
#include "app/BotaoComGlifo.h"
#include "app/IndicacaoOcupado.h"
#include "app/Medidor.h"
#include "app/caixa_erro.h"
#include "app/tabela_ncm_arquivo.h"
#include "app/uMessageUtil.h"
#include "checks/catalogo.h"
#include "checks/esquema.h"
#include "checks/saida.h"
#include "connection/UConexao.h"
#include "engine/report_prepare.h"
#include "preview/preview_form.h"
#include "preview/print_loop.h"
#include "report/listagem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

// Outside any namespace, as Qt's resource initialiser requires; the resources live in a static
// library, whose initialiser the linker would otherwise drop.
static void carregarRecursos()
{
    Q_INIT_RESOURCE(quelvora);
}

namespace {

const QColor kVermelho(0xFF, 0x00, 0x00);
const QColor kBordo(0x80, 0x00, 0x00);

// The layout was drawn for a narrow bitmap face; the font it resolves to here is about a tenth
// wider at the same pixel height, so the window takes that family's semi-condensed face, in
// which every caption fits the box it was designed for.
QFont fonte(int pixels, bool negrito = false)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(pixels);
    f.setBold(negrito);
    f.setStretch(QFont::SemiCondensed);
    return f;
}

QLabel *rotulo(QWidget *pai, const QString &texto, QRect geometria, const QFont &f, std::optional<QColor> cor = {})
{
    auto *l = new QLabel(texto, pai);
    l->setFont(f);
    // Labels size themselves to their text from their top-left corner, so a caption is never cut.
    geometria.setWidth(std::max(geometria.width(), QFontMetrics(f).horizontalAdvance(texto) + 1));
    l->setGeometry(geometria);
    if (cor) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, *cor);
        l->setPalette(p);
    }
    return l;
}

// The same pixel height, narrowed until the text takes no more than `largura`: the busy label
// ran on under the logo, which hid its last dots.
QFont estreitadaAte(QFont f, const QString &texto, int largura)
{
    for (int fator = f.stretch(); fator > 50 && QFontMetrics(f).horizontalAdvance(texto) > largura; --fator)
        f.setStretch(fator - 1);
    return f;
}

}  // namespace

TfrmQuelvora::TfrmQuelvora() : TfrmQuelvora(TConexao::Instancia()) {}

TfrmQuelvora::TfrmQuelvora(TConexao &sessao, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      qryFilial(verificacoes::sqlConsulta(QStringLiteral("qryFilial"))),
      qryFilialSelecionada(verificacoes::sqlConsulta(QStringLiteral("qryFilialSelecionada"))),
      qryListagem(verificacoes::sqlConsulta(QStringLiteral("qryListagem"))),
      qryListagemProdAtivos(verificacoes::sqlConsulta(QStringLiteral("qryListagemProdAtivos"))),
      qryContaOcorrencias(verificacoes::sqlConsulta(QStringLiteral("qryContaOcorrencias"))),
      qryContaOcorrenciasProdAtivos(verificacoes::sqlConsulta(QStringLiteral("qryContaOcorrenciasProdAtivos"))),
      qryQTD(verificacoes::sqlConsulta(QStringLiteral("qryQTD"))),
      qryQTDAtivos(verificacoes::sqlConsulta(QStringLiteral("qryQTDAtivos"))),
      sessao_(sessao)
{
    carregarRecursos();
    ConfigurarExportarPDF(ExportarPDF, TConfiguracaoExportarPDF());
    criarComponentes();
    FormCreate();
}

TfrmQuelvora::~TfrmQuelvora()
{
    qApp->removeEventFilter(this);
}

void TfrmQuelvora::criarComponentes()
{
    setWindowTitle(QStringLiteral("Quelvora de Tributações - v." QUELVORA_VERSAO));
    // The NCM check box takes a row under the active-products one; everything below it moves
    // down by that row.
    constexpr int linhaNcm = 20;
    setFixedSize(372, 259 + linhaNcm);
    setFont(fonte(11));
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, paleta.color(QPalette::Button));
    setPalette(paleta);
    setAutoFillBackground(true);

    lblTitulo = rotulo(this, QStringLiteral("Quelvora de Tributações"), {76, 16, 233, 24}, fonte(19));
    lblFilial = rotulo(this, QStringLiteral("Filial:"), {40, 96, 39, 16}, fonte(13, true));

    cbbfilial = new QComboBox(this);
    cbbfilial->setGeometry(88, 96, 217, 21);

    chkProdAtivo = new QCheckBox(QStringLiteral("Validar apenas produtos ativos"), this);
    chkProdAtivo->setGeometry(88, 128, 217, 17);

    chkConferirNcm = new QCheckBox(QStringLiteral("Conferir NCM na tabela oficial"), this);
    try {
        chkConferirNcm->setText(QStringLiteral("Conferir NCM na tabela oficial (%1)")
                                    .arg(tabelancm::carregarEscolhida()->vigenteEm().toLower()));
    } catch (const Erro &e) {
        // Said again, in a box, when an output is asked with the box ticked.
        chkConferirNcm->setToolTip(e.mensagem());
    }
    // Its caption is longer than the boxes were drawn for: it keeps their left edge while it fits,
    // and moves left as much as it must to stay whole inside the window.
    const int larguraNcm = std::max(217, chkConferirNcm->sizeHint().width());
    chkConferirNcm->setGeometry(std::min(88, width() - 4 - larguraNcm), 128 + linhaNcm, larguraNcm, 17);
    chkConferirNcm->setChecked(tabelancm::conferirLembrado());
    connect(chkConferirNcm, &QCheckBox::toggled, this, [](bool marcado) { tabelancm::lembrarConferir(marcado); });

    btnValidar = new BotaoComGlifo(QIcon(QStringLiteral(":/quelvora/pdf.png")), QStringLiteral("Gerar em PDF"), this);
    btnValidar->setGeometry(88, 56, 97, 25);
    connect(btnValidar, &QPushButton::clicked, this, &TfrmQuelvora::btnValidarClick);

    // The glyph strip holds the normal picture and, beside it, the disabled one.
    const QPixmap tira(QStringLiteral(":/quelvora/planilha.png"));
    QIcon iconePlanilha;
    iconePlanilha.addPixmap(tira.copy(0, 0, 16, 16), QIcon::Normal);
    iconePlanilha.addPixmap(tira.copy(16, 0, 16, 16), QIcon::Disabled);
    btnExcel = new BotaoComGlifo(iconePlanilha, QStringLiteral("Gerar em Excel"), this);
    btnExcel->setGeometry(200, 56, 105, 25);
    connect(btnExcel, &QPushButton::clicked, this, &TfrmQuelvora::btnExcelClick);

    lblObs = rotulo(this, QStringLiteral("OBS: Não é validado tributações do perfil de imposto"), {24, 152 + linhaNcm, 317, 16},
                    fonte(13), kVermelho);

    imgLogo = new QLabel(this);
    imgLogo->setGeometry(179, 169 + linhaNcm, 193, 73);
    imgLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgLogo->setPixmap(QPixmap(QStringLiteral(":/quelvora/logo.png"))
                           .scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    const QString aguarde = QStringLiteral("Preparando o relatório, aguarde...");
    const QRect caixaMsg(5, 222 + linhaNcm, 158, 13);
    lblMsg = rotulo(this, aguarde, caixaMsg, estreitadaAte(fonte(12), aguarde, imgLogo->x() - caixaMsg.x() - 2), kBordo);
    lblMsg->hide();

    Barra = new Medidor(kBordo, this);
    Barra->setGeometry(2, 240 + linhaNcm, 368, 16);
    Barra->setRange(0, 100);
    Barra->setValue(0);
    Barra->hide();

    setTabOrder(chkProdAtivo, cbbfilial);
    setTabOrder(cbbfilial, btnExcel);
    setTabOrder(btnExcel, btnValidar);
    setTabOrder(btnValidar, chkConferirNcm);
    chkProdAtivo->setFocus(Qt::OtherFocusReason);

    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->geometry().center() - rect().center());

    // Key preview: the window sees each key before the focused control does.
    qApp->installEventFilter(this);
}

void TfrmQuelvora::FormCreate()
{
    try {
        firebird::Conexao *conexao = sessao_.GetConexao();
        qryFilial.setConexao(conexao);
        try {
            cdsFilial = firebird::lerTudo(qryFilial);
        } catch (const Erro &e) {
            throw Erro(verificacoes::erroLerFiliais + e.mensagem());
        }
        const int codigo = cdsFilial->indiceCampo(QStringLiteral("CODEMPRESA"));
        const int nome = cdsFilial->indiceCampo(QStringLiteral("NOMEEMPRESA"));
        for (const QStringList &linha : cdsFilial->valores)
            cbbfilial->addItem(linha.value(nome), linha.value(codigo));
        cbbfilial->setCurrentIndex(-1);

        for (firebird::Consulta *q : {&qryQTDAtivos, &qryQTD, &qryFilial, &qryFilialSelecionada, &qryListagem,
                                      &qryListagemProdAtivos, &qryContaOcorrencias, &qryContaOcorrenciasProdAtivos})
            q->setConexao(sessao_.GetConexao());
    } catch (const Erro &e) {
        mostrarErro(this, e.mensagem());
    }
}

void TfrmQuelvora::FormShow()
{
    if (!cdsFilial)
        throw Erro(QStringLiteral("cdsFilial: não é possível realizar esta operação com o conjunto de dados fechado."));
    if (cdsFilial->valores.empty()) {
        cbbfilial->setCurrentIndex(-1);
    } else {
        const QString primeiro = cdsFilial->valores.front().value(cdsFilial->indiceCampo(QStringLiteral("codempresa")));
        cbbfilial->setCurrentIndex(cbbfilial->findData(primeiro));
    }
    FGerando = false;
}

void TfrmQuelvora::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (evento->spontaneous())  // restored from the task bar: not a new show
        return;
    try {
        FormShow();
    } catch (const Erro &e) {
        // After the window is on screen, so that the box stands over it.
        const QString mensagem = e.mensagem();
        QMetaObject::invokeMethod(this, [this, mensagem] { mostrarErro(this, mensagem); }, Qt::QueuedConnection);
    }
}

QString TfrmQuelvora::codigoFilialSelecionada() const
{
    return cbbfilial->currentIndex() < 0 ? QString() : cbbfilial->currentData().toString();
}

verificacoes::PedidoVerificacao TfrmQuelvora::pedidoDaJanela() const
{
    verificacoes::PedidoVerificacao pedido;
    pedido.filial = codigoFilialSelecionada();
    pedido.ativos = chkProdAtivo->isChecked();
    if (chkConferirNcm->isChecked())
        pedido.tabelaNcm = tabelancm::carregarEscolhida();
    return pedido;
}

bool TfrmQuelvora::eventFilter(QObject *alvo, QEvent *evento)
{
    const auto tipo = evento->type();
    if (tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(alvo);
    if (!widget || widget->window() != this)
        return false;
    if (tipo == QEvent::KeyRelease) {
        teclaEmCurso_ = nullptr;
        return false;
    }
    // A key the focused control ignores travels on to its parents as the same event; the window
    // takes it once, on arrival, however the handling went (a question box moves the focus).
    if (evento == teclaEmCurso_)
        return false;
    teclaEmCurso_ = evento;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    FormKeyDown(tecla->key(), tecla->modifiers());
    return false;
}

void TfrmQuelvora::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Escape)
        CancelarEmissao();
}

void TfrmQuelvora::CancelarEmissao()
{
    if (!FGerando)
        return;
    if (TMessageUtil::Confirmar(QStringLiteral("Deseja cancelar a emissão do relatório?"), nullptr))
        FGerando = false;
}

namespace {

// The report engine's windows: its preview with printing, and the box of the errors collected
// during a run.
void instalarJanelasDoRelatorio()
{
    frxInstallPreviewHost();
    frxInstallPrinting();
    frxSetErrorBox([](const QString &titulo, const QString &texto) {
        QMessageBox caixa(QMessageBox::Critical, titulo, textoParaExibir(texto), QMessageBox::Ok,
                          QApplication::activeWindow());
        caixa.exec();
    });
}

}  // namespace

void TfrmQuelvora::btnValidarClick()
{
    // The box comes after the busy indication is undone, so the window is usable behind it.
    QString falha;
    try {
        IndicacaoOcupado ocupado(*this);
        const verificacoes::PedidoVerificacao pedido = pedidoDaJanela();
        QCoreApplication::processEvents();

        // The branch name, the listing and the counts from one snapshot of the database, read
        // once: the count table always adds up to the rows above it, however busy the ERP is.
        auto leitura = std::make_unique<verificacoes::LeituraSaida>(*sessao_.GetConexao(), pedido);
        auto dados = std::make_unique<DadosRelatorio>(*leitura);
        if (!Relatorio)
            Relatorio = std::make_unique<TRelatorioListagem>();
        // The datasets (and "FILIAL") take the new rows before the old ones go.
        dados->ligar(*Relatorio);
        dadosRelatorio = std::move(dados);
        leituraRelatorio = std::move(leitura);

        instalarJanelasDoRelatorio();
        frxPrepareReport(&Relatorio->frxListagem, true);
        frxShowReport(&Relatorio->frxListagem, true);
    } catch (const Erro &e) {
        falha = e.mensagem();
    } catch (const std::exception &e) {
        falha = QString::fromLocal8Bit(e.what());
    }
    if (!falha.isEmpty())
        mostrarErro(this, falha);
}
