#pragma once
// A long batch command's progress, one line on standard error redrawn in place ("Lendo o banco
// de dados: 12.000 linhas", "Gravando as páginas: 30 de 289"), when standard error is a
// terminal; nothing when it is a file or a pipe, where a script reads only the failures. Every
// step is also where a received signal stops the command.
#include <QString>

namespace progresso {

// "Lendo o banco de dados: 12.000 linhas" (total 0) or "Gravando as páginas: 30 de 289";
// redrawn at most ten times a second, and always for the last item. Throws
// sinais::Interrompido once a signal has arrived.
void mostrar(const QString &etapa, qint64 feitos, qint64 total = 0, const QString &unidade = {});

// A step with nothing to show where tests can still stop the command, as at every step of
// mostrar(): the first step of the stage named by QUELVORA_PAUSA_ETAPA creates the file
// QUELVORA_PAUSA_MARCA and waits there for a signal.
void pausarParaTeste(const QString &etapa);

// Ends the line shown, if any, so that what follows starts on a line of its own.
void encerrar();

}  // namespace progresso
