#!/usr/bin/python3
"""O, U and the document key of the standard security handler (revision 3, 128 bits), computed
apart from the program with hashlib and a few lines of RC4, for the security tests; passwords in
the PDF's single-byte encoding as pikepdf's codec writes it.

    referencia_seguranca.py DONO USUARIO P ID_HEX  ->  three lines: O, U, key in hexadecimal
"""
import hashlib
import struct
import sys

import pikepdf  # noqa: F401 -- registers the "pdfdoc" codec, the PDF's own single-byte encoding

PAD = bytes.fromhex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A")


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    i = j = 0
    out = bytearray()
    for b in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(b ^ s[(s[i] + s[j]) % 256])
    return bytes(out)


def pad(password):
    return (password.encode("pdfdoc")[:32] + PAD)[:32]


def main():
    dono, usuario, p, ident = sys.argv[1], sys.argv[2], int(sys.argv[3]), bytes.fromhex(sys.argv[4])
    if not dono:
        dono = usuario
    k = hashlib.md5(pad(dono)).digest()
    for _ in range(50):
        k = hashlib.md5(k).digest()
    o = rc4(k, pad(usuario))
    for n in range(1, 20):
        o = rc4(bytes(b ^ n for b in k), o)
    chave = hashlib.md5(pad(usuario) + o + struct.pack("<i", p) + ident).digest()
    for _ in range(50):
        chave = hashlib.md5(chave).digest()
    u = rc4(chave, hashlib.md5(PAD + ident).digest())
    for n in range(1, 20):
        u = rc4(bytes(b ^ n for b in chave), u)
    print(o.hex())
    print((u + bytes(16)).hex())
    print(chave.hex())


if __name__ == "__main__":
    main()
