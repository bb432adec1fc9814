// Fuzz target: a prepared report from outside is either refused with a message when it is
// loaded or exported, or it becomes a PDF that qpdf --check finds clean. A PDF with errors, an
// export that "succeeds" without a file, a refusal without a reason, a crash, a leak or
// undefined behaviour is a finding.
#include "engine/export_filter.h"
#include "engine/preview_pages.h"
#include "engine/report.h"
#include "pdf/pdf_export.h"
#include "platform/erro/Erro.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// qpdf's status for the file: 0 clean, 2 errors, 3 warnings. Its report goes to standard error
// only when `loud`, so that a finding shows what qpdf saw.
int qpdfCheck(const QString &file, bool loud)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!loud)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const QByteArray path = QFile::encodeName(file);
    char *argv[] = {const_cast<char *>("qpdf"), const_cast<char *>("--check"), const_cast<char *>(path.constData()),
                    nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "qpdf", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        __builtin_trap();  // no qpdf: nothing is being checked
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer input;
    input.setData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    input.open(QIODevice::ReadOnly);

    TfrxReport report;
    TfrxPreviewPages pages(&report);
    try {
        pages.LoadFromStream(&input, true);
    } catch (const Erro &e) {
        if (e.mensagem().isEmpty())
            __builtin_trap();
        return 0;
    }

    QBuffer output;
    output.open(QIODevice::WriteOnly);
    TfrxPDFExport filter;
    filter.ShowDialog = false;
    filter.ShowProgress = false;
    filter.Stream = &output;
    report.EngineOptions.NewSilentMode = simSilent;
    if (!frxExportPages(&pages, &filter)) {
        if (report.Errors().isEmpty())
            __builtin_trap();
        return 0;
    }

    static const QString file = QDir::temp().filePath(QStringLiteral("preparado-fuzz-%1.pdf").arg(getpid()));
    QFile pdf(file);
    if (!pdf.open(QIODevice::WriteOnly) || pdf.write(output.data()) != output.size())
        std::abort();
    pdf.close();
    if (qpdfCheck(file, false) != 0) {
        qpdfCheck(file, true);
        __builtin_trap();
    }
    return 0;
}
