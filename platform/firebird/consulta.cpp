/*
 * Runs a SQL statement through the Firebird API and exposes its result one current row at a time,
 * as text or as raw values. Consulta owns an Estado. setSql turns named parameters into positional
 * ones. abrir prepares the statement when none is held, recording each output field's type,
 * offsets and a case-insensitive name index, then binds parameter values and opens a cursor.
 * iniciarLeitura fetches the first row, so a row is readable right after opening, and proximo
 * moves on by swapping buffers. abrirSobre feeds LinhasProntas through the same row layout, and
 * setConexao, setTransacao and the destructor keep the connection's and transaction's lists of
 * queries in step.
 */
#include "platform/firebird/banco_p.h"
#include "platform/firebird/win1252.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace firebird {
namespace {

// NUMERIC and DECIMAL travel as scaled integers: 1250 with scale -2 is "12.50".
QString comEscala(qint64 valor, int escala) {
    // A non-negative scale appends that many zeros: 12 with scale 2 gives "1200", while 0 stays
    // "0" instead of "000".
    if (escala >= 0) {
        QString s = QString::number(valor);
        if (valor != 0)
            s.append(QString(escala, u'0'));
        return s;
    }
    const int casas = -escala;
    const bool negativo = valor < 0;
    // Magnitude as unsigned, so the smallest int64 does not overflow on negation.
    quint64 m = negativo ? quint64(0) - quint64(valor) : quint64(valor);
    // Padding to casas + 1 digits keeps a digit before the point: 5 with scale -2 pads to "005",
    // and the insert at position 1 gives "0.05".
    QString digitos = QString::number(m).rightJustified(casas + 1, u'0');
    digitos.insert(digitos.size() - casas, u'.');
    return negativo ? u'-' + digitos : digitos;
}

}  // namespace

QDate dataDe(ISC_DATE d) {
    unsigned a, m, dia;
    utilitario()->decodeDate(d, &a, &m, &dia);
    return QDate(int(a), int(m), int(dia));
}

// Dividing by 10 turns ten-thousandths into milliseconds, truncating: 12345 becomes 1234 ms.
QTime horaDe(ISC_TIME t) {
    unsigned h, mi, s, fr;
    utilitario()->decodeTime(t, &h, &mi, &s, &fr);
    return QTime(int(h), int(mi), int(s), int(fr / 10));  // fractions are 1/10000 s
}

namespace {

// Dates render as ISO text, for example "2024-03-05".
QString textoData(ISC_DATE d) { return dataDe(d).toString(QStringLiteral("yyyy-MM-dd")); }

// Only whole seconds reach the text; milliseconds are dropped.
QString textoHora(ISC_TIME t) { return horaDe(t).toString(QStringLiteral("hh:mm:ss")); }

}  // namespace

// Resets only the reading state. The prepared statement, field list and prepared rows survive, so
// the next abrir reuses them.
void Consulta::Estado::fecharCursor() {
    liberar(cursor);
    adiante.clear();
    aberta = false;
    fim = true;
    temLinha = false;
    esgotado = false;
    lidas = 0;
}

// Unlike fecharCursor, this also drops the prepared rows, statement, metadata and name index, so
// the next abrir must prepare again.
void Consulta::Estado::liberarComando() {
    fecharCursor();
    prontas.reset();
    liberar(comando);
    liberar(saida);
    campos.clear();
    indicePorNome.clear();
}

// The text is sent as Windows-1252 bytes with SQL dialect 3. Each output field keeps its offsets
// in the message buffer, which later readers index directly into linha.
void Consulta::Estado::preparar(ITransaction *t) {
    const QByteArray texto = paraWin1252(posicional.sql);
    protegido([&] {
        Status st;
        comando = conexao->estado().anexo->prepare(&st, t, unsigned(texto.size()), texto.constData(), 3,
                                                   IStatement::PREPARE_PREFETCH_METADATA);
        saida = comando->getOutputMetadata(&st);
        const unsigned n = saida->getCount(&st);
        for (unsigned i = 0; i < n; ++i) {
            Campo f;
            const char *apelido = saida->getAlias(&st, i);
            // The alias wins when present and non-empty; otherwise the underlying field name is
            // used.
            f.nome = deWin1252(QByteArray(apelido && *apelido ? apelido : saida->getField(&st, i)));
            f.tipo = saida->getType(&st, i);
            f.escala = saida->getScale(&st, i);
            f.subtipo = saida->getSubType(&st, i);
            f.charset = saida->getCharSet(&st, i);
            f.tamanho = saida->getLength(&st, i);
            f.deslocamento = saida->getOffset(&st, i);
            f.deslocamentoNulo = saida->getNullOffset(&st, i);
            const QString chave = f.nome.toUpper();
            if (!indicePorNome.contains(chave))  // a repeated name finds its first field
                indicePorNome.insert(chave, int(campos.size()));
            campos.push_back(f);
        }
        // One zero-filled buffer of the full output message length holds the current row.
        linha.assign(saida->getMessageLength(&st), 0);
    });
    // The input takes one slot per occurrence, so a name used twice takes two slots.
    entrada.preparar(unsigned(posicional.posicoes.size()));
}

