// The one parser of the batch commands' words: what a command declares is what it takes, and
// every refusal names the fault and ends in the command's usage line.
#include "app/lote_opcoes.h"
#include "platform/erro/Erro.h"

#include <gtest/gtest.h>

namespace {

// A command of the coming kind: a file, the checks' options, a text, a number and a flag.
struct Declarado {
    // Filled through opcoes.verificacao: --filial lands in pedido.filial and --ativos in
    // pedido.ativos. The same call also puts --conferir-ncm and --tabela-ncm into the usage line,
    // as UsoPdf shows.
    verificacoes::PedidoVerificacao pedido;
    std::optional<QString> senha;
    std::optional<int> copias;
    bool preparado = false;
    // The Destino gives the usage line its placeholder, ARQUIVO.pdf right after --pdf. Its
    // description gives the complaint when the destination is missing, so "o arquivo PDF" becomes
    // "Informe o arquivo PDF.".
    OpcoesLote opcoes{QStringLiteral("--pdf"), OpcoesLote::Destino{QStringLiteral("ARQUIVO.pdf"), QStringLiteral("o arquivo PDF")}};

    // The options appear in the usage line in the order they are registered here, after the ones
    // verificacao adds: senha-usuario, then copias, then preparado.
    Declarado() {
        opcoes.verificacao(pedido);
        opcoes.texto(QStringLiteral("--senha-usuario"), QStringLiteral("SENHA"), QStringLiteral("a senha"), senha);
        // The bounds 1 and 999 are inclusive. " 999" with a leading blank is accepted, while "0"
        // and "2x" are refused with a message quoting the range and the word received.
        opcoes.inteiro(QStringLiteral("--copias"), QStringLiteral("N"), QStringLiteral("o número de cópias"), 1, 999, copias);
        opcoes.sinal(QStringLiteral("--preparado"), preparado);
    }
};

// Every refusal from ler is the complaint, one line break, then this line, with no break at the
// end.
const QString UsoPdf =
    QStringLiteral("Uso: quelvora --pdf ARQUIVO.pdf [--filial CODIGO] [--ativos] [--conferir-ncm] [--tabela-ncm ARQUIVO.json] [--senha-usuario SENHA] [--copias N] [--preparado]");

TEST(OpcoesLote, LeOQueOComandoDeclara) {
    struct Caso {
        const char *nome;
        QStringList argumentos;
        QString destino;
        std::optional<QString> filial;
        bool ativos;
        std::optional<QString> senha;
        std::optional<int> copias;
        bool preparado;
    } casos[] = {
        {"só o destino: a primeira filial", {"a.pdf"}, "a.pdf", std::nullopt, false, std::nullopt, std::nullopt, false},
        {"em qualquer ordem", {"--ativos", "--filial", "2", "a.pdf", "--preparado"}, "a.pdf", "2", true, std::nullopt,
         std::nullopt, true},
        // The value is the next word whatever it looks like, unless it is one of the options.
        {"valores que parecem opções", {"--senha-usuario", "--x", "--filial", "-1", "a.pdf"}, "a.pdf", "-1", false, "--x",
         std::nullopt, false},
        {"filial vazia é dada, não omitida", {"a.pdf", "--filial", ""}, "a.pdf", "", false, std::nullopt, std::nullopt, false},
        {"número nos limites", {"a.pdf", "--copias", " 999"}, "a.pdf", std::nullopt, false, std::nullopt, 999, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh object for each case, so an option the case does not give stays nullopt or false
        // instead of keeping an earlier case's value.
        Declarado d;
        d.opcoes.ler(c.argumentos);
        // The destination is the one word left over that is neither an option nor an option's
        // value.
        EXPECT_EQ(d.opcoes.destino(), c.destino);
        // nullopt only when --filial is absent. An empty word after --filial gives "", which keeps
        // "not given" apart from "given empty".
        EXPECT_EQ(d.pedido.filial, c.filial);
        EXPECT_EQ(d.pedido.ativos, c.ativos);
        EXPECT_EQ(d.senha, c.senha);
        EXPECT_EQ(d.copias, c.copias);
        EXPECT_EQ(d.preparado, c.preparado);
    }
}

TEST(OpcoesLote, RecusaComAQueixaEOUso) {
    struct Caso {
        const char *nome;
        QStringList argumentos;
        QString queixa;
    } casos[] = {
        {"sem destino", {"--ativos"}, "Informe o arquivo PDF."},
        {"filial no fim sem código", {"a.pdf", "--filial"}, "Falta o código da filial depois de --filial."},
        {"filial seguida de outra opção", {"a.pdf", "--filial", "--ativos"}, "Falta o código da filial depois de --filial."},
        {"opção desconhecida", {"a.pdf", "--xls"}, "Argumento desconhecido para --pdf: \"--xls\"."},
        {"dois destinos", {"a.pdf", "b.pdf"}, "Argumento desconhecido para --pdf: \"b.pdf\"."},
        // Which of two values was meant cannot be guessed, even when they agree.
        {"filial repetida", {"a.pdf", "--filial", "2", "--filial", "3"}, "A opção --filial foi informada mais de uma vez."},
        {"sinal repetido", {"--ativos", "a.pdf", "--ativos"}, "A opção --ativos foi informada mais de uma vez."},
        {"número repetido, mesmo igual", {"a.pdf", "--copias", "2", "--copias", "2"},
         "A opção --copias foi informada mais de uma vez."},
        {"opção com outra grafia", {"a.pdf", "--Ativos"}, "Argumento desconhecido para --pdf: \"--Ativos\"."},
        {"número zero", {"a.pdf", "--copias", "0"}, "O valor de --copias deve ser um número inteiro de 1 a 999 (recebeu \"0\")."},
        {"número com texto", {"a.pdf", "--copias", "2x"},
         "O valor de --copias deve ser um número inteiro de 1 a 999 (recebeu \"2x\")."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Declarado d;
        try {
            d.opcoes.ler(c.argumentos);
            // ler must throw Erro for every case here; returning normally is itself a failure.
            ADD_FAILURE() << "aceitou";
        } catch (const Erro &e) {
            EXPECT_EQ(e.mensagem(), c.queixa + u'\n' + UsoPdf);
        }
    }
}

TEST(OpcoesLote, ComandoSemDestinoRecusaQualquerPalavraSolta) {
    verificacoes::PedidoVerificacao pedido;
    // Built without a Destino: the usage line has no placeholder, no destination is required, and
    // any loose word counts as unknown.
    OpcoesLote opcoes(QStringLiteral("--listagem"));
    opcoes.verificacao(pedido);
    EXPECT_EQ(opcoes.uso(), "Uso: quelvora --listagem [--filial CODIGO] [--ativos] [--conferir-ncm] [--tabela-ncm ARQUIVO.json]");
    // An empty word list is accepted, and destino() stays "" and the branch unset.
    opcoes.ler({});
    EXPECT_EQ(opcoes.destino(), "");
    EXPECT_FALSE(pedido.filial.has_value());
    try {
        // The same object is reused, but the empty read set no option, so the refusal can only
        // come from the loose word.
        opcoes.ler({"saida.txt"});
        ADD_FAILURE() << "aceitou";
    } catch (const Erro &e) {
        EXPECT_EQ(e.mensagem(), "Argumento desconhecido para --listagem: \"saida.txt\".\nUso: quelvora --listagem [--filial CODIGO] [--ativos] [--conferir-ncm] [--tabela-ncm ARQUIVO.json]");
    }
}

}  // namespace
