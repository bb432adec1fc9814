#pragma once
// Qt's own file dialog as a Brazilian user reads it. Qt's Portuguese translation covers the
// dialog's words, but three things in its list of files come from the machine's locale or from
// no translation at all: a folder's type ("Folder"), the date of change and the size, written
// the machine's way (on an English or C locale "12/13/26 4:58 AM" and "1.5 KiB"). Every file
// dialog of the program goes through here after choosing the non-native dialog.
class QFileDialog;

void aportuguesarDialogoArquivos(QFileDialog &dialogo);
