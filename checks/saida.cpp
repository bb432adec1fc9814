#include "checks/saida.h"

#include "checks/esquema.h"

namespace verificacoes {

const QString erroLerFiliais = QStringLiteral("Não foi possível ler a lista de filiais do banco de dados.\rMotivo: ");

firebird::Linhas lerFiliais(firebird::Conexao &conexao) {
    firebird::Consulta qryFilial(sqlConsulta(QStringLiteral("qryFilial")));
    qryFilial.setConexao(&conexao);
    try {
        return firebird::lerTudo(qryFilial);
    } catch (const Erro &e) {
        throw Erro(erroLerFiliais + e.mensagem());
    }
}

Filial resolverFilial(firebird::Conexao &conexao, const std::optional<QString> &codigo) {
    Filial filial;
    if (codigo) {
        filial.codigo = *codigo;
    } else {
        const firebird::Linhas filiais = lerFiliais(conexao);
        if (filiais.valores.empty())
            throw Erro(QStringLiteral("O banco de dados não tem nenhuma filial cadastrada."));
        filial.codigo = filiais.valores.front().value(filiais.indiceCampo(QStringLiteral("codempresa")));
    }
    // Against an empty branch table the database does not even look at the code.
    if (filial.codigo.trimmed().isEmpty())
        throw Erro(QStringLiteral("Nenhuma filial selecionada: o código da filial está vazio."));
    firebird::Consulta qryFilialSelecionada(sqlConsulta(QStringLiteral("qryFilialSelecionada")));
    qryFilialSelecionada.setConexao(&conexao);
    abrirComFilial(qryFilialSelecionada, filial.codigo);
    // A mistyped code would otherwise give an output without findings and without a branch
    // name, which reads as a branch where all is well; with rule 9 it would even give findings
    // that belong to no branch.
    if (qryFilialSelecionada.fim())
        throw Erro(QStringLiteral("A filial \"%1\" não existe no banco de dados.").arg(filial.codigo));
    filial.nome = qryFilialSelecionada.texto(QStringLiteral("nomeempresa"));
    return filial;
}

ConsultasSaida::ConsultasSaida(firebird::Conexao &conexao, const PedidoVerificacao &pedido)
    : filial_(resolverFilial(conexao, pedido.filial)),
      listagem_(sqlConsulta(nomeListagem(pedido.variante()))),
      contagens_(sqlConsulta(nomeContaOcorrencias(pedido.variante()))),
      total_(sqlConsulta(nomeTotal(pedido.variante()))) {
    for (firebird::Consulta *consulta : {&listagem_, &contagens_, &total_}) {
        consulta->setConexao(&conexao);
        abrirComFilial(*consulta, filial_.codigo);
    }
}

}  // namespace verificacoes
