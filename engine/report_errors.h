#pragma once
// Reporting the errors a report collected (TfrxReport::Errors) at the end of a run or an
// export: the one place that turns the collected texts into a message box, nothing, or an Erro.
// The error box is a hook, installed by the layers that have widgets.
#include <QString>

#include <functional>

class TfrxReport;

// Reports the collected errors as "Erro(s) encontrado(s):", CR LF and the errors, as the engine
// options' NewSilentMode says: an error box, nothing, or an Erro raised with that text.
void frxReportErrors(TfrxReport *report);

// The error box of simMessageBoxes: title and text. Without one the text goes to stderr.
void frxSetErrorBox(std::function<void(const QString &title, const QString &text)> box);
