#!/usr/bin/python3
"""The values of the AES 256 bits security handler (revision 6), computed apart from the program:
the password preparation with Python's own stringprep tables and unicodedata, the hashes with
hashlib, AES with the cryptography package.

    referencia_aes256.py DONO USUARIO P ALEATORIO_HEX
        ALEATORIO: the 68 random bytes of one export (key, user salts, owner salts, Perms tail)
    -> seven lines in hexadecimal: prepared user password, prepared owner password, O, U, OE, UE, Perms
"""
import hashlib
import stringprep
import struct
import sys
import unicodedata

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes


def saslprep(text):
    mapped = "".join(" " if stringprep.in_table_c12(c) else c for c in text if not stringprep.in_table_b1(c))
    return unicodedata.normalize("NFKC", mapped).encode("utf-8")[:127]


def aes(key, data, iv=None):
    mode = modes.ECB() if iv is None else modes.CBC(iv)
    enc = Cipher(algorithms.AES(key), mode).encryptor()
    return enc.update(data) + enc.finalize()


def hash_r6(password, salt, udata):
    k = hashlib.sha256(password + salt + udata).digest()
    i = 0
    while True:
        e = aes(k[:16], (password + k + udata) * 64, k[16:32])
        k = [hashlib.sha256, hashlib.sha384, hashlib.sha512][int.from_bytes(e[:16], "big") % 3](e).digest()
        i += 1
        if i >= 64 and e[-1] <= i - 32:
            return k[:32]


def main():
    dono, usuario, p, aleatorio = sys.argv[1], sys.argv[2], int(sys.argv[3]), bytes.fromhex(sys.argv[4])
    chave = aleatorio[:32]
    senha_u, senha_d = saslprep(usuario), saslprep(dono or usuario)
    u = hash_r6(senha_u, aleatorio[32:40], b"") + aleatorio[32:48]
    ue = aes(hash_r6(senha_u, aleatorio[40:48], b""), chave, bytes(16))
    o = hash_r6(senha_d, aleatorio[48:56], u) + aleatorio[48:64]
    oe = aes(hash_r6(senha_d, aleatorio[56:64], u), chave, bytes(16))
    perms = aes(chave, struct.pack("<i", p) + b"\xff\xff\xff\xffTadb" + aleatorio[64:68])
    for valor in (senha_u, senha_d, o, u, oe, ue, perms):
        print(valor.hex())


if __name__ == "__main__":
    main()
