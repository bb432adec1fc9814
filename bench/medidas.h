#pragma once
// What every benchmark measures besides its own subject: the process's processor time (the
// embedded engine included; on a shared machine the wall clock counts the neighbours too), its
// memory, and the median of repeated runs.
#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <ctime>
#include <vector>

namespace medidas {

inline double segundosCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Kilobytes of a "VmRSS:"/"VmHWM:" line of /proc/self/status; -1 when it cannot be read.
inline long statusKiB(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith(campo))
            return linha.mid(int(qstrlen(campo))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The middle value (the upper one of an even count); 0 for none.
inline double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace medidas
