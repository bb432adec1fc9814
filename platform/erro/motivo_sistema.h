#pragma once
// The system's reason for a failed file operation, as a Brazilian user reads it. The C library
// speaks the machine's language, which on a server is English; the common reasons are said
// here, anything else keeps the library's text.
#include <QString>

#include <cerrno>
#include <cstring>

inline QString motivoDoSistema(int numero) {
    switch (numero) {
    case ENOSPC: return QStringLiteral("disco cheio");
    case EDQUOT: return QStringLiteral("cota de disco esgotada");
    case EFBIG: return QStringLiteral("o arquivo passou do tamanho máximo permitido (disco cheio ou limite de tamanho)");
    case EACCES: return QStringLiteral("permissão negada");
    case EPERM: return QStringLiteral("operação não permitida");
    case EROFS: return QStringLiteral("o disco está montado somente para leitura");
    case EIO: return QStringLiteral("erro de leitura ou gravação no disco");
    case ENOENT: return QStringLiteral("o arquivo ou a pasta não existe");
    case ENOTDIR: return QStringLiteral("uma parte do caminho não é uma pasta");
    case EISDIR: return QStringLiteral("o nome é de uma pasta");
    case ENAMETOOLONG: return QStringLiteral("nome de arquivo longo demais");
    case ELOOP: return QStringLiteral("links simbólicos demais no caminho");
    case EMFILE:
    case ENFILE: return QStringLiteral("arquivos abertos demais");
    case ENOMEM: return QStringLiteral("memória insuficiente");
    case EBUSY: return QStringLiteral("o arquivo está em uso");
    case ETXTBSY: return QStringLiteral("o arquivo está em uso por um programa em execução");
    case EXDEV: return QStringLiteral("a pasta temporária está em outro disco");
    default: return QString::fromLocal8Bit(std::strerror(numero));
    }
}
