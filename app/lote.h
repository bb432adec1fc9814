#pragma once
// What every batch command shares: the same code paths as the window, output as UTF-8 text on
// standard output, failures as the program's Portuguese texts on standard error and exit
// status 1 (2 for a command line the program cannot take).
#include <QString>
#include <QStringList>

class Erro;

// One batch command: the words after its name on the command line; returns the exit status.
using ComandoDeLote = int (*)(const QStringList &argumentos);

// As it is (add the line break yourself), flushed at once: a failed write (a full disk, a closed
// pipe) throws Erro, so the command does not report success over a cut output.
void escreverSaida(const QString &texto);
void escreverErro(const QString &texto);   // one message, line break added
int falhar(const QString &mensagem);       // writes the message, returns 1
int falhar(const Erro &erro);              // writes the message, returns 2 for a usage error, else 1

// A field of a tab-separated line as scripts read it: tabs, line breaks, NUL and the other
// control characters become blanks, so that one record stays one line.
QString campoDeLinha(const QString &texto);

// Runs the batch command named by argv[1] (see the table in app/lote.cpp), or answers --help and
// --version; returns the exit status.
int executarLote(int argc, char **argv);
