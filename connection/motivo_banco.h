#pragma once
// The database engine's reasons are English and written for administrators. For the failures a
// user meets when pointing the program at a database, this says in Portuguese what happened and
// what to do; the engine's own text stays after it as the detail.
#include <QString>

// The text that follows "Motivo: " when opening the database at Caminho failed with the engine's
// text MotivoBanco: a Portuguese explanation, a line break and the engine's text, or the engine's
// text alone when the failure is not one of the known ones.
QString explicarFalhaAoAbrir(const QString &caminho, const QString &motivoBanco);
