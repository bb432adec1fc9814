#pragma once
// Opening a finished file with the program the desktop keeps for its type (xdg-open, as the
// desktop's own file managers do), without waiting for that program.
#include <QString>

#include <functional>

class QObject;

// Why a file could not be shown.
enum class FalhaAoAbrir {
    SemAbridor,     // no desktop opener installed
    AbridorFalhou,  // the opener ran and ended in failure: no program for the type, or one
                    // that would not start or refused the file
};

// Starts the opener and returns at once. `naoAbriu` is called later, on this thread, when the
// opener is missing or ends in failure; not at all when the file was handed to a program, nor
// once `contexto` is gone. The opener may run as long as the program it started (a desktop
// without a session of its own runs that program in the foreground), so nothing here ends it.
void abrirNaAreaDeTrabalho(const QString &arquivo, QObject *contexto, std::function<void(FalhaAoAbrir)> naoAbriu);
