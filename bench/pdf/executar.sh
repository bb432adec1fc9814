#!/usr/bin/env bash
# One run of every PDF writer on the same machine: the report's export (prepared pages in hand,
# rebuilding included) for each prepared-report file given, then the comparison page written by
# our writer, Qt's QPdfWriter and ReportLab's canvas.
#
#   bench/pdf/executar.sh BUILD PAGINAS RELATORIO.fp3...
set -euo pipefail
build=$1; paginas=$2; shift 2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for fp3 in "$@"; do
  echo "## relatorio $fp3"
  "$build/bench_pdf" "$fp3" --vezes "${VEZES:-3}" --saida "$tmp/r.pdf" 2>/dev/null
done
echo "## sintetica: este escritor"
"$build/bench_pdf" --sintetica "$paginas" --vezes 3 --saida "$tmp/s.pdf" 2>/dev/null
echo "## sintetica: QPdfWriter"
"$build/bench_qpdfwriter" "$paginas" "$tmp/q.pdf" 2>/dev/null
echo "## sintetica: ReportLab"
/usr/bin/python3 "$(dirname "$0")/bench_reportlab.py" "$paginas" "$tmp/l.pdf"
