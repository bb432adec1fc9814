#include "checks/saida.h"

#include "checks/esquema.h"
#include "checks/listagem_ncm_p.h"
#include "checks/listagem_programa.h"

namespace verificacoes {

const QString erroLerFiliais = QStringLiteral("Não foi possível ler a lista de filiais do banco de dados.\rMotivo: ");

namespace {

const QString semFiliais = QStringLiteral("O banco de dados não tem nenhuma filial cadastrada.");

firebird::Linhas lerFiliais(firebird::Conexao &conexao, firebird::Transacao *instantaneo) {
    firebird::Consulta qryFilial(sqlConsulta(QStringLiteral("qryFilial")));
    qryFilial.setConexao(&conexao);
    qryFilial.setTransacao(instantaneo);
    try {
        return firebird::lerTudo(qryFilial);
    } catch (const Erro &e) {
        throw Erro(erroLerFiliais + e.mensagem());
    }
}

}  // namespace

firebird::Linhas lerFiliais(firebird::Conexao &conexao) { return lerFiliais(conexao, nullptr); }

Filial resolverFilial(firebird::Conexao &conexao, const std::optional<QString> &codigo,
                      firebird::Transacao *instantaneo) {
    Filial filial;
    if (codigo) {
        filial.codigo = *codigo;
    } else {
        const firebird::Linhas filiais = lerFiliais(conexao, instantaneo);
        if (filiais.valores.empty())
            throw Erro(semFiliais);
        filial.codigo = filiais.valores.front().value(filiais.indiceCampo(QStringLiteral("codempresa")));
    }
    // Against an empty branch table the database does not even look at the code.
    if (filial.codigo.trimmed().isEmpty())
        throw Erro(QStringLiteral("Nenhuma filial selecionada: o código da filial está vazio."));
    firebird::Consulta qryFilialSelecionada(sqlConsulta(QStringLiteral("qryFilialSelecionada")));
    qryFilialSelecionada.setConexao(&conexao);
    qryFilialSelecionada.setTransacao(instantaneo);
    abrirComFilial(qryFilialSelecionada, filial.codigo);
    // A mistyped code would otherwise give an output without findings and without a branch
    // name, which reads as a branch where all is well; with rule 9 it would even give findings
    // that belong to no branch.
    if (qryFilialSelecionada.fim()) {
        // With no branch at all, the code is not what is wrong.
        if (codigo && lerFiliais(conexao, instantaneo).valores.empty())
            throw Erro(semFiliais);
        throw Erro(QStringLiteral("A filial \"%1\" não existe no banco de dados.").arg(filial.codigo));
    }
    filial.nome = qryFilialSelecionada.texto(QStringLiteral("nomeempresa"));
    return filial;
}

void ContagemOcorrencias::contar(const QString &descricao) {
    ++total_;
    // A rule's rows are contiguous in the listing: almost always the last count row.
    for (auto it = contagens_.rbegin(); it != contagens_.rend(); ++it)
        if (it->descricao == descricao) {
            ++it->quantidade;
            return;
        }
    contagens_.push_back({descricao, 1});
}

std::optional<qint64> ContagemOcorrencias::total() const {
    if (contagens_.empty())
        return std::nullopt;
    return total_;
}

LeituraSaida::LeituraSaida(firebird::Conexao &conexao, const PedidoVerificacao &pedido)
    : instantaneo_(conexao), filial_(resolverFilial(conexao, pedido.filial, &instantaneo_)),
      tabelaNcm_(pedido.tabelaNcm), listagem_(sqlConsulta(nomeListagem(pedido.variante()))) {
    listagem_.setConexao(&conexao);
    listagem_.setTransacao(&instantaneo_);
    std::optional<interno::AchadosNcm> ncm;
    std::function<void(const firebird::Consulta &)> observarNcm;
    if (tabelaNcm_) {
        ncm.emplace(*tabelaNcm_);
        observarNcm = [&ncm](const firebird::Consulta &linha) { ncm->observar(linha); };
    }
    if (auto linhas = lerListagemNoPrograma(conexao, instantaneo_, pedido.variante(), filial_.codigo, pedido.aposBuscar,
                                            observarNcm)) {
        listagem_.abrirSobre(ncm ? ncm->juntar(std::move(linhas), true) : std::move(linhas));
        return;
    }
    if (pedido.aposBuscar) listagem_.setAposBuscar(pedido.aposBuscar);
    abrirComFilial(listagem_, filial_.codigo);
    if (!tabelaNcm_) return;
    // The statement's rows are kept so that the findings can stand among them.
    auto linhas = interno::guardarLinhas(listagem_);
    interno::AchadosNcm achados(*tabelaNcm_);
    achados.ler(conexao, instantaneo_, pedido.variante());
    listagem_.abrirSobre(achados.juntar(std::move(linhas), false));
}

}  // namespace verificacoes
