// quelvora --listar-filiais: the branch list as the window's selector has it, one line per
// branch with its code, a tab and its name, in the order the branch statement returns them.
#include "app/lote.h"
#include "app/lote_opcoes.h"
#include "checks/saida.h"
#include "connection/UConexao.h"

int loteListarFiliais(const QStringList &argumentos)
{
    try {
        OpcoesLote(QStringLiteral("--listar-filiais")).ler(argumentos);
        const firebird::Linhas filiais = verificacoes::lerFiliais(*TConexao::Instancia().GetConexao());
        const int codigo = filiais.indiceCampo(QStringLiteral("codempresa"));
        const int nome = filiais.indiceCampo(QStringLiteral("nomeempresa"));
        QString saida;
        for (const QStringList &linha : filiais.valores)
            saida += linha.value(codigo) + u'\t' + linha.value(nome) + u'\n';
        escreverSaida(saida);
        return 0;
    } catch (const Erro &e) {
        return falhar(e.mensagem());
    }
}
