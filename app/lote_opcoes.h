#pragma once
// The command line of a batch command: its one positional argument (a file or a folder) and its
// options, declared by the command and read by one parser, so that every command takes the same
// spellings and complains in the same words, followed by its usage line.
//
//   OpcoesLote opcoes(QStringLiteral("--pdf"), {QStringLiteral("ARQUIVO.pdf"), QStringLiteral("o arquivo PDF")});
//   PedidoVerificacao pedido;
//   opcoes.verificacao(pedido);                       // [--filial CODIGO] [--ativos]
//   std::optional<QString> senha;
//   opcoes.texto(QStringLiteral("--senha-usuario"), QStringLiteral("SENHA"), QStringLiteral("a senha"), senha);
//   opcoes.ler(argumentos);                           // throws ErroDeUso, message ends in the usage line
//   use opcoes.destino(), pedido, senha
#include "checks/saida.h"
#include "platform/erro/Erro.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// A command line the command cannot take: the caller exits with status 2, as scripts expect of a
// usage error, instead of 1 for a failure of the work itself.
class ErroDeUso : public Erro {
public:
    using Erro::Erro;
};

class OpcoesLote {
public:
    // What the positional argument is called in the usage line ("ARQUIVO") and in the complaint
    // when it is missing ("o arquivo da planilha").
    struct Destino {
        QString nome;
        QString descricao;
    };

    // A command without a positional argument leaves destino out.
    explicit OpcoesLote(QString comando, std::optional<Destino> destino = std::nullopt);

    // "--ativos": true when present.
    void sinal(const QString &opcao, bool &destino);
    // "--filial CODIGO": the word after the option, as given (an empty word included). valor is
    // its name in the usage line, descricao what the complaint says is missing ("o código da
    // filial").
    void texto(const QString &opcao, const QString &valor, const QString &descricao, std::optional<QString> &destino);
    // "--copias N": a whole number from minimo to maximo, refused otherwise.
    void inteiro(const QString &opcao, const QString &valor, const QString &descricao, int minimo, int maximo,
                 std::optional<int> &destino);
    // [--filial CODIGO] [--ativos] [--conferir-ncm] [--tabela-ncm ARQUIVO.json]: what every
    // command over the checks takes. With either NCM option, ler() loads the table into the
    // request (the named one, else the program's), and a table it cannot take ends the command
    // with Erro before anything is read or written.
    void verificacao(verificacoes::PedidoVerificacao &pedido);

    // "Uso: quelvora --planilha ARQUIVO [--filial CODIGO] [--ativos]"
    QString uso() const;

    // Reads the words after the command's name into the declared places. A missing value, an
    // unknown word, an option given twice or a missing positional argument throws ErroDeUso with
    // the complaint, a line break and the usage line.
    void ler(const QStringList &argumentos);

    // The positional argument as given; empty for a command without one.
    const QString &destino() const { return destino_; }

private:
    struct Opcao {
        QString nome;
        QString valor;  // empty for a flag
        QString descricao;
        std::function<QString(const QString &)> aceitar;  // an empty text when the value is taken
    };
    [[noreturn]] void recusar(const QString &queixa) const;

    QString comando_;
    std::optional<Destino> declarado_;
    std::vector<Opcao> opcoes_;
    QString destino_;
    verificacoes::PedidoVerificacao *pedidoNcm_ = nullptr;
    bool conferirNcm_ = false;
    std::optional<QString> tabelaNcm_;
};