// Builds a message image for row proximaPronta. A null value gets indicator -1 and no data.
// Otherwise it gets a 2-byte length and then the bytes, so "abc" writes 3 at deslocamento and the
// bytes at deslocamento + 2.
void Consulta::Estado::montarPronta(std::vector<unsigned char> &destino) {
    destino.assign(linha.size(), 0);
    for (std::size_t i = 0; i < campos.size(); ++i) {
        const Campo &c = campos[i];
        const auto v = prontas->valor(proximaPronta, int(i));
        const ISC_SHORT nulo = v ? 0 : -1;
        std::memcpy(destino.data() + c.deslocamentoNulo, &nulo, sizeof nulo);
        if (!v)
            continue;
        // A value longer than the width recorded for the field would spill into the next field's
        // slot.
        if (v->size() > c.tamanho)
            throw Erro(QStringLiteral("O valor do campo '%1' é mais largo que o campo.").arg(c.nome));
        const ISC_USHORT n = ISC_USHORT(v->size());
        std::memcpy(destino.data() + c.deslocamento, &n, sizeof n);
        std::memcpy(destino.data() + c.deslocamento + sizeof n, v->data(), n);
    }
    ++proximaPronta;
}

// Returns false without touching destino once exhausted or when neither a cursor nor prepared rows
// exist. Any non-OK fetch result sets esgotado, so later calls never reach the server. buscadas
// counts successful fetches since the last iniciarLeitura and is reported to aposBuscar.
bool Consulta::Estado::buscar(std::vector<unsigned char> &destino) {
    if (esgotado || (!cursor && !prontas))
        return false;
    int r = IStatus::RESULT_NO_DATA;
    if (prontas) {
        if (proximaPronta < prontas->quantidade()) {
            montarPronta(destino);
            r = IStatus::RESULT_OK;
        }
    } else {
        // The cursor writes the whole message, so destino must be at least the message length.
        destino.resize(linha.size());
        r = protegido([&] {
            Status st;
            return cursor->fetchNext(&st, destino.data());
        });
    }
    if (r == IStatus::RESULT_OK) {
        ++buscadas;
        if (aposBuscar)
            aposBuscar(buscadas);
        return true;
    }
    esgotado = true;
    return false;
}

// Throws both when the query is closed and when the index is out of range, so accessors built on
// it never read an unsized buffer.
const Campo &Consulta::Estado::campo(int indice) const {
    if (!aberta)
        throw Erro(QStringLiteral("A consulta não está aberta."));
    if (indice < 0 || indice >= int(campos.size()))
        throw Erro(QStringLiteral("Campo de índice %1 não encontrado.").arg(indice));
    return campos[std::size_t(indice)];
}

// With no current row the text is a null QString, the same as for a SQL NULL.
QString Consulta::Estado::textoDe(const Campo &c) const {
    return temLinha ? textoCampo(c, linha.data(), conexao->estado()) : QString();
}

// Any nonzero indicator counts as null.
bool nuloCampo(const Campo &c, const unsigned char *linha) {
    return ler<ISC_SHORT>(linha + c.deslocamentoNulo) != 0;
}

