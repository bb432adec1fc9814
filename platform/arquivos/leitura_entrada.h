#pragma once
// Reading a file the user points the program at (a settings file, a prepared report, a table):
// only a plain file is opened, so a device (/dev/zero), a FIFO or a socket is refused at once
// instead of filling memory or waiting forever; its size is bounded by what such a file can
// sensibly be; its name is used byte for byte, as an output name is (caminho_local.h).
#include <QByteArray>
#include <QString>

namespace entrada {

// The whole file. limite: the most bytes a file of this kind may have; oQue: what such a file
// is called in the message when it has more ("um arquivo de configuração"). Throws Erro
// "Não foi possível ler o arquivo "NOME": REASON." with the reason in Portuguese: it does not
// exist, is a folder, is not a plain file, is too big, has a NUL in its name, cannot be read.
QByteArray lerArquivo(const QString &nome, qint64 limite, const QString &oQue);

}  // namespace entrada
