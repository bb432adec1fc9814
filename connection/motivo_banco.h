#pragma once
// The database engine's reasons are English and written for administrators. For the failures a
// user meets when pointing the program at a database, this says in Portuguese what happened and
// what to do; the engine's own text stays after it as the detail.
#include <QString>

// The text that follows "Motivo: " when opening the database at Caminho failed with the engine's
// text MotivoBanco: a Portuguese explanation, a line break and the engine's text, or the engine's
// text alone when the failure is not one of the known ones.
QString explicarFalhaAoAbrir(const QString &caminho, const QString &motivoBanco);

// The whole message of a failure met while using the database after connecting (a program's
// text whose reason follows "Motivo: ", or the engine's text alone), with the engine's text
// replaced by a Portuguese explanation, "\rDetalhe: " and the engine's text, when it is one of
// the known ones: a damaged database, a user without rights, a table or column that is missing.
// Anything else, or a message already explained, comes back as it is.
QString explicarFalhaDoBanco(const QString &mensagem);