// The blob id is read from the row and opened in the connection's implicit transaction. It is read
// in 16 KiB pieces, and RESULT_SEGMENT marks a partial segment that is still appended. Any other
// result ends the loop.
QByteArray lerBlob(const Campo &c, const unsigned char *linha, Conexao::Estado &conexao) {
    ISC_QUAD id = ler<ISC_QUAD>(linha + c.deslocamento);
    QByteArray bytes;
    protegido([&] {
        Status st;
        IBlob *blob = conexao.anexo->openBlob(&st, conexao.transacaoImplicita(), &id, 0, nullptr);
        char pedaco[16384];
        unsigned lido = 0;
        for (;;) {
            const int r = blob->getSegment(&st, sizeof pedaco, pedaco, &lido);
            if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT)
                break;
            bytes.append(pedaco, lido);
        }
        blob->close(&st);
    });
    return bytes;
}

// A SQL NULL gives a null QString. Exact numbers keep their scale as decimal text, and floats use
// the shortest form that reads back to the same value.
QString textoCampo(const Campo &c, const unsigned char *linha, Conexao::Estado &conexao) {
    if (nuloCampo(c, linha))
        return QString();
    const unsigned char *p = linha + c.deslocamento;
    switch (c.tipo) {
    case SQL_TEXT: {
        // n starts at the declared byte length of the CHAR field.
        qsizetype n = c.tamanho;
        // CHAR arrives padded to its declared length; the pad is not part of the value.
        if (c.charset != 1)  // OCTETS pads with zero bytes and means every one of them
            while (n > 0 && p[n - 1] == ' ')
                --n;
        return deWin1252(reinterpret_cast<const char *>(p), n);
    }
    case SQL_VARYING:
        // VARCHAR stores a 2-byte length followed by that many bytes.
        return deWin1252(reinterpret_cast<const char *>(p + 2), ler<ISC_USHORT>(p));
    case SQL_SHORT:
        return comEscala(ler<ISC_SHORT>(p), c.escala);
    case SQL_LONG:
        return comEscala(ler<ISC_LONG>(p), c.escala);
    case SQL_INT64:
        return comEscala(ler<ISC_INT64>(p), c.escala);
    case SQL_FLOAT:
        return QString::number(ler<float>(p), 'g', QLocale::FloatingPointShortest);
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QString::number(ler<double>(p), 'g', QLocale::FloatingPointShortest);
    case SQL_BOOLEAN:
        // Booleans are rendered as "True" or "False".
        return ler<FB_BOOLEAN>(p) ? QStringLiteral("True") : QStringLiteral("False");
    case SQL_TYPE_DATE:
        return textoData(ler<ISC_DATE>(p));
    case SQL_TYPE_TIME:
        return textoHora(ler<ISC_TIME>(p));
    case SQL_TIMESTAMP: {
        const auto ts = ler<ISC_TIMESTAMP>(p);
        // Timestamps join the date and time texts with one space: "yyyy-MM-dd hh:mm:ss".
        return textoData(ts.timestamp_date) + u' ' + textoHora(ts.timestamp_time);
    }
    case SQL_BLOB:
        return deWin1252(lerBlob(c, linha, conexao));
    // Any other type is an error that names the numeric type code.
    default:
        throw Erro(QStringLiteral("O campo '%1' tem um tipo de dado que não pode ser lido (%2).")
                       .arg(c.nome).arg(c.tipo));
    }
}

// ---------------------------------------------------------------------------------------------

Consulta::Consulta(QString sql) : estado_(std::make_unique<Estado>()) { setSql(sql); }

Consulta::Estado &Consulta::estado() const { return *estado_; }

// The statement is released first. The query then leaves the transaction's and the connection's
// lists, so neither keeps a pointer to this Estado.
Consulta::~Consulta() {
    estado_->liberarComando();
    setTransacao(nullptr);
    if (estado_->conexao)
        std::erase(estado_->conexao->estado().consultas, estado_.get());
}

// Setting the same transaction again is a no-op and leaves an open cursor alone. Switching closes
// the cursor but keeps the prepared statement.
void Consulta::setTransacao(Transacao *transacao) {
    Transacao::Estado *nova = transacao ? &transacao->estado() : nullptr;
    if (nova == estado_->transacao)
        return;
    estado_->fecharCursor();
    if (estado_->transacao)
        std::erase(estado_->transacao->consultas, estado_.get());
    estado_->transacao = nova;
    if (nova)
        nova->consultas.push_back(estado_.get());
}

void Consulta::setAposBuscar(std::function<void(int)> aposBuscar) { estado_->aposBuscar = std::move(aposBuscar); }

