// quelvora --listar-filiais: the branch list as the window's selector has it, one line per
// branch with its code, a tab and its name, in the order the branch statement returns them; a
// database without branches is refused like every other command refuses it.
#include "app/lote.h"
#include "app/lote_opcoes.h"
#include "checks/saida.h"
#include "connection/UConexao.h"
#include "platform/erro/Erro.h"

int loteListarFiliais(const QStringList &argumentos)
{
    try {
        OpcoesLote(QStringLiteral("--listar-filiais")).ler(argumentos);
        const firebird::Linhas filiais = verificacoes::lerFiliais(*TConexao::Instancia().GetConexao());
        const int codigo = filiais.indiceCampo(QStringLiteral("codempresa"));
        const int nome = filiais.indiceCampo(QStringLiteral("nomeempresa"));
        // An empty list would read as success to a script that loops over the branches.
        if (filiais.valores.empty())
            throw Erro(QStringLiteral("O banco de dados não tem nenhuma filial cadastrada."));
        QString saida;
        for (const QStringList &linha : filiais.valores)
            saida += campoDeLinha(linha.value(codigo)) + u'\t' + campoDeLinha(linha.value(nome)) + u'\n';
        escreverSaida(saida);
        return 0;
    } catch (const Erro &e) {
        return falhar(e);
    }
}
