/*
 * Draws one progress line on standard error, rewritten in place with a carriage return. The flag
 * linhaAberta is shared by mostrar() and encerrar(), so the closing line break is written only
 * after something was drawn. Each call to mostrar() first goes through the test pause and the
 * signal check, so both happen even when standard error is not a terminal.
 */
#include "app/progresso.h"

#include "app/sinais.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace progresso {
namespace {

bool linhaAberta = false;

bool noTerminal()
{
    // Asked once; later calls reuse the answer.
    static const bool terminal = ::isatty(STDERR_FILENO) == 1;
    return terminal;
}

}  // namespace

void pausarParaTeste(const QString &etapa)
{
    static bool pausou = false;
    static const QString esperada = qEnvironmentVariable("QUELVORA_PAUSA_ETAPA");
    if (pausou || esperada.isEmpty() || !etapa.startsWith(esperada))
        return;
    pausou = true;
    QFile marca(qEnvironmentVariable("QUELVORA_PAUSA_MARCA"));
    marca.open(QIODevice::WriteOnly);
    marca.close();
    // Waits with no timeout: only a received signal ends the wait, and pausou limits it to the
    // first matching step.
    while (!sinais::recebido())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void mostrar(const QString &etapa, qint64 feitos, qint64 total, const QString &unidade)
{
    pausarParaTeste(etapa);
    sinais::verificar();
    if (!noTerminal())
        return;
    static QElapsedTimer relogio;
    const bool ultimo = total > 0 && feitos >= total;
    // Within 100 ms of the last drawing only the final item gets through. With total 289, item 288
    // at 50 ms is skipped, but 289 is drawn.
    if (relogio.isValid() && relogio.elapsed() < 100 && !ultimo)
        return;
    relogio.start();
    // Numbers the Brazilian way whatever the machine's locale.
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QString texto = etapa + QStringLiteral(": ") + brasil.toString(feitos);
    if (total > 0)
        texto += QStringLiteral(" de ") + brasil.toString(total);
    if (!unidade.isEmpty())
        texto += u' ' + unidade;
    // "\033[K" clears what a longer earlier text left at the end of the line.
    const QByteArray linha = "\r" + texto.toUtf8() + "\033[K";
    std::fwrite(linha.constData(), 1, size_t(linha.size()), stderr);
    std::fflush(stderr);
    linhaAberta = true;
}

void encerrar()
{
    if (!linhaAberta)
        return;
    std::fputs("\n", stderr);
    std::fflush(stderr);
    linhaAberta = false;
}

}  // namespace progresso
