#pragma once
// The batch commands as a script runs them: the real executable, its exit status and its two
// output streams.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace lote {

struct Resultado {
    int status;
    QString saida;
    QString erro;
};

// What a case changes in the run: the environment (after the defaults below) and where standard
// output goes ("/dev/full", say) instead of being read back.
struct Ajustes {
    std::function<void(QProcessEnvironment &)> ambiente;
    QString saidaEm;
    std::function<void(QProcess &)> durante;  // while it runs (sending it a signal, say)
};

// Alias store and settings folders point at an empty folder, so only the database given counts.
// No runtime folder, as under cron: the commands must not warn about it on standard error.
// programa: the program that runs (the executable itself, or a shell that gives it bytes Qt
// would not pass).
inline Resultado executarCom(const QString &programa, const QStringList &argumentos, const QString &banco,
                             const Ajustes &ajustes = {})
{
    QTemporaryDir config;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("XDG_CONFIG_HOME", config.path());
    ambiente.insert("XDG_CONFIG_DIRS", config.path());
    ambiente.remove("XDG_RUNTIME_DIR");
    ambiente.remove("CAMINHOBANCOVOSTREN");
    ambiente.remove("USUARIOBANCOVOSTREN");
    ambiente.remove("SENHABANCOVOSTREN");
    if (!banco.isEmpty()) {
        ambiente.insert("CAMINHOBANCOVOSTREN", banco);
        ambiente.insert("USUARIOBANCOVOSTREN", "SYSDBA");
        ambiente.insert("SENHABANCOVOSTREN", "masterkey");
    }
    if (ajustes.ambiente)
        ajustes.ambiente(ambiente);
    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    if (!ajustes.saidaEm.isEmpty())
        processo.setStandardOutputFile(ajustes.saidaEm);
    processo.start(programa, argumentos);
    if (ajustes.durante)
        ajustes.durante(processo);
    const bool terminou = processo.waitForFinished(120000);
    EXPECT_TRUE(terminou) << argumentos.join(' ').toStdString();
    if (!terminou) {
        // An attached embedded engine ignores a polite end.
        processo.kill();
        processo.waitForFinished();
    }
    EXPECT_EQ(processo.exitStatus(), QProcess::NormalExit) << argumentos.join(' ').toStdString();
    return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardOutput()),
            QString::fromUtf8(processo.readAllStandardError())};
}

inline Resultado executar(const QStringList &argumentos, const QString &banco, const Ajustes &ajustes = {})
{
    return executarCom(QStringLiteral(QUELVORA_BUILD "/quelvora"), argumentos, banco, ajustes);
}

// A failure as a script sees it: status 1 (2 for a command line refused, whose message ends in
// the usage), nothing on standard output, the message on standard error as one or more whole
// lines.
inline void esperarFalha(const Resultado &r, const QString &inicio)
{
    EXPECT_EQ(r.status, r.erro.contains(QLatin1String("\nUso: quelvora ")) ? 2 : 1) << r.erro.toStdString();
    EXPECT_EQ(r.saida, "");
    EXPECT_TRUE(r.erro.startsWith(inicio)) << r.erro.toStdString();
    EXPECT_TRUE(r.erro.endsWith(u'\n'));
    EXPECT_FALSE(r.erro.contains(u'\r'));  // a bare carriage return would hide the first line
}

}  // namespace lote
