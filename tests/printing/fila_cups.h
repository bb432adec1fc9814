#pragma once
// The real CUPS queue the printing tests print on. Asking for it runs the set-up script (which
// starts cupsd and adds the queue when needed); when CUPS cannot be started the reason comes
// back, and the test skips saying it.
#include <QDir>
#include <QProcess>
#include <QString>

#include <cups/cups.h>

inline const QString kFilaPdf = QStringLiteral("QuelvoraPDF");

// Empty when the queue is there and accepting jobs; otherwise why not.
inline QString PrepararFilaPdf() {
    QProcess script;
    script.start(QStringLiteral(QUELVORA_FONTE "/scripts/preparar-cups"), {});
    script.waitForFinished(60000);
    const QString saida = QString::fromUtf8(script.readAllStandardError()).trimmed();
    cups_dest_t *dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    const bool existe = cupsGetDest(kFilaPdf.toUtf8().constData(), nullptr, n, dests) != nullptr;
    cupsFreeDests(n, dests);
    if (existe) return {};
    return QStringLiteral("CUPS indisponível, teste com impressora real PULADO: ") +
           (saida.isEmpty() ? QStringLiteral("a fila %1 não existe").arg(kFilaPdf) : saida);
}
