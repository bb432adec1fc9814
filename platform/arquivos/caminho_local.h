#pragma once
// File names exactly as the user gave them. A Linux name is bytes, not necessarily UTF-8; Qt
// reads such bytes as U+FFFD, and the file then written is another file. Here a byte that is not
// part of valid UTF-8 becomes the lone surrogate U+DC80..U+DCFF (as other platforms do) and
// turns back into the same byte on the way out, so the name reaches the file system unchanged.
#include <QByteArray>
#include <QString>

namespace caminho {

QString deBytes(const QByteArray &bytes);  // from argv or the file system
QByteArray paraBytes(const QString &nome); // back to the same bytes

// The name's bytes as an absolute path (the current folder read by its bytes too), with the
// symbolic links at its end followed: writing through a link writes its target. A link to a
// file yet to be made leads to that name. Trailing slashes are dropped.
QByteArray absolutoSemLinks(const QString &nome);

}  // namespace caminho
