#!/usr/bin/env bash
# The batch commands whole beside the floor, in one run, on demo catalogues.
#   bench/comandos.sh BUILD_DIR [PASTA_DAS_BASES] [TAMANHOS...]
# For each size (default 100000) the demo database of seed 3 is made once in the folder (default
# /tmp/quelvora-bench-comandos) and reused. Each measurement runs REPETICOES times (default 5),
# alternating, and the median of the wall-clock times is printed with the user CPU and the peak
# resident memory of the median run:
#   piso        isql: the statement sqlPisoContagem (one count over the four joins with the
#               tax-profile exclusion), the least any output must do
#   listagem-sql isql: the program's listing statement alone, rows fetched and discarded
#   --listagem, --planilha, --relatorio-preparado   the commands, branch 1, all products
set -euo pipefail
build=$(cd "${1:?uso: bench/comandos.sh BUILD_DIR [PASTA] [TAMANHOS...]}" && pwd)
pasta=${2:-/tmp/quelvora-bench-comandos}
shift 2 || true
tamanhos=("$@")
[ ${#tamanhos[@]} -gt 0 ] || tamanhos=(100000)
repeticoes=${REPETICOES:-5}
mkdir -p "$pasta"
echo "# $(date -u +%FT%TZ) $(nproc) núcleos, $(free -g | awk '/Mem:/{print $2}') GiB, carga: $(cut -d' ' -f1-3 /proc/loadavg)"

mediana() { sort -n | awk '{v[NR]=$0} END {print v[int((NR+1)/2)]}'; }

for n in "${tamanhos[@]}"; do
  banco="$pasta/demo-$n.fdb"
  [ -f "$banco" ] || "$build/gerar-base-demo" "$banco" --produtos "$n" --semente 3 >/dev/null
  "$build/bench-verificacoes" "$banco" piso --sql > "$pasta/piso.sql"
  "$build/bench-verificacoes" "$banco" qryListagem --sql > "$pasta/listagem.sql"
  declare -A medidas=()
  nomes=(piso listagem-sql --listagem --planilha --relatorio-preparado)
  for ((r = 0; r < repeticoes; r++)); do
    for nome in "${nomes[@]}"; do
      case $nome in
        piso) cmd=(isql-fb -user SYSDBA -q "$banco" -i "$pasta/piso.sql" -o /dev/null) ;;
        listagem-sql) cmd=(isql-fb -user SYSDBA -q "$banco" -i "$pasta/listagem.sql" -o /dev/null) ;;
        --listagem) cmd=("$build/quelvora" --listagem --filial 1) ;;
        --planilha) cmd=("$build/quelvora" --planilha "$pasta/saida.xlsx" --filial 1) ;;
        --relatorio-preparado) cmd=("$build/quelvora" --relatorio-preparado "$pasta/saida.fp3" --filial 1) ;;
      esac
      linha=$(CAMINHOBANCOVOSTREN="$banco" USUARIOBANCOVOSTREN=SYSDBA SENHABANCOVOSTREN=masterkey \
        /usr/bin/time -f "%e %U %M" "${cmd[@]}" 2>&1 >/dev/null | tail -1)
      medidas[$nome]+="$linha"$'\n'
    done
  done
  piso=$(printf '%s' "${medidas[piso]}" | awk '{print $1}' | mediana)
  for nome in "${nomes[@]}"; do
    med=$(printf '%s' "${medidas[$nome]}" | awk '{print $1}' | mediana)
    linha=$(printf '%s' "${medidas[$nome]}" | awk -v m="$med" '$1 == m {print; exit}')
    set -- $linha
    printf '%s\t%-22s\tmediana %6.2f s\t%5.1fx piso\tusuário %6.2f s\tpico %4d MiB\n' \
      "$n" "$nome" "$med" "$(echo "$med / $piso" | bc -l)" "$2" "$(($3 / 1024))"
  done
done
