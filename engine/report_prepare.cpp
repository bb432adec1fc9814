/*
 * Runs a report's band engine over its prepared pages and shows them through a preview host
 * installed once for the whole process. frxPrepareReport resets errors, checks data sets, may save
 * the report first so the run's changes are undone, accepts only an empty script, and ends by
 * handing any collected errors to frxReportErrors. frxShowReport either prepares and then shows,
 * or opens the modal preview first and lets a timer start the preparation inside its loop.
 */
#include "engine/report_prepare.h"

#include "engine/band_engine.h"
#include "engine/preview_pages.h"
#include "engine/report.h"
#include "engine/resources.h"
#include "platform/erro/Erro.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTimer>

#include <memory>

namespace {

TfrxPreviewHost &previewHost()
{
    static TfrxPreviewHost host;
    return host;
}

// The report script runs no code of its own: only an empty main block is accepted, anything
// else is an error rather than silently skipped statements.
bool scriptIsEmpty(const QStringList &script, QString &problem)
{
    QString text = script.join(QLatin1Char('\n'));
    // Three comment kinds are stripped first, so "begin { note } end." compacts to "begin end."
    // and passes.
    text.remove(QRegularExpression(QStringLiteral("//[^\\n]*")));
    text.remove(QRegularExpression(QStringLiteral("\\{[^}]*\\}")));
    text.remove(QRegularExpression(QStringLiteral("\\(\\*.*?\\*\\)"),
                                   QRegularExpression::DotMatchesEverythingOption));
    const QString compact = text.simplified().toLower();
    if (compact.isEmpty() || compact == QLatin1String("begin end.") || compact == QLatin1String("begin end"))
        return true;
    problem = QStringLiteral("o script do relatório só pode ter um bloco principal vazio");
    return false;
}

// The report as it was before the run, held in memory or in a temporary file.
class SavedReport {
public:
    explicit SavedReport(TfrxReport *report) : FReport(report)
    {
        // A temporary file under TempDir, or under the system temp path when TempDir is empty,
        // holds the copy; if it cannot be opened, a memory buffer is used instead.
        if (report->EngineOptions.UseFileCache) {
            const QString dir = report->EngineOptions.TempDir.isEmpty() ? QDir::tempPath()
                                                                        : report->EngineOptions.TempDir;
            auto file = std::make_unique<QTemporaryFile>(dir + QStringLiteral("/frXXXXXX"));
            if (file->open())
                FStream = std::move(file);
        }
        if (!FStream) {
            auto buffer = std::make_unique<QBuffer>();
            buffer->open(QIODevice::ReadWrite);
            FStream = std::move(buffer);
        }
        FPassword = report->ReportOptions.Password;
        FPrintOptions = report->PrintOptions;
        // The password is cleared while saving so the copy does not hold it, and it is put back on
        // both the success and the failure path.
        report->ReportOptions.Password.clear();
        try {
            report->SaveToStream(FStream.get());
        } catch (...) {
            report->ReportOptions.Password = FPassword;
            throw;
        }
        report->ReportOptions.Password = FPassword;
    }

    void Restore()
    {
        // Reloading replaces the report's state, so the run's errors are kept and added again
        // afterwards.
        const QStringList errors = FReport->Errors();
        FStream->seek(0);
        FReport->LoadFromStream(FStream.get());
        FReport->ReportOptions.Password = FPassword;
        FReport->PrintOptions = FPrintOptions;
        FReport->ClearErrors();
        for (const QString &e : errors)
            FReport->AddError(e);
    }

private:
    TfrxReport *FReport;
    std::unique_ptr<QIODevice> FStream;
    QString FPassword;
    TfrxPrintOptions FPrintOptions;
};

}  // namespace

TfrxPreviewPages &frxPreparedPages(TfrxReport *report)
{
    auto *pages = dynamic_cast<TfrxPreviewPages *>(report->PreviewPages);
    if (!pages)
        throw Erro(QStringLiteral("O relatório %1 não tem páginas preparadas.").arg(report->Name()));
    return *pages;
}

bool frxPrepareReport(TfrxReport *report, bool clearLastReport)
{
    TfrxPreviewPages &pages = frxPreparedPages(report);
    if (clearLastReport)
        pages.Clear();
    // Errors and Terminated left by an earlier run must not decide this one.
    report->ClearErrors();
    report->Terminated = false;

    bool result = false;
    if (report->CheckDataSets()) {
        std::unique_ptr<SavedReport> saved;
        try {
            if (report->EngineOptions.DestroyForms)
                saved = std::make_unique<SavedReport>(report);

            QString problem;
            report->ClearExpressionCache();
            if (!scriptIsEmpty(report->ScriptText, problem)) {
                report->AddError(frxGet(QStringLiteral("clScrError")).arg(QStringLiteral("1:1"), problem));
            } else if (!report->Terminated) {
                TfrxEngine engine(report, &pages);
                report->Engine = &engine;
                // Detach clears report->Engine on every way out of this block, an exception from
                // Run included, so the report never points at the destroyed engine.
                struct Detach {
                    TfrxReport *r;
                    ~Detach() { r->Engine = nullptr; }
                } detach{report};
                if (engine.Run())
                    result = true;
                else if (previewHost().Close)
                    previewHost().Close(report);
            }
        } catch (const Erro &e) {
            report->AddError(e.mensagem());
        } catch (const std::exception &e) {
            report->AddError(QString::fromUtf8(e.what()));
        }
        // Restore runs after the catches, so the report is restored whether the run returned or
        // threw; a failing restore adds its own error.
        if (saved) {
            try {
                saved->Restore();
            } catch (const Erro &e) {
                report->AddError(e.mensagem());
            }
        }
    }

    // Any error, from the run or from the restore, makes the result false even when Run succeeded.
    if (!report->Errors().isEmpty()) {
        result = false;
        frxReportErrors(report);
    }
    return result;
}

void frxShowReport(TfrxReport *report, bool clearLastReport)
{
    TfrxPreviewPages &pages = frxPreparedPages(report);
    if (clearLastReport)
        pages.Clear();

    TfrxPreviewHost &host = previewHost();
    if (!report->OldStyleProgress) {
        if (!host.Show) {
            // Nothing to show the pages in: prepare them where the preview would have.
            frxPrepareReport(report, false);
            return;
        }
        // The timer lives only as long as the (modal) window, so it cannot fire for a report
        // that is gone.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [report, &timer] {
            timer.stop();
            frxPrepareReport(report, false);
        });
        // Show blocks until the window closes, so the timer is started before it; its timeout
        // prepares the pages inside Show's loop.
        timer.start(50);
        host.Show(report);
        return;
    }
    // Old-style progress prepares first and opens the preview only when preparation succeeded.
    if (!frxPrepareReport(report, false))
        return;
    if (host.Show)
        host.Show(report);
}

void frxSetPreviewHost(TfrxPreviewHost host)
{
    previewHost() = std::move(host);
}
