/*
 * Turns the errors a report collected into one text and, by the report's silent mode, drops it,
 * throws it as an Erro, or hands it to the installed error box, falling back to stderr when none
 * is installed.
 */
#include "engine/report_errors.h"

#include "engine/report.h"
#include "engine/resources.h"
#include "platform/erro/Erro.h"

#include <cstdio>

namespace {

std::function<void(const QString &, const QString &)> &errorBox()
{
    static std::function<void(const QString &, const QString &)> box;
    return box;
}

TfrxSilentMode silentMode(const TfrxReport *report)
{
    // The older SilentMode flag wins over NewSilentMode whenever it is set.
    if (report->EngineOptions.SilentMode)
        return simSilent;
    return report->EngineOptions.NewSilentMode;
}

}  // namespace

void frxReportErrors(TfrxReport *report)
{
    const QString text = frxGet(QStringLiteral("clErrors")) + QStringLiteral("\r\n")
                         + report->Errors().join(QStringLiteral("\r\n"));
    switch (silentMode(report)) {
    case simSilent:
        return;
    case simReThrow:
        throw Erro(text);
    case simMessageBoxes:
        if (errorBox())
            errorBox()(frxGet(QStringLiteral("mbError")), text);
        else
            std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return;
    }
}

void frxSetErrorBox(std::function<void(const QString &, const QString &)> box)
{
    errorBox() = std::move(box);
}