// Changing the connection drops the prepared statement entirely before moving this query's
// registration to the new connection.
void Consulta::setConexao(Conexao *conexao) {
    if (conexao == estado_->conexao)
        return;
    estado_->liberarComando();
    if (estado_->conexao)
        std::erase(estado_->conexao->estado().consultas, estado_.get());
    estado_->conexao = conexao;
    if (conexao)
        conexao->estado().consultas.push_back(estado_.get());
}

Conexao *Consulta::conexao() const { return estado_->conexao; }

// Any call, even with identical text, discards the prepared statement. Values already set stay in
// valores.
void Consulta::setSql(const QString &sql) {
    estado_->liberarComando();
    estado_->sql = sql;
    estado_->posicional = converterParametrosNomeados(sql);
}

const QString &Consulta::sql() const { return estado_->sql; }

// Names come back in first-occurrence order, with case-insensitive duplicates removed.
QStringList Consulta::nomesParametros() const {
    QStringList nomes;
    for (const QString &n : estado_->posicional.posicoes)
        if (!nomes.contains(n, Qt::CaseInsensitive))
            nomes.append(n);
    return nomes;
}

// Unknown names throw. Values are stored under upper-case keys, so abrir finds them whatever case
// the SQL used.
void Consulta::setParametro(const QString &nome, const QString &valor) {
    const bool existe = std::any_of(estado_->posicional.posicoes.cbegin(), estado_->posicional.posicoes.cend(),
                                    [&](const QString &n) { return n.compare(nome, Qt::CaseInsensitive) == 0; });
    if (!existe)
        throw Erro(QStringLiteral("Parâmetro '%1' não encontrado.").arg(nome));
    estado_->valores.insert(nome.toUpper(), valor);
}

// Opening an open query does nothing, so running it again needs fechar first, as lerTudo does.
// Parameters never set are bound as empty QStrings.
void Consulta::abrir() {
    Estado &e = *estado_;
    if (e.aberta)
        return;
    if (e.prontas) {  // they were made once; nothing of the database is asked again
        e.proximaPronta = 0;
        iniciarLeitura();
        return;
    }
    if (!e.conexao)
        throw Erro(QStringLiteral("A consulta não tem conexão com o banco de dados."));
    Conexao::Estado &c = e.conexao->estado();
    if (e.transacao && e.transacao->conexao != &c)
        throw Erro(QStringLiteral("A transação da consulta é de outra conexão."));
    if (e.transacao && !e.transacao->transacao)
        throw Erro(QStringLiteral("A transação da consulta já terminou."));
    // Without an explicit transaction, the connection's implicit one is used.
    ITransaction *t = e.transacao ? e.transacao->transacao : c.transacaoImplicita();

    if (!e.comando) {
        // A failure halfway through must not leave a statement without its field list behind:
        // the next open would take it as prepared.
        try {
            e.preparar(t);
        } catch (...) {
            e.liberarComando();
            throw;
        }
    }

    // Values follow positional order, one per occurrence: "a = :x OR b = :x" yields two entries,
    // both from X.
    std::vector<QString> valores;
    valores.reserve(std::size_t(e.posicional.posicoes.size()));
    for (const QString &n : e.posicional.posicoes)
        valores.push_back(e.valores.value(n.toUpper()));
    e.entrada.preencher(valores);

    protegido([&] {
        Status st;
        if (e.campos.empty()) {
            // Nothing to fetch: the statement runs once and the query stands at the end.
            e.comando->execute(&st, t, e.entrada.metadados(), e.entrada.buffer(), nullptr, nullptr);
        } else {
            e.cursor = e.comando->openCursor(&st, t, e.entrada.metadados(), e.entrada.buffer(), e.saida, 0);
        }
    });
    iniciarLeitura();
}

// Fetches the first row into linha. If there is none, fim stays true and temLinha false. lidas
// counts rows made current, so it is 1 here. A failing fetch closes the cursor so the query is not
// left half open.
void Consulta::iniciarLeitura() {
    Estado &e = *estado_;
    e.aberta = true;
    ++e.aberturas;
    e.esgotado = false;
    e.temLinha = false;
    e.fim = true;
    e.lidas = 0;
    e.buscadas = 0;
    try {
        if (e.buscar(e.linha)) {
            e.temLinha = true;
            e.fim = false;
            e.lidas = 1;
        }
    } catch (...) {
        e.fecharCursor();
        throw;
    }
}

