#pragma once
// The short hidden name our writers use for what is not finished yet: ".qv??????.tmp", 13 bytes,
// so that a target name of up to the system's 255 bytes still leaves room for it beside it, and
// plainly not a finished file to whoever lists the folder.
#include <QByteArray>
#include <QRandomGenerator>

#include <cerrno>

// Calls criar(nome) with fresh names until it succeeds, or fails for another reason than the
// name being taken (errno then says why). The name created, or an empty one on failure.
template <class Criar>
QByteArray criarComNomeTemporario(Criar &&criar)
{
    static const char letras[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        QByteArray nome(".qv");
        for (int i = 0; i < 6; ++i)
            nome += letras[QRandomGenerator::global()->bounded(int(sizeof letras - 1))];
        nome += ".tmp";
        if (criar(nome.constData()))
            return nome;
        if (errno != EEXIST)
            return {};
    }
    return {};
}
