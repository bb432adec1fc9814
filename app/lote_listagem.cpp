// quelvora --listagem [--filial CODIGO] [--ativos] [--conferir-ncm] [--tabela-ncm ARQUIVO.json]:
// the checks' findings as text, so that scripts can use and compare them. Standard output gets a
// header line with the sixteen column names, one line per listing row in the listing's order
// (fields separated by tabs), an empty line, one line per count row (description, tab, count)
// and a last line "QTD", tab, total (nothing after the tab when the total is null); with the NCM
// check, one more line "TABELA NCM", tab, "Vigente em dd/mm/aaaa": the table its rows come from.
// Without --filial the first branch of the branch list is used, as the window selects it when it
// opens.
#include "app/lote.h"
#include "app/lote_opcoes.h"
#include "app/progresso.h"
#include "checks/regras.h"
#include "checks/saida.h"
#include "connection/UConexao.h"
#include "platform/erro/Erro.h"

int loteListagem(const QStringList &argumentos) {
    try {
        verificacoes::PedidoVerificacao pedido;
        OpcoesLote opcoes(QStringLiteral("--listagem"));
        opcoes.verificacao(pedido);
        opcoes.ler(argumentos);

        progresso::mostrar(QStringLiteral("Lendo o banco de dados"), 0, 0, QStringLiteral("linhas"));
        verificacoes::LeituraSaida leitura(*TConexao::Instancia().GetConexao(), pedido);
        firebird::Consulta &listagem = leitura.listagem();
        // The counts and the total are those of the rows printed, read in the same snapshot.
        verificacoes::ContagemOcorrencias contagem;
        QString saida = verificacoes::colunasListagem().join(u'\t') + u'\n';
        const int campos = listagem.numeroCampos();
        int pendentes = 0;
        for (; !listagem.fim(); listagem.proximo()) {
            for (int c = 0; c < campos; ++c) {
                const QString texto = listagem.texto(c);
                if (c) {
                    saida += u'\t';
                } else {
                    contagem.contar(texto);
                }
                saida += campoDeLinha(texto);
            }
            saida += u'\n';
            // Written as it is read: the memory stays that of a block of rows, whatever the
            // catalogue's size.
            if (++pendentes == 2000) {
                escreverSaida(saida);
                saida.clear();
                pendentes = 0;
            }
        }
        listagem.fechar();
        saida += u'\n';
        for (const auto &[descricao, quantidade] : contagem.contagens())
            saida += descricao + u'\t' + QString::number(quantidade) + u'\n';
        const std::optional<qint64> total = contagem.total();
        saida += QStringLiteral("QTD\t") + (total ? QString::number(*total) : QString()) + u'\n';
        if (const verificacoes::TabelaNcm *tabela = leitura.tabelaNcm())
            saida += QStringLiteral("TABELA NCM\t") + tabela->vigenteEm() + u'\n';
        escreverSaida(saida);
        return 0;
    } catch (const Erro &e) {
        return falhar(e);
    }
}
