// quelvora --listagem [--filial CODIGO] [--ativos]: the checks' findings as text, so that scripts
// can use and compare them. Standard output gets a header line with the sixteen column names,
// one line per listing row in the listing's order (fields separated by tabs), an empty line,
// one line per count row (description, tab, count) and a last line "QTD", tab, total (nothing
// after the tab when the total is null). Without --filial the first branch of the branch list is
// used, as the window selects it when it opens.
#include "app/lote.h"
#include "app/lote_opcoes.h"
#include "checks/regras.h"
#include "checks/saida.h"
#include "connection/UConexao.h"
#include "platform/erro/Erro.h"

namespace {

// A tab or a line break inside a field would split the line a script reads; they become blanks.
QString campo(const QString &texto) {
    QString t = texto;
    for (QChar &c : t)
        if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
    return t;
}

}  // namespace

int loteListagem(const QStringList &argumentos) {
    try {
        verificacoes::PedidoVerificacao pedido;
        OpcoesLote opcoes(QStringLiteral("--listagem"));
        opcoes.verificacao(pedido);
        opcoes.ler(argumentos);

        verificacoes::ConsultasSaida consultas(*TConexao::Instancia().GetConexao(), pedido);
        firebird::Consulta &listagem = consultas.listagem();
        QString saida = verificacoes::colunasListagem().join(u'\t') + u'\n';
        const int campos = listagem.numeroCampos();
        int pendentes = 0;
        for (; !listagem.fim(); listagem.proximo()) {
            for (int c = 0; c < campos; ++c) {
                if (c) saida += u'\t';
                saida += campo(listagem.texto(c));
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

        firebird::Consulta &contagens = consultas.contagens();
        for (; !contagens.fim(); contagens.proximo())
            saida += contagens.texto(QStringLiteral("DESC_ERRO")) + u'\t' + contagens.texto(QStringLiteral("QUANTIDADE")) +
                     u'\n';
        contagens.fechar();

        firebird::Consulta &total = consultas.total();
        saida += QStringLiteral("QTD\t") + total.texto(QStringLiteral("QTD")) + u'\n';
        total.fechar();
        escreverSaida(saida);
        return 0;
    } catch (const Erro &e) {
        return falhar(e.mensagem());
    }
}
