#pragma once
// Writing a file so that what stood under its name is replaced only by a complete new file.
//
// The new content goes to a temporary file in the same folder (a rename across file systems
// would not be atomic) and takes the name only in concluir(). After a failure, a cancel or a
// crash the old file is untouched and the temporary one is gone (or, after a crash, left
// under a short hidden name, ".qv??????.tmp", that is clearly not a finished file).
//
// The name is used as given: its bytes (see caminho_local.h) reach the file system unchanged,
// a symbolic link is written through to its target, and a file the user protected against
// writing is refused rather than replaced. The temporary file has a short name of its own, so a
// target name of up to 255 bytes works.
#include "platform/erro/Erro.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

class GravacaoSegura {
public:
    // Checks the target and creates the temporary file. Throws Erro, before anything is
    // written, when the target is a folder, is protected against writing, or the folder does
    // not exist or takes no files. oQue names the content in messages ("a planilha").
    explicit GravacaoSegura(const QString &destino, const QString &oQue = QStringLiteral("a planilha"));
    ~GravacaoSegura();  // removes the temporary file unless concluir() succeeded
    GravacaoSegura(const GravacaoSegura &) = delete;
    GravacaoSegura &operator=(const GravacaoSegura &) = delete;

    // As the user gave it: what every message names.
    const QString &destino() const { return destino_; }
    // A short plain path that reaches the temporary file whatever bytes the folder's name has,
    // for writers that open a file by name.
    QString arquivoTemporario() const;
    // The temporary file, open for writing; a failed write says why in errorString().
    QIODevice &dispositivo();

    // The message of a failed write: the user's file, the old one kept, the reason.
    Erro falha(const QString &motivo) const;
    Erro falhaDoSistema(int numero) const;

    // Throws the message of a failed write when one of dispositivo()'s writes failed, so that
    // a writer's own complaint about it gives way to the system's reason.
    void verificarEscrita() const;

    // Flushes the temporary file to disk and renames it over the target. Throws Erro.
    void concluir();

    struct Estado;

private:
    QString destino_;
    std::unique_ptr<Estado> estado_;
};
