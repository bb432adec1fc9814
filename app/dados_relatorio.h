#pragma once
// The inconsistency report's data for one output: frxDBListagem over the listing's rows, held in
// memory as the engine needs them, frxDBContaOcorrencias over the count rows derived from those
// same rows, and "FILIAL" set to the branch's quoted name. Used by "Gerar em PDF" and the batch
// commands that prepare the report.
#include "checks/saida.h"
#include "engine/cursor.h"
#include "platform/firebird/CursorConsulta.h"
#include "report/listagem.h"

#include <vector>

// The count rows as the count statement would give them: DESC_ERRO (text) and QUANTIDADE (a
// 64-bit integer), in the listing's order.
class CursorContagens : public TfrxCursor {
public:
    // larguraDescricao: the display width of DESC_ERRO, the listing's own.
    CursorContagens(std::vector<verificacoes::ContagemOcorrencias::Contagem> contagens, int larguraDescricao);

    bool Active() const override { return ativo_; }
    void Open() override;
    void Close() override;
    void First() override { posicao_ = 0; }
    void Next() override;
    void Prior() override;
    bool Eof() const override { return posicao_ >= qsizetype(contagens_.size()); }
    int RecordCount() override { return int(contagens_.size()); }
    Bookmark GetBookmark() const override { return posicao_; }
    void GotoBookmark(Bookmark b) override;
    QStringList FieldNames() const override;
    int FieldIndex(const QString &name) const override;
    TfrxCursorFieldKind FieldKind(int field) const override;
    bool IsNull(int field) const override;
    QVariant Value(int field) const override;
    QString DisplayText(int field) const override;
    int DisplayWidth(int field) const override;
    QByteArray Blob(int field) const override;

private:
    std::vector<verificacoes::ContagemOcorrencias::Contagem> contagens_;
    int larguraDescricao_;
    qsizetype posicao_ = 0;
    bool ativo_ = true;
};

class DadosRelatorio {
public:
    // The reading's listing must be open on its first row; it is read whole here. The reading
    // must outlive this object, and this object the report it is given to: declare it before.
    explicit DadosRelatorio(verificacoes::LeituraSaida &leitura);
    DadosRelatorio(const DadosRelatorio &) = delete;
    DadosRelatorio &operator=(const DadosRelatorio &) = delete;

    // Points the report's datasets at the rows and the counts, sets "FILIAL" and shows the NCM
    // table the rows were checked against, if any.
    void ligar(TRelatorioListagem &relatorio);

    const verificacoes::ContagemOcorrencias &contagem() const { return contagem_; }

private:
    static verificacoes::ContagemOcorrencias contar(TfrxCursor &listagem);

    QString nomeFilial_;
    QString tabelaNcm_;  // the NCM table's name in the title; empty without the NCM check
    firebird::CursorConsulta listagem_;
    verificacoes::ContagemOcorrencias contagem_;
    CursorContagens contagens_;
};

// The report as "Gerar em PDF" prepares it, for the batch commands: the branch and variant read
// once in one snapshot, the datasets over those rows, prepared with collected errors raised as
// one failure in the engine's own text.
class RelatorioDoBanco {
public:
    explicit RelatorioDoBanco(const verificacoes::PedidoVerificacao &pedido);
    RelatorioDoBanco(const RelatorioDoBanco &) = delete;
    RelatorioDoBanco &operator=(const RelatorioDoBanco &) = delete;

    TRelatorioListagem &relatorio() { return relatorio_; }
    TfrxPreviewPages &paginas() { return relatorio_.Paginas; }

private:
    // Declared in the order they depend on one another: the reading outlives the data, the data
    // the report.
    verificacoes::LeituraSaida leitura_;
    DadosRelatorio dados_;
    TRelatorioListagem relatorio_;
};
