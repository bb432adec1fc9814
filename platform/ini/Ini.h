#pragma once
// Reading of the ERP's settings files with the rules its own programs use: section and key
// names match without regard to case, a missing section or key reads as the empty text, and a
// value is what follows the first '=' as the Windows INI reading the ERP uses returns it: blanks
// around it removed, then one pair of enclosing double quotes. Nothing else is touched, because
// encoded credentials are decoded character by character.
// QSettings is deliberately not used: it rewrites values (escapes, lists).
//
// The files come from Windows machines as often as from Linux ones: a UTF-16 file with its
// byte-order mark is read as such, text that is valid UTF-8 as UTF-8 (a leading byte-order mark
// dropped), anything else as code page 1252.
#include "platform/erro/Erro.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace ini {

class ArquivoIni {
public:
    // Throws Erro with a Portuguese text when the file cannot be read.
    static ArquivoIni ler(const QString &caminho);
    static ArquivoIni deTexto(const QString &texto);

    bool temSecao(const QString &secao) const;
    QString valor(const QString &secao, const QString &chave) const;

    // The section's lines in file order, as written: every line up to the next section header
    // that is neither blank nor a ';' comment, with or without an '='.
    QStringList linhas(const QString &secao) const;

private:
    struct Secao {
        QString nome;
        QStringList linhas;
    };
    const Secao *secao(const QString &nome) const;
    std::vector<Secao> secoes_;
};

// The first line of a text file without its line break; the empty text for an empty file.
// Throws Erro with a Portuguese text when the file cannot be read.
QString lerPrimeiraLinha(const QString &caminho);

// The whole file as text (UTF-8 when valid, else code page 1252). Throws Erro when unreadable.
QString lerTexto(const QString &caminho);

}  // namespace ini
