#include "export/fonte_listagem.h"

#include "platform/erro/motivo_sistema.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Each row as its sixteen fields, each a length in UTF-16 units (-1 for null) and the units in
// the machine's order: written and read back by this process only, in blocks.
constexpr qsizetype TamanhoBloco = 1 << 20;

void anexar(QByteArray &destino, const void *dados, qsizetype bytes) {
    destino.append(static_cast<const char *>(dados), bytes);
}

// The system's reason in Portuguese whatever the machine's language (a full temporary folder
// says "disco cheio"); Qt's text is the C library's, in the locale's language.
QString motivo(const QFile &arquivo) {
    return errno != 0 ? motivoDoSistema(errno) : arquivo.errorString();
}

int indiceObrigatorio(const firebird::Consulta &consulta, const QString &campo) {
    const int indice = consulta.indiceCampo(campo);
    if (indice < 0)
        throw Erro(QStringLiteral("O campo \"%1\" não existe no resultado da consulta.").arg(campo));
    return indice;
}

}  // namespace

FonteListagem::FonteListagem(firebird::Consulta &listagem)
    : guardadas_(QDir::tempPath() + QStringLiteral("/quelvora-listagem-XXXXXX")) {
    errno = 0;
    if (!guardadas_.open())
        throw Erro(QStringLiteral("Não foi possível criar um arquivo temporário em %1: %2.")
                       .arg(QDir::toNativeSeparators(QDir::tempPath()), motivo(guardadas_)));
    // Open, it needs no name: whatever ends the program (a signal, a kill), nothing is left in
    // the temporary folder.
    ::unlink(QFile::encodeName(guardadas_.fileName()).constData());
    // Looked up once: by name for every one of millions of cells would cost more than the cell.
    std::array<int, ColunasListagem> indices{};
    for (int coluna = 0; coluna < ColunasListagem; ++coluna)
        indices[coluna] = indiceObrigatorio(listagem, QString::fromLatin1(CamposListagem[coluna]));

    QByteArray bloco;
    bloco.reserve(TamanhoBloco + 4096);
    auto gravar = [&] {
        errno = 0;
        if (guardadas_.write(bloco) != bloco.size() || !guardadas_.flush())
            throw Erro(QStringLiteral("Não foi possível gravar o arquivo temporário da listagem em %1: %2.")
                           .arg(QDir::toNativeSeparators(QDir::tempPath()), motivo(guardadas_)));
        bloco.clear();
    };
    for (; !listagem.fim(); listagem.proximo()) {
        for (int coluna = 0; coluna < ColunasListagem; ++coluna) {
            const QString texto = listagem.texto(indices[coluna]);
            const qint32 tamanho = texto.isNull() ? -1 : qint32(texto.size());
            anexar(bloco, &tamanho, sizeof tamanho);
            anexar(bloco, texto.constData(), texto.size() * qsizetype(sizeof(QChar)));
            if (coluna == 0)  // DESC_ERRO
                contagem_.contar(texto);
        }
        ++linhas_;
        if (bloco.size() >= TamanhoBloco)
            gravar();
    }
    listagem.fechar();
    gravar();
    errno = 0;
    if (!guardadas_.flush() || !guardadas_.seek(0))
        throw Erro(QStringLiteral("Não foi possível ler o arquivo temporário da listagem em %1: %2.")
                       .arg(QDir::toNativeSeparators(QDir::tempPath()), motivo(guardadas_)));
}

bool FonteListagem::lerBloco() {
    bloco_ = bloco_.mid(posicao_) + guardadas_.read(TamanhoBloco);
    posicao_ = 0;
    return !bloco_.isEmpty();
}

bool FonteListagem::proximaLinha(LinhaListagem &linha) {
    if (entregues_ == linhas_)
        return false;
    for (QString &campo : linha) {
        qint32 tamanho = 0;
        if (bloco_.size() - posicao_ < qsizetype(sizeof tamanho) && !lerBloco())
            throw Erro(QStringLiteral("O arquivo temporário %1 terminou antes da hora.").arg(guardadas_.fileName()));
        std::memcpy(&tamanho, bloco_.constData() + posicao_, sizeof tamanho);
        posicao_ += sizeof tamanho;
        if (tamanho < 0) {
            campo = QString();
            continue;
        }
        const qsizetype bytes = qsizetype(tamanho) * qsizetype(sizeof(QChar));
        while (bloco_.size() - posicao_ < bytes)
            if (!lerBloco())
                throw Erro(QStringLiteral("O arquivo temporário %1 terminou antes da hora.").arg(guardadas_.fileName()));
        campo = QString(reinterpret_cast<const QChar *>(bloco_.constData() + posicao_), tamanho);
        posicao_ += bytes;
    }
    ++entregues_;
    return true;
}

bool FonteListagem::proximaContagem(QString &descricao, QString &quantidade) {
    const auto &contagens = contagem_.contagens();
    if (proximaContagem_ >= contagens.size())
        return false;
    descricao = contagens[proximaContagem_].descricao;
    quantidade = QString::number(contagens[proximaContagem_].quantidade);
    ++proximaContagem_;
    return true;
}

qint64 FonteListagem::totalOcorrencias() { return contagem_.total().value_or(0); }
