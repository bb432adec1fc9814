#pragma once
// What the writers that keep their own temporary file (the prepared report's, the PDF
// writer's, both over QSaveFile) share with the program's safe writer: a file the user
// protected is refused with the same message, and a failed write says "disco cheio" when that
// is why, instead of the library's English text.
#include "platform/erro/Erro.h"
#include "platform/erro/motivo_sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

// Throws when the file exists and is protected against writing: no write bit (the
// administrator, whom the system lets write anyway, must respect it too) or not writable by us.
inline void recusarArquivoProtegido(const QString &arquivo) {
    const QByteArray local = QFile::encodeName(QFileInfo(arquivo).canonicalFilePath());
    struct stat s {};
    if (local.isEmpty() || ::stat(local.constData(), &s) != 0 || !S_ISREG(s.st_mode))
        return;
    if ((s.st_mode & 0222) == 0 || ::access(local.constData(), W_OK) != 0)
        throw Erro(QStringLiteral("O arquivo \"%1\" está protegido contra gravação e não foi substituído. "
                                  "Retire a proteção ou informe outro nome.")
                       .arg(QDir::toNativeSeparators(arquivo)));
}

// The reason of a failed write to arquivo: "disco cheio" when its folder has no room left,
// else the library's text.
inline QString motivoDaFalhaDeGravacao(const QString &arquivo, const QString &textoDaBiblioteca) {
    struct statvfs espaco {};
    const QByteArray pasta = QFile::encodeName(QFileInfo(arquivo).absolutePath());
    if (::statvfs(pasta.constData(), &espaco) == 0 && espaco.f_bavail == 0)
        return motivoDoSistema(ENOSPC);
    return textoDaBiblioteca;
}
