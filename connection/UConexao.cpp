/*
 * Holds the process-wide database connection. It is created on first use from the configuration
 * files, opened read-only in WIN1252 with waits on locks, and reopened with the same parameters
 * whenever it is found disconnected.
 */
#include "connection/UConexao.h"

#include "connection/motivo_banco.h"

TConexao &TConexao::Instancia()
{
    // Lives until the process ends, as the connection does.
    static TConexao *instancia = new TConexao();
    return *instancia;
}

TConexao::TConexao(AmbienteConfiguracao ambiente) : ambiente_(std::move(ambiente)) {}

TConexao::~TConexao() = default;

void TConexao::CarregarConfiguracao()
{
    ConfiguracaoConexao configuracao;
    try {
        resolverConfiguracao(ambiente_, configuracao);
    } catch (...) {
        // On failure the fields still take whatever the resolution had filled before throwing, and
        // the error then goes on unchanged.
        FCaminho = configuracao.caminho;
        FUsuario = configuracao.usuario;
        FSenha = configuracao.senha;
        throw;
    }
    FCaminho = configuracao.caminho;
    FUsuario = configuracao.usuario;
    FSenha = configuracao.senha;
}

std::unique_ptr<firebird::Conexao> TConexao::CriarConexao()
{
    auto conexao = std::make_unique<firebird::Conexao>();
    // The configuration is read again on each creation, so a changed file takes effect for a new
    // connection.
    CarregarConfiguracao();
    firebird::ParametrosConexao parametros;
    parametros.banco = FCaminho;
    parametros.usuario = FUsuario;
    parametros.senha = FSenha;
    parametros.conjuntoCaracteres = QStringLiteral("WIN1252");
    parametros.esperarBloqueios = true;
    parametros.somenteLeitura = true;
    try {
        conexao->abrir(parametros);
    } catch (const Erro &e) {
        throw Erro(QStringLiteral("Ocorreu um erro ao ao tentar comunicar com o banco de dados.\rMotivo: ") +
                   explicarFalhaAoAbrir(FCaminho, e.mensagem()));
    }
    return conexao;
}

firebird::Conexao *TConexao::GetConexao()
{
    if (!FConexao)
        FConexao = CriarConexao();
    if (!FConexao->conectada()) {
        const firebird::ParametrosConexao parametros = FConexao->parametros();
        // Reopening uses the stored parameters, so the configuration files are not read again.
        FConexao->abrir(parametros);
    }
    return FConexao.get();
}
