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

    // Points the report's datasets at the rows and the counts, and sets "FILIAL".
    void ligar(TRelatorioListagem &relatorio);

    const verificacoes::ContagemOcorrencias &contagem() const { return contagem_; }

private:
    static verificacoes::ContagemOcorrencias contar(TfrxCursor &listagem);

    QString nomeFilial_;
    firebird::CursorConsulta listagem_;
    verificacoes::ContagemOcorrencias contagem_;
    CursorContagens contagens_;
};
