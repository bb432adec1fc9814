#include "app/area_de_trabalho.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

void abrirNaAreaDeTrabalho(const QString &arquivo, QObject *contexto, std::function<void(FalhaAoAbrir)> naoAbriu)
{
    // What QDesktopServices would start, run here so that its exit status is seen: Qt reports
    // success as soon as the opener starts, and a failure after that went unnoticed.
    const QString abridor = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (abridor.isEmpty()) {
        // After the caller's own work, as the other outcome comes.
        QTimer::singleShot(0, contexto, [naoAbriu] { naoAbriu(FalhaAoAbrir::SemAbridor); });
        return;
    }
    // Without a parent: the program it starts must outlive the window, and even the process.
    auto *processo = new QProcess;
    processo->setProgram(abridor);
    processo->setArguments({arquivo});
    processo->setStandardInputFile(QProcess::nullDevice());
    // A program run in the foreground may write for hours; nobody reads it.
    processo->setStandardOutputFile(QProcess::nullDevice());
    processo->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(processo, &QProcess::finished, processo, &QObject::deleteLater);
    QObject::connect(processo, &QProcess::finished, contexto, [naoAbriu](int status, QProcess::ExitStatus modo) {
        if (modo != QProcess::NormalExit || status != 0)
            naoAbriu(FalhaAoAbrir::AbridorFalhou);
    });
    QObject::connect(processo, &QProcess::errorOccurred, contexto, [processo, naoAbriu](QProcess::ProcessError erro) {
        if (erro != QProcess::FailedToStart)
            return;
        processo->deleteLater();
        naoAbriu(FalhaAoAbrir::AbridorFalhou);
    });
    processo->start();
}
