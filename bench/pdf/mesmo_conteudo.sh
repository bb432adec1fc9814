#!/usr/bin/env bash
# Whether two PDF exports of the same prepared report hold the same document: every object with
# its stream decompressed (page contents, fonts and their programs, the page tree), compared byte
# for byte after qpdf's normal form, the dates and the document ID aside. Compressed bytes may
# differ (another deflate implementation); what the file says may not.
#
#   bench/pdf/mesmo_conteudo.sh ANTES.pdf DEPOIS.pdf
set -euo pipefail
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
normal() {
  qpdf --qdf --object-streams=disable --static-id --decode-level=generalized "$1" "$tmp/$2.qdf"
  # Dates and the ID are the only things two runs may write differently.
  sed -E -e 's#/(CreationDate|ModDate) \([^)]*\)#/\1 ()#g' -e 's#/ID \[<[0-9a-f]+> ?<[0-9a-f]+>\]#/ID []#' \
    "$tmp/$2.qdf" > "$tmp/$2.txt"
}
normal "$1" a
normal "$2" b
if cmp -s "$tmp/a.txt" "$tmp/b.txt"; then
  echo "iguais: $(grep -c '^%% Page' "$tmp/a.txt") páginas, $(wc -c < "$tmp/a.txt") bytes normalizados"
else
  echo "DIFERENTES:"; diff "$tmp/a.txt" "$tmp/b.txt" | head -20; exit 1
fi
