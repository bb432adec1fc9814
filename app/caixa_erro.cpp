/*
 * Shows a failure's text in a modal error box. A database failure is first reworded by
 * explicarFalhaDoBanco, then its line breaks are made line feeds.
 */
#include "app/caixa_erro.h"

#include "connection/motivo_banco.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

QString textoParaExibir(const QString &mensagem)
{
    QString texto = mensagem;
    // Pairs are replaced before lone carriage returns, or each CRLF would become two line feeds.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(u'\r', u'\n');
    return texto;
}

void mostrarErro(QWidget *pai, const QString &mensagem)
{
    // No application title is set, so the box carries the executable's name.
    const QString titulo = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QMessageBox caixa(QMessageBox::Critical, titulo, textoParaExibir(explicarFalhaDoBanco(mensagem)), QMessageBox::Ok,
                      pai);
    caixa.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    caixa.exec();
}
