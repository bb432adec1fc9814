#pragma once
// What a typed password becomes inside a protected PDF, and why some cannot be used.
//
// RC4 128 bits (revision 3) stores a password as single bytes and leaves the conversion to each
// reader; readers that convert at all convert to the PDF's own single-byte encoding, so that is
// what we write, and a character it cannot hold is refused rather than silently replaced.
// AES 256 bits (revision 6) takes the password as UTF-8 after the string preparation for
// passwords (spaces and invisible marks mapped, compatibility normalisation), so the same typed
// text opens the file in every reader.
#include <QByteArray>
#include <QString>

enum class TfrxPDFEncryption : quint8 { RC4_128, AES_256 };

// The password in the PDF's single-byte encoding; a character it cannot hold becomes "?" (check
// frxPasswordProblem first).
QByteArray frxPasswordRC4(const QString &password);

// The prepared password as UTF-8, cut to its first 127 bytes.
QByteArray frxPasswordAES(const QString &password);

// Empty when the password can protect a file with that method; otherwise the reason, in
// Portuguese, written to follow "A senha do usuário " ("tem caracteres que ...").
QString frxPasswordProblem(const QString &password, TfrxPDFEncryption method);

// The same for a document's two passwords, the user's first: the whole sentence ("A senha do
// usuário tem ..."), empty when both can be used; ownerAtFault says which one it is about.
QString frxPasswordsProblem(const QString &userPassword, const QString &ownerPassword, TfrxPDFEncryption method,
                            bool *ownerAtFault = nullptr);
