#!/usr/bin/python3
"""Opens a PDF with pikepdf as a reader would and says what it found, for the protection tests.

    leitor_pikepdf.py ARQUIVO SENHA
    -> "senha recusada" and status 3, or: the permissions line, then the SHA-256 of each page's
       decoded content stream, one line per page
"""
import hashlib
import sys

import pikepdf


def main():
    arquivo, senha = sys.argv[1], sys.argv[2]
    try:
        pdf = pikepdf.open(arquivo, password=senha)
    except pikepdf.PasswordError:
        print("senha recusada")
        sys.exit(3)
    a = pdf.allow
    print("imprimir=%d copiar=%d modificar=%d anotar=%d"
          % (a.print_highres, a.extract, a.modify_other, a.modify_annotation))
    for pagina in pdf.pages:
        print(hashlib.sha256(pagina.Contents.read_bytes()).hexdigest())


if __name__ == "__main__":
    main()
