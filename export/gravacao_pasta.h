#pragma once
// A set of files (the pages of one report) that replaces the set in a folder only when the new
// set is complete.
//
// The new files go to a hidden folder beside the target (".qv??????.tmp", short, so that any
// legal target name works); concluir() exchanges the two folders in one step, carrying
// everything that is not part of a set (anything the user keeps there) across. Until then the
// folder holds the old set whole; after a failure or a cancel the new files are gone, and a
// run killed outright leaves only the hidden folder, never a file that looks finished. When
// something of the user's cannot go across, nothing changes.
//
// Names are used as given, as GravacaoSegura uses them; a link to a folder is written through.
#include "platform/erro/Erro.h"

#include <QString>
#include <functional>
#include <memory>

class QIODevice;

class GravacaoDePasta {
public:
    // parteDoConjunto: whether a file name in the old folder belongs to the set that the new
    // one replaces (those are not carried across). Throws Erro when the target is not a folder,
    // is protected against writing, or its parent takes no files.
    GravacaoDePasta(const QString &pasta, std::function<bool(const QByteArray &nome)> parteDoConjunto);
    ~GravacaoDePasta();
    GravacaoDePasta(const GravacaoDePasta &) = delete;
    GravacaoDePasta &operator=(const GravacaoDePasta &) = delete;

    // Throws Erro, before anything changes, when the name is taken in the target folder by
    // something other than a plain file (a link, a folder of the user's): the new set could
    // not take that name without losing a page or the user's entry.
    void conferirNome(const QString &nome) const;

    // One file of the new set (its name checked as above); escrever returns false when its writer failed, with its own
    // reason in motivo. What the writer's libraries print on standard error meanwhile is dropped. Throws Erro naming the file in the target folder and the reason.
    void gravar(const QString &nome, const std::function<bool(QIODevice &, QString &motivo)> &escrever);

    // Puts the new set in place of the old one. Throws Erro.
    void concluir();

    struct Estado;

private:
    std::unique_ptr<Estado> estado_;
};
