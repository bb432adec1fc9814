#!/usr/bin/env bash
# The batch commands whole beside the floor, in one run, on demo catalogues.
#   bench/comandos.sh BUILD_DIR [PASTA_DAS_BASES] [TAMANHOS...]
# For each size (default 100000) the demo database of seed 3 is made once in the folder (default
# /tmp/quelvora-bench-comandos) and reused. Each measurement runs REPETICOES times (default 5),
# alternating; printed are the medians of the wall-clock and of the user CPU times, each also as
# a multiple of the floor's, and the largest peak resident memory:
#   piso        isql: the statement sqlPisoContagem (one count over the four joins with the
#               tax-profile exclusion), the least any output must do
#   listagem-sql isql: the listing statement the program falls back on (columns of kinds it
#               does not decide itself), rows fetched and discarded
#   leitura     what every output reads: the snapshot's branch and the listing made by the
#               program (bench-verificacoes BANCO leitura), every field turned into text
#   --listagem, --planilha, --relatorio-preparado   the commands, branch 1, all products
# With ANTES=OTHER_BUILD_DIR the three commands of that build (an earlier version) run too, in
# the same rounds, as "antes --listagem" and so on; ANTES_SQL=FILE names that version's listing
# statement (as "bench-verificacoes ... --sql" prints it) for "antes listagem-sql".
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
  nomes=(piso listagem-sql leitura --listagem --planilha --relatorio-preparado)
  if [ -n "${ANTES:-}" ]; then
    nomes+=("antes --listagem" "antes --planilha" "antes --relatorio-preparado")
    [ -z "${ANTES_SQL:-}" ] || nomes+=("antes listagem-sql")
  fi
  for ((r = 0; r < repeticoes; r++)); do
    for nome in "${nomes[@]}"; do
      case $nome in
        piso) cmd=(isql-fb -user SYSDBA -q "$banco" -i "$pasta/piso.sql" -o /dev/null) ;;
        listagem-sql) cmd=(isql-fb -user SYSDBA -q "$banco" -i "$pasta/listagem.sql" -o /dev/null) ;;
        leitura) cmd=("$build/bench-verificacoes" "$banco" leitura --repeticoes 1) ;;
        --listagem) cmd=("$build/quelvora" --listagem --filial 1) ;;
        --planilha) cmd=("$build/quelvora" --planilha "$pasta/saida.xlsx" --filial 1) ;;
        --relatorio-preparado) cmd=("$build/quelvora" --relatorio-preparado "$pasta/saida.fp3" --filial 1) ;;
        "antes listagem-sql") cmd=(isql-fb -user SYSDBA -q "$banco" -i "$ANTES_SQL" -o /dev/null) ;;
        "antes --listagem") cmd=("$ANTES/quelvora" --listagem --filial 1) ;;
        "antes --planilha") cmd=("$ANTES/quelvora" --planilha "$pasta/saida.xlsx" --filial 1) ;;
        "antes --relatorio-preparado") cmd=("$ANTES/quelvora" --relatorio-preparado "$pasta/saida.fp3" --filial 1) ;;
      esac
      linha=$(CAMINHOBANCOVOSTREN="$banco" USUARIOBANCOVOSTREN=SYSDBA SENHABANCOVOSTREN=masterkey \
        /usr/bin/time -f "%e %U %M" "${cmd[@]}" 2>&1 >/dev/null | tail -1)
      medidas[$nome]+="$linha"$'\n'
    done
  done
  piso=$(printf '%s' "${medidas[piso]}" | awk '{print $1}' | mediana)
  pisoCpu=$(printf '%s' "${medidas[piso]}" | awk '{print $2}' | mediana)
  for nome in "${nomes[@]}"; do
    med=$(printf '%s' "${medidas[$nome]}" | awk '{print $1}' | mediana)
    cpu=$(printf '%s' "${medidas[$nome]}" | awk '{print $2}' | mediana)
    pico=$(printf '%s' "${medidas[$nome]}" | awk '{print $3}' | sort -n | tail -1)
    printf '%s\t%-28s\tparede %6.2f s = %4.1fx piso\tusuário %6.2f s = %4.1fx piso\tpico %4d MiB\n' \
      "$n" "$nome" "$med" "$(echo "$med / $piso" | bc -l)" "$cpu" "$(echo "$cpu / $pisoCpu" | bc -l)" "$((pico / 1024))"
  done
done
