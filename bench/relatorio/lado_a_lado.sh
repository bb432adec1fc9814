#!/usr/bin/env bash
# Two builds side by side in one run, interleaved round by round so that both meet the same
# load: preparing and rebuilding the report from a database (bench_relatorio), the PDF export of
# a prepared report and of the comparison page (bench_pdf). Each database copy is opened by one
# process at a time.
#
#   bench/relatorio/lado_a_lado.sh BUILD_ANTES BUILD_DEPOIS BANCO.fdb RELATORIO.fp3 [VOLTAS]
set -euo pipefail
antes=$1; depois=$2; banco=$3; fp3=$4; voltas=${5:-3}
echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for volta in $(seq "$voltas"); do
  for b in "$antes" "$depois"; do
    echo "## $b volta $volta, load $(cut -d' ' -f1-3 /proc/loadavg)"
    "$b/bench_relatorio" "$banco" --vezes 3 2>/dev/null
    "$b/bench_pdf" "$fp3" --vezes 3 2>/dev/null | tr '\n' ' '; echo
    "$b/bench_pdf" --sintetica 1800 --vezes 3 2>/dev/null | tr '\n' ' '; echo
  done
done
echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1-3 /proc/loadavg)"
