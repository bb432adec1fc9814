#pragma once
// The workbook's rows from one opened listing, read once. The gauge's maximum and the summary
// are the listing's own counts, so the listing is read to its end before the first cell is
// written: every row is counted and set aside in a temporary file (not in memory, which then
// stays that of a few rows however large the catalogue), and handed out from there.
#include "checks/saida.h"
#include "export/planilha_inconsistencias.h"
#include "platform/firebird/BancoFirebird.h"

#include <QFile>
#include <QTemporaryFile>

class FonteListagem : public FonteInconsistencias {
public:
    // The listing must be open, standing on its first row; it is read to its end and closed.
    explicit FonteListagem(firebird::Consulta &listagem);

    bool proximaLinha(LinhaListagem &linha) override;
    bool proximaContagem(QString &descricao, QString &quantidade) override;
    qint64 totalOcorrencias() override;

    const verificacoes::ContagemOcorrencias &contagem() const { return contagem_; }
    qint64 linhas() const { return linhas_; }

private:
    bool lerBloco();

    verificacoes::ContagemOcorrencias contagem_;
    qint64 linhas_ = 0, entregues_ = 0;
    std::size_t proximaContagem_ = 0;
    QTemporaryFile guardadas_;
    QByteArray bloco_;
    qsizetype posicao_ = 0;
};