// Each column becomes a VARYING of width at least 1. Its slot is a 2-byte length plus the width,
// rounded up to even, then a 2-byte null indicator. Width 3 gives (2+3+1)&~1 = 6, so the null flag
// sits at 6 and the next column starts at 8.
void Consulta::abrirSobre(std::shared_ptr<const LinhasProntas> linhas) {
    Estado &e = *estado_;
    e.liberarComando();
    // Laid out as a statement's message of nullable VARCHARs: the readers need not know.
    const QStringList nomes = linhas->campos();
    unsigned deslocamento = 0;
    for (int i = 0; i < nomes.size(); ++i) {
        Campo f;
        f.nome = nomes[i];
        f.tipo = SQL_VARYING;
        f.charset = charsetWin1252;
        f.tamanho = unsigned(std::max(linhas->largura(i), 1));
        f.deslocamento = deslocamento;
        deslocamento += (sizeof(ISC_USHORT) + f.tamanho + 1) & ~1u;
        f.deslocamentoNulo = deslocamento;
        deslocamento += sizeof(ISC_SHORT);
        const QString chave = f.nome.toUpper();
        if (!e.indicePorNome.contains(chave))
            e.indicePorNome.insert(chave, int(e.campos.size()));
        e.campos.push_back(f);
    }
    e.linha.assign(deslocamento, 0);
    e.prontas = std::move(linhas);
    // abrir takes its prepared-rows branch, which rewinds proximaPronta to 0.
    abrir();
}

void Consulta::fechar() { estado_->fecharCursor(); }

bool Consulta::aberta() const { return estado_->aberta; }

bool Consulta::fim() const { return estado_->fim; }

namespace {
// One callback for the whole process, shared by every query.
std::function<void(qint64, bool)> acompanhamentoLeitura;
}  // namespace

void acompanharLeitura(std::function<void(qint64, bool)> aCada1000Linhas) { acompanhamentoLeitura = std::move(aCada1000Linhas); }

// Rows buffered by contagemRegistros are consumed first, in order. Otherwise the fetch goes into
// the spare buffer proxima, so a failed fetch leaves linha untouched.
void Consulta::proximo() {
    Estado &e = *estado_;
    if (!e.aberta || e.fim)
        return;
    if (!e.adiante.empty()) {
        e.linha.swap(e.adiante.front());
        e.adiante.pop_front();
    } else if (e.buscar(e.proxima)) {
        e.linha.swap(e.proxima);
    } else {
        e.fim = true;  // the last row stays current, readable
        // The final call reports the total only when at least 1000 rows were read. Prepared rows
        // never report.
        if (e.lidas >= 1000 && !e.prontas && acompanhamentoLeitura)
            acompanhamentoLeitura(e.lidas, true);
        return;
    }
    ++e.lidas;
    // Progress is reported at every 1000th row made current, with false meaning more may follow.
    if (e.lidas % 1000 == 0 && !e.prontas && acompanhamentoLeitura)
        acompanhamentoLeitura(e.lidas, false);
}

// Drains all remaining rows into adiante and counts the current row as read. After reading 3 of 10
// rows, lidas is 3 and adiante holds 7, giving 10. A repeat call returns the same total, since
// esgotado stops further fetching.
int Consulta::contagemRegistros() {
    Estado &e = *estado_;
    if (!e.aberta)
        return 0;
    while (!e.esgotado) {
        std::vector<unsigned char> b;
        if (!e.buscar(b))
            break;
        e.adiante.push_back(std::move(b));
    }
    return e.lidas + int(e.adiante.size());
}

// A closed query reports zero fields.
int Consulta::numeroCampos() const { return estado_->aberta ? int(estado_->campos.size()) : 0; }

QString Consulta::nomeCampo(int indice) const { return estado_->campo(indice).nome; }

// Returns -1 when closed or unknown; a repeated name gives its first field.
int Consulta::indiceCampo(const QString &nome) const {
    if (!estado_->aberta)
        return -1;
    return estado_->indicePorNome.value(nome.toUpper(), -1);
}

namespace {
// Like indiceCampo, but throws instead of returning -1.
int indiceExigido(const Consulta &q, const QString &nome) {
    if (!q.aberta())
        throw Erro(QStringLiteral("A consulta não está aberta."));
    const int i = q.indiceCampo(nome);
    if (i < 0)
        throw Erro(QStringLiteral("Campo '%1' não encontrado.").arg(nome));
    return i;
}
}  // namespace

