/*
 * Feeds the listing report from one database read. DadosRelatorio takes the listing, counts its
 * rows by description, and wraps those counts in an in-memory cursor. ligar then hands the report
 * pointers to both datasets, so they must live as long as the report reads them. RelatorioDoBanco
 * does the same from the process's session, then prepares the report while reporting progress.
 */
#include "app/dados_relatorio.h"

#include "app/progresso.h"
#include "connection/UConexao.h"
#include "engine/report_prepare.h"

namespace {

// Positions in FieldNames order: DESC_ERRO is 0 and QUANTIDADE is 1.
enum Campo { Descricao, Quantidade };

}  // namespace

CursorContagens::CursorContagens(std::vector<verificacoes::ContagemOcorrencias::Contagem> contagens,
                                 int larguraDescricao)
    : contagens_(std::move(contagens)), larguraDescricao_(larguraDescricao) {}

// A second Open does nothing. A fresh one rewinds to the first count before notifying.
void CursorContagens::Open() {
    if (ativo_)
        return;
    ativo_ = true;
    posicao_ = 0;
    NotifyAfterOpen();
}

// Listeners are told while the cursor is still open.
void CursorContagens::Close() {
    if (!ativo_)
        return;
    NotifyBeforeClose();
    ativo_ = false;
}

void CursorContagens::Next() {
    if (!Eof())
        ++posicao_;
}

void CursorContagens::Prior() {
    if (posicao_ > 0)
        --posicao_;
}

// A bookmark outside the counts is ignored and the position stays as it was.
void CursorContagens::GotoBookmark(Bookmark b) {
    if (b >= 0 && b < qint64(contagens_.size()))
        posicao_ = qsizetype(b);
}

QStringList CursorContagens::FieldNames() const { return {QStringLiteral("DESC_ERRO"), QStringLiteral("QUANTIDADE")}; }

// The name is upper-cased, so "desc_erro" gives 0, and an unknown name gives -1.
int CursorContagens::FieldIndex(const QString &name) const { return int(FieldNames().indexOf(name.toUpper())); }

TfrxCursorFieldKind CursorContagens::FieldKind(int field) const { return field == Quantidade ? cfkLargeInt : cfkString; }

// Past the last count every field reads as null.
bool CursorContagens::IsNull(int) const { return Eof(); }

QVariant CursorContagens::Value(int field) const {
    if (Eof())
        return {};
    const auto &c = contagens_[std::size_t(posicao_)];
    return field == Quantidade ? QVariant(qlonglong(c.quantidade)) : QVariant(c.descricao);
}

QString CursorContagens::DisplayText(int field) const {
    if (Eof())
        return {};
    const auto &c = contagens_[std::size_t(posicao_)];
    return field == Quantidade ? QString::number(c.quantidade) : c.descricao;
}

int CursorContagens::DisplayWidth(int field) const { return field == Quantidade ? 20 : larguraDescricao_; }

QByteArray CursorContagens::Blob(int field) const { return DisplayText(field).toUtf8(); }

verificacoes::ContagemOcorrencias DadosRelatorio::contar(TfrxCursor &listagem) {
    verificacoes::ContagemOcorrencias contagem;
    const int descricao = listagem.FieldIndex(QStringLiteral("DESC_ERRO"));
    // Every row the report will show, exactly those: the cursor holds them all once asked.
    for (listagem.First(); !listagem.Eof(); listagem.Next())
        contagem.contar(listagem.DisplayText(descricao));
    // Rewinds so the report starts from the first row after the counting pass.
    listagem.First();
    return contagem;
}

// Each initialiser reads the one before it (listagem_, then contagem_, then contagens_), so the
// members must be declared in that order.
DadosRelatorio::DadosRelatorio(verificacoes::LeituraSaida &leitura)
    : nomeFilial_(leitura.filial().nome),
      tabelaNcm_(leitura.tabelaNcm() ? leitura.tabelaNcm()->rotulo() : QString()), listagem_(leitura.listagem()), contagem_(contar(listagem_)),
      contagens_(contagem_.contagens(), listagem_.DisplayWidth(listagem_.FieldIndex(QStringLiteral("DESC_ERRO")))) {}

void DadosRelatorio::ligar(TRelatorioListagem &relatorio) {
    relatorio.frxDBListagem.SetDataSet(&listagem_);
    relatorio.frxDBContaOcorrencias.SetDataSet(&contagens_);
    relatorio.frxListagem.Variables.Set(QStringLiteral("FILIAL"), NomeFilialComoExpressao(nomeFilial_));
    MostrarTabelaNcm(relatorio.frxListagem, tabelaNcm_);
}

namespace {

// Before the first thousand rows arrive (a large catalogue's statement takes a while to give
// its first row), the terminal already says what is going on.
const verificacoes::PedidoVerificacao &anunciarLeitura(const verificacoes::PedidoVerificacao &pedido) {
    progresso::mostrar(QStringLiteral("Lendo o banco de dados"), 0, 0, QStringLiteral("linhas"));
    return pedido;
}

}  // namespace

// anunciarLeitura returns the request unchanged, only so the announcement runs in the initialiser
// list before leitura_ starts reading.
RelatorioDoBanco::RelatorioDoBanco(const verificacoes::PedidoVerificacao &pedido)
    : leitura_(*TConexao::Instancia().GetConexao(), anunciarLeitura(pedido)), dados_(leitura_)
{
    dados_.ligar(relatorio_);
    relatorio_.frxListagem.EngineOptions.NewSilentMode = simReThrow;
    // The longest step of a large catalogue: its progress, and where a signal stops it.
    const qint64 linhas = dados_.contagem().total().value_or(0);
    relatorio_.frxDBListagem.OnNext = [this, linhas] {
        progresso::mostrar(QStringLiteral("Preparando o relatório"), relatorio_.frxDBListagem.RecNo, linhas,
                           QStringLiteral("linhas"));
    };
    frxPrepareReport(&relatorio_.frxListagem, true);
    // Cleared once preparation ends, so later moves through the dataset report nothing and the
    // lambda's captured this is no longer used.
    relatorio_.frxDBListagem.OnNext = nullptr;
    progresso::encerrar();
}
