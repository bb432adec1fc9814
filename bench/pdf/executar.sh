#!/usr/bin/env bash
# One run of every PDF writer on the same machine, as one table of pages per second of processor
# time (user + system of the process):
#   - for each prepared-report file given, the whole command `quelvora --pdf X --preparado R.fp3`
#     (start, load, rebuild, draw, write) and bench_pdf's export of it (loaded before the clock;
#     rebuilding alone beside it);
#   - the comparison page (bench/pdf/pagina_comparacao.h) written PAGINAS times by our writer
#     (bench_pdf --sintetica, rebuilding from prepared pages included), libharu (compressed, as
#     it compresses: zlib's default level; and without compression), the floor writer
#     (bench_piso), Qt's QPdfWriter and ReportLab's canvas.
# The whole set runs VEZES times (default 3) in turns, so that the machine's changing load falls
# on every line alike; printed are the medians.
#
#   bench/pdf/executar.sh BUILD PAGINAS RELATORIO.fp3...
set -euo pipefail
build=$(cd "${1:?uso: bench/pdf/executar.sh BUILD PAGINAS RELATORIO.fp3...}" && pwd)
paginas=${2:?uso: bench/pdf/executar.sh BUILD PAGINAS RELATORIO.fp3...}
shift 2
aqui=$(cd "$(dirname "$0")" && pwd)
vezes=${VEZES:-3}
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

nomes=()
for fp3 in "$@"; do nomes+=("quelvora --pdf $fp3" "bench_pdf $fp3"); done
nomes+=("sintetica: bench_pdf --sintetica")
if [ -x "$build/bench_libharu" ]; then
  nomes+=("sintetica: libharu" "sintetica: libharu sem compressão")
else
  echo "# bench_libharu ausente: scripts/dependencias-bench instala libhpdf-dev; depois reconfigure" >&2
fi
nomes+=("sintetica: bench_piso" "sintetica: QPdfWriter" "sintetica: ReportLab")

# What a bench prints as "paginas N", CPU seconds under the name given and "bytes_por_pagina B",
# as "N S B".
campos() { awk -v cpu="$1" '/^paginas /{p=$2} $1 == cpu {c=$2} /^bytes_por_pagina /{b=$2} END {print p, c, b}'; }
simples() { "$@" 2>/dev/null | campos cpu_s; }

declare -A medidas=() reconstrucao=()
echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) núcleos, $(free -g | awk '/Mem:/{print $2}') GiB, carga $(cut -d' ' -f1-3 /proc/loadavg)"
for ((v = 0; v < vezes; v++)); do
  for nome in "${nomes[@]}"; do
    case $nome in
      "quelvora --pdf "*)
        fp3=${nome#quelvora --pdf }
        cpu=$(/usr/bin/time -f "%U %S" "$build/quelvora" --pdf "$tmp/q.pdf" --preparado "$fp3" 2>&1 >/dev/null \
              | tail -1 | awk '{print $1 + $2}')
        n=$(qpdf --show-npages "$tmp/q.pdf")
        linha="$n $cpu $(($(stat -c %s "$tmp/q.pdf") / n))" ;;
      "bench_pdf "*)
        fp3=${nome#bench_pdf }
        saida=$("$build/bench_pdf" "$fp3" --vezes 1 --saida "$tmp/r.pdf" 2>/dev/null)
        linha=$(campos exportacao_cpu_s <<<"$saida")
        reconstrucao[$nome]+="$(awk '/^reconstrucao_paginas_por_s /{print $2}' <<<"$saida")"$'\n' ;;
      "sintetica: bench_pdf --sintetica")
        saida=$("$build/bench_pdf" --sintetica "$paginas" --vezes 1 --saida "$tmp/s.pdf" 2>/dev/null)
        linha=$(campos exportacao_cpu_s <<<"$saida")
        reconstrucao[$nome]+="$(awk '/^reconstrucao_paginas_por_s /{print $2}' <<<"$saida")"$'\n' ;;
      "sintetica: libharu") linha=$(simples "$build/bench_libharu" "$paginas" "$tmp/h.pdf") ;;
      "sintetica: libharu sem compressão")
        linha=$(simples "$build/bench_libharu" "$paginas" "$tmp/h.pdf" --sem-compressao) ;;
      "sintetica: bench_piso") linha=$(simples "$build/bench_piso" "$paginas" "$tmp/p.pdf") ;;
      "sintetica: QPdfWriter") linha=$(simples "$build/bench_qpdfwriter" "$paginas" "$tmp/w.pdf") ;;
      "sintetica: ReportLab") linha=$(simples /usr/bin/python3 "$aqui/bench_reportlab.py" "$paginas" "$tmp/l.pdf") ;;
    esac
    medidas[$nome]+="$linha"$'\n'
    echo "# rodada $((v + 1)): $nome: $linha" >&2
  done
done
echo "# fim $(date -u '+%H:%M UTC'), carga $(cut -d' ' -f1-3 /proc/loadavg); medianas de $vezes rodadas"

mediana() { sort -g | awk 'NF {v[++n]=$0} END {print v[int((n+1)/2)]}'; }
echo "| O quê | Páginas | CPU (mediana) | Páginas/s de CPU | Reconstrução sozinha, páginas/s | Bytes/página |"
echo "|---|---|---|---|---|---|"
for nome in "${nomes[@]}"; do
  p=$(printf '%s' "${medidas[$nome]}" | awk 'NF {print $1}' | mediana)
  c=$(printf '%s' "${medidas[$nome]}" | awk 'NF {print $2}' | mediana)
  b=$(printf '%s' "${medidas[$nome]}" | awk 'NF {print $3}' | mediana)
  r=$(printf '%s' "${reconstrucao[$nome]:-}" | mediana)
  awk -v n="$nome" -v p="$p" -v c="$c" -v r="${r:-—}" -v b="$b" \
    'BEGIN {printf "| %s | %d | %.3f s | %.0f | %s | %.0f |\n", n, p, c, p / c, r, b}'
done