// True also when no row is current, for example right after opening an empty result.
bool Consulta::nulo(int indice) const {
    const Campo &c = estado_->campo(indice);
    return !estado_->temLinha || ler<ISC_SHORT>(estado_->linha.data() + c.deslocamentoNulo) != 0;
}

bool Consulta::nulo(const QString &nome) const { return nulo(indiceExigido(*this, nome)); }

QString Consulta::texto(int indice) const { return estado_->textoDe(estado_->campo(indice)); }

QString Consulta::texto(const QString &nome) const { return texto(indiceExigido(*this, nome)); }

Consulta::Tipo Consulta::tipo(int indice) const {
    switch (estado_->campo(indice).tipo) {
    case SQL_VARYING: return Tipo::Texto;
    case SQL_TEXT: return Tipo::TextoFixo;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return Tipo::Inteiro;
    default: return Tipo::Outro;
    }
}

int Consulta::escala(int indice) const { return estado_->campo(indice).escala; }

// The view points into the row buffer and is not a copy. CHAR values keep their padding here,
// unlike textoCampo. Null or no row gives an empty view, and non-text fields throw.
std::string_view Consulta::bytes(int indice) const {
    const Campo &c = estado_->campo(indice);
    const unsigned char *p = estado_->linha.data() + c.deslocamento;
    if (!estado_->temLinha || nuloCampo(c, estado_->linha.data()))
        return {};
    if (c.tipo == SQL_VARYING)
        return {reinterpret_cast<const char *>(p + 2), ler<ISC_USHORT>(p)};
    if (c.tipo == SQL_TEXT)
        return {reinterpret_cast<const char *>(p), c.tamanho};
    throw Erro(QStringLiteral("O campo '%1' não é de texto.").arg(c.nome));
}

// Returns the stored integer without applying the scale: NUMERIC 12.50 with scale -2 gives 1250.
qint64 Consulta::inteiroSemEscala(int indice) const {
    const Campo &c = estado_->campo(indice);
    const unsigned char *p = estado_->linha.data() + c.deslocamento;
    if (!estado_->temLinha || nuloCampo(c, estado_->linha.data()))
        return 0;
    switch (c.tipo) {
    case SQL_SHORT: return ler<ISC_SHORT>(p);
    case SQL_LONG: return ler<ISC_LONG>(p);
    case SQL_INT64: return ler<ISC_INT64>(p);
    default: throw Erro(QStringLiteral("O campo '%1' não é um número exato.").arg(c.nome));
    }
}

qint64 Consulta::inteiro(const QString &nome) const {
    const int i = indiceExigido(*this, nome);
    if (nulo(i))
        return 0;
    const Campo &c = estado_->campos[std::size_t(i)];
    if (c.escala == 0 && tipo(i) == Tipo::Inteiro)
        return inteiroSemEscala(i);
    const QString t = texto(i).trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (ok)
        return v;
    const double d = t.toDouble(&ok);
    if (ok && std::isfinite(d) && std::abs(d) < 9.2e18)
        return qint64(std::llround(d));
    throw Erro(QStringLiteral("'%1' não é um valor inteiro válido para o campo '%2'.").arg(t, c.nome));
}

// ---------------------------------------------------------------------------------------------

int Linhas::indiceCampo(const QString &nome) const {
    // Linear, case-insensitive search; the first match wins.
    for (int i = 0; i < campos.size(); ++i)
        if (campos[i].compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// fechar then abrir forces a fresh execution, or a rewind of prepared rows. Every field is copied
// as text, with NULL as a null QString, and the query is left closed.
Linhas lerTudo(Consulta &consulta) {
    consulta.fechar();
    consulta.abrir();
    Linhas r;
    const int n = consulta.numeroCampos();
    for (int i = 0; i < n; ++i)
        r.campos.append(consulta.nomeCampo(i));
    for (; !consulta.fim(); consulta.proximo()) {
        QStringList linha;
        linha.reserve(n);
        for (int i = 0; i < n; ++i)
            linha.append(consulta.texto(i));
        r.valores.push_back(std::move(linha));
    }
    consulta.fechar();
    return r;
}

}  // namespace firebird
