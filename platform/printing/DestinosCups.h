#pragma once
// The CUPS queues as libcups lists them, shared by the printer list and the jobs.
#include <QString>

#include <cups/cups.h>

namespace impressao {

// Every queue CUPS knows, freed when the object goes.
class Destinos {
public:
    Destinos() { n_ = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_); }
    ~Destinos() { cupsFreeDests(n_, dests_); }
    Destinos(const Destinos &) = delete;
    Destinos &operator=(const Destinos &) = delete;
    int n() const { return n_; }
    cups_dest_t *at(int i) const { return dests_ + i; }
    cups_dest_t *procurar(const QString &nome) const {
        const QByteArray n = nome.section(QLatin1Char('/'), 0, 0).toUtf8();
        const QByteArray instancia = nome.section(QLatin1Char('/'), 1).toUtf8();
        return cupsGetDest(n.constData(), instancia.isEmpty() ? nullptr : instancia.constData(), n_,
                           dests_);
    }

private:
    int n_ = 0;
    cups_dest_t *dests_ = nullptr;
};

// The IPP paper source of one of the printer's bin numbers, "" when it has none.
QString FonteDaBandeja(cups_dest_t *dest, int numero);

}  // namespace impressao
