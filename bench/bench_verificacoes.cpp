// bench-verificacoes BANCO.fdb CONSULTA [--repeticoes N] [--filial CODIGO] [--sql]
//                    [--tabela-ncm ARQUIVO.json]
//
// Opens one statement of the checks' catalogue on a demo database, reads every row with every
// column as text, closes it, N times; prints the median and the extremes in seconds, the rows and
// the process's peak resident memory. The embedded engine runs inside the process, so the
// process's CPU time is the engine's work plus the reading; on a shared machine it is the steadier
// figure of the two. CONSULTA is a catalogue name (qryListagem ...) or "piso":
// one count over the four joins with the tax-profile exclusion, the least work any rule statement
// must do; or "leitura": what an output reads, the snapshot's branch and listing (made by the
// program where the columns allow; with --tabela-ncm, the NCM rules too, the table read and
// made afresh in every repetition as an output does, its own time printed apart); or a
// FILE.sql of one's own. Each statement runs in a process of its own so that the peak memory is its own.
#include "checks/catalogo.h"
#include "checks/esquema.h"
#include "checks/saida.h"
#include "platform/firebird/BancoFirebird.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace verificacoes;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fputs("uso: bench-verificacoes BANCO.fdb CONSULTA [--repeticoes N] [--filial CODIGO]\n",
                   stderr);
        return 2;
    }
    const QString banco = args[0], nome = args[1];
    int repeticoes = 5;
    QString filial = QStringLiteral("1");
    bool soSql = false;
    QString tabelaNcm;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sql")) soSql = true;
        else if (args[i] == QLatin1String("--repeticoes") && i + 1 < args.size()) repeticoes = args[++i].toInt();
        else if (args[i] == QLatin1String("--filial") && i + 1 < args.size()) filial = args[++i];
        else if (args[i] == QLatin1String("--tabela-ncm") && i + 1 < args.size()) tabelaNcm = args[++i];
    }
    QString sql;
    if (nome == QLatin1String("piso")) {
        sql = sqlPisoContagem(Variante::TodosProdutos);
    } else if (nome.endsWith(QLatin1String(".sql"))) {  // a statement of one's own, to try a variant
        QFile arquivo(nome);
        if (!arquivo.open(QIODevice::ReadOnly)) return 2;
        sql = QString::fromUtf8(arquivo.readAll()).trimmed();
        if (sql.endsWith(';')) sql.chop(1);
    } else if (nome != QLatin1String("leitura")) {
        sql = sqlConsulta(nome);
    }
    if (soSql) {
        // The statement as isql takes it (branch code in place of the parameter), for plans and
        // statistics; the database argument is ignored.
        QString texto = sql;
        texto.replace(QStringLiteral(":pCODEMPRESA"), filial, Qt::CaseInsensitive);
        std::printf("%s;\n", texto.toUtf8().constData());
        return 0;
    }
    try {
        firebird::Conexao conexao;
        firebird::ParametrosConexao p;
        p.banco = banco;
        conexao.abrir(p);
        firebird::Consulta consulta(sql);
        consulta.setConexao(&conexao);
        auto cpu = [] {
            rusage u{};
            getrusage(RUSAGE_SELF, &u);
            return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
        };
        std::vector<double> tempos, temposCpu, temposTabela, temposCpuTabela;
        qint64 linhas = 0;
        qint64 caracteres = 0;
        for (int r = 0; r < repeticoes; ++r) {
            QElapsedTimer relogio;
            relogio.start();
            const double cpuInicio = cpu();
            linhas = 0;
            auto ler = [&](firebird::Consulta &q) {
                const int campos = q.numeroCampos();
                for (; !q.fim(); q.proximo()) {
                    for (int c = 0; c < campos; ++c) caracteres += q.texto(c).size();
                    ++linhas;
                }
                q.fechar();
            };
            if (nome == QLatin1String("leitura")) {
                PedidoVerificacao pedido;
                pedido.filial = filial;
                if (!tabelaNcm.isEmpty()) {
                    QElapsedTimer carga;
                    carga.start();
                    const double cpuCarga = cpu();
                    QFile arquivo(tabelaNcm);
                    if (!arquivo.open(QIODevice::ReadOnly)) return 2;
                    pedido.tabelaNcm = std::make_shared<const TabelaNcm>(
                        TabelaNcm::deJson(arquivo.readAll(), tabelaNcm, QDate::currentDate()));
                    temposTabela.push_back(carga.nsecsElapsed() / 1e9);
                    temposCpuTabela.push_back(cpu() - cpuCarga);
                }
                LeituraSaida leitura(conexao, pedido);
                ler(leitura.listagem());
            } else {
                abrirComFilial(consulta, filial);
                ler(consulta);
            }
            tempos.push_back(relogio.nsecsElapsed() / 1e9);
            temposCpu.push_back(cpu() - cpuInicio);
        }
        std::vector<double> ordenados = tempos;
        std::sort(ordenados.begin(), ordenados.end());
        std::sort(temposCpu.begin(), temposCpu.end());
        rusage uso{};
        getrusage(RUSAGE_SELF, &uso);
        std::printf("%s\t%s\tmediana %.3f s\tmin %.3f\tmax %.3f\tcpu-mediana %.3f s\tn %d\tlinhas %lld\t"
                    "memoria-pico %ld MiB\n",
                    qPrintable(nome), nome == QLatin1String("leitura") ? "programa" : "instrucao",
                    ordenados[ordenados.size() / 2], ordenados.front(), ordenados.back(),
                    temposCpu[temposCpu.size() / 2], repeticoes,
                    static_cast<long long>(linhas), uso.ru_maxrss / 1024);
        if (!temposTabela.empty()) {
            std::sort(temposTabela.begin(), temposTabela.end());
            std::sort(temposCpuTabela.begin(), temposCpuTabela.end());
            std::printf("tabela-ncm\tmediana %.1f ms\tmin %.1f\tmax %.1f\tcpu-mediana %.1f ms\n",
                        temposTabela[temposTabela.size() / 2] * 1e3, temposTabela.front() * 1e3, temposTabela.back() * 1e3,
                        temposCpuTabela[temposCpuTabela.size() / 2] * 1e3);
        }
        std::fflush(stdout);
        return caracteres < 0;  // keeps the reads from being optimised away
    } catch (const Erro &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
