/*
 * Reads a batch command's words after its name. Each option is first registered with a name, an
 * optional value placeholder and a callback that stores into a caller's variable. Then `ler` walks
 * the arguments once, matching names, taking values and keeping at most one free word as the
 * declared destination. Registration must come before `ler`, and the caller's variables must
 * outlive this object, because the callbacks hold references to them. Every refusal throws
 * `ErroDeUso` with the usage line appended.
 */
#include "app/lote_opcoes.h"

#include "app/tabela_ncm_arquivo.h"
#include "platform/erro/Erro.h"

#include <algorithm>

OpcoesLote::OpcoesLote(QString comando, std::optional<Destino> destino)
    : comando_(std::move(comando)), declarado_(std::move(destino)) {}

// A flag has an empty value placeholder, which tells `ler` not to consume the next word.
void OpcoesLote::sinal(const QString &opcao, bool &destino) {
    opcoes_.push_back({opcao, {}, {}, [&destino](const QString &) {
                           destino = true;
                           return QString();
                       }});
}

void OpcoesLote::texto(const QString &opcao, const QString &valor, const QString &descricao,
                       std::optional<QString> &destino) {
    opcoes_.push_back({opcao, valor, descricao, [&destino](const QString &v) {
                           destino = v;
                           return QString();
                       }});
}

// The value is trimmed before parsing: with 1 to 9999, " 3" stores 3, while "0" or "abc" returns
// the complaint, which `ler` raises, and `destino` stays unset.
void OpcoesLote::inteiro(const QString &opcao, const QString &valor, const QString &descricao, int minimo, int maximo,
                         std::optional<int> &destino) {
    // `opcao`, `minimo` and `maximo` are copied because the callback runs later, inside `ler`;
    // only `destino` is held by reference.
    opcoes_.push_back({opcao, valor, descricao, [=, &destino](const QString &v) {
                           bool ok = false;
                           const int n = v.trimmed().toInt(&ok);
                           if (!ok || n < minimo || n > maximo)
                               return QStringLiteral("O valor de %1 deve ser um número inteiro de %2 a %3 (recebeu \"%4\").")
                                   .arg(opcao)
                                   .arg(minimo)
                                   .arg(maximo)
                                   .arg(v);
                           destino = n;
                           return QString();
                       }});
}

// The request is remembered so that `ler` sets its NCM table only after every word has been read,
// whatever order `--conferir-ncm` and `--tabela-ncm` came in.
void OpcoesLote::verificacao(verificacoes::PedidoVerificacao &pedido) {
    texto(QStringLiteral("--filial"), QStringLiteral("CODIGO"), QStringLiteral("o código da filial"), pedido.filial);
    sinal(QStringLiteral("--ativos"), pedido.ativos);
    sinal(QStringLiteral("--conferir-ncm"), conferirNcm_);
    texto(QStringLiteral("--tabela-ncm"), QStringLiteral("ARQUIVO.json"), QStringLiteral("o arquivo da tabela NCM"),
          tabelaNcm_);
    pedidoNcm_ = &pedido;
}

// Options appear in registration order, each in brackets with its placeholder if it takes a value;
// e.g. "[--filial CODIGO] [--ativos]".
QString OpcoesLote::uso() const {
    QString uso = QStringLiteral("Uso: quelvora ") + comando_;
    if (declarado_)
        uso += u' ' + declarado_->nome;
    for (const Opcao &o : opcoes_)
        uso += QStringLiteral(" [") + o.nome + (o.valor.isEmpty() ? QString() : u' ' + o.valor) + u']';
    return uso;
}

void OpcoesLote::recusar(const QString &queixa) const {
    throw ErroDeUso(queixa + u'\n' + uso());
}

void OpcoesLote::ler(const QStringList &argumentos) {
    bool temDestino = false;
    // A word given twice is a mistake of the script (two branches, two page selections): which
    // one was meant cannot be guessed.
    QStringList dadas;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &argumento = argumentos[i];
        // Names match exactly: "--filial=1" is not "--filial" and falls to the unknown-argument
        // branch.
        const auto opcao = std::find_if(opcoes_.cbegin(), opcoes_.cend(),
                                        [&](const Opcao &o) { return o.nome == argumento; });
        if (opcao != opcoes_.cend()) {
            if (dadas.contains(opcao->nome))
                recusar(QStringLiteral("A opção %1 foi informada mais de uma vez.").arg(opcao->nome));
            dadas << opcao->nome;
            QString valor;
            if (!opcao->valor.isEmpty()) {
                // A following option is not taken as the value: "--filial --ativos" lacks the code.
                const bool falta = i + 1 >= argumentos.size() ||
                                   std::any_of(opcoes_.cbegin(), opcoes_.cend(),
                                               [&](const Opcao &o) { return o.nome == argumentos[i + 1]; });
                if (falta)
                    recusar(QStringLiteral("Falta %1 depois de %2.").arg(opcao->descricao, opcao->nome));
                valor = argumentos[++i];
            }
            if (const QString queixa = opcao->aceitar(valor); !queixa.isEmpty())
                recusar(queixa);
        } else if (argumento.startsWith(QLatin1String("--")) || !declarado_ || temDestino) {
            recusar(QStringLiteral("Argumento desconhecido para %1: \"%2\".").arg(comando_, argumento));
        } else {
            destino_ = argumento;
            temDestino = true;
        }
    }
    // Checked after the loop, so the destination may come before or after the options.
    if (declarado_ && destino_.isEmpty())
        recusar(QStringLiteral("Informe %1.").arg(declarado_->descricao));
    // Naming a table asks for the check with it.
    if (pedidoNcm_ && (conferirNcm_ || tabelaNcm_))
        pedidoNcm_->tabelaNcm = tabelancm::carregarEscolhida(tabelaNcm_);
}
