#pragma once
// The database access contract over libfbclient's object-oriented API.
//
// A connection reaches one database: a plain file path opens it with the embedded engine, a
// "host:path" or "host/port:path" goes to a server. Text crosses this boundary as QString; on
// the wire it is WIN1252 both ways. Every failure is an Erro whose text is Firebird's own
// message, so that callers can prefix their Portuguese explanation.
//
// Reading connections (the program's) run every statement in one read-only, read-committed
// transaction that waits on locks, unless the query is given a snapshot (Transacao): the tool
// cannot write to the ERP even by mistake. Writing connections exist only for the demo generator
// and for test fixtures.
#include "platform/erro/Erro.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace firebird {

struct ParametrosConexao {
    QString banco;         // attach path, passed unchanged ("Database")
    QString usuario;       // empty: left out ("User_Name")
    QString senha;         // empty: left out ("Password")
    QString conjuntoCaracteres = QStringLiteral("WIN1252");  // "ServerCharSet"
    bool esperarBloqueios = true;                             // "WaitOnLocks"
    bool somenteLeitura = true;
    // Writing connections only: whether the file is flushed at every commit. Filling a new file
    // without it is several times faster; whoever turns it off turns it back on when done.
    bool gravacaoForcada = true;
};

class Consulta;
class Transacao;

// From any thread: makes the statements running now on this process's connections fail at once
// with a cancellation (how a signal stops a long reading). Does nothing when none runs.
void cancelarOperacoesEmAndamento();

// Called in the reading thread every 1000 rows a query of this process reads from the database,
// with the rows that query has read so far, and once more with fim set when a query of 1000 rows
// or more reaches its end: a long reading's progress, and a place to stop it (what it throws
// ends the reading as a failed fetch would). Rows the program made (LinhasProntas) are not
// reading. An empty function removes it.
void acompanharLeitura(std::function<void(qint64 lidas, bool fim)> aCada1000Linhas);

class Conexao {
public:
    Conexao();
    ~Conexao();
    Conexao(const Conexao &) = delete;
    Conexao &operator=(const Conexao &) = delete;

    void abrir(const ParametrosConexao &parametros);  // no effect when already open
    void fechar();                                     // closes every open query first
    bool conectada() const;
    const ParametrosConexao &parametros() const;

    // Creates a new database file (page size 8192, WIN1252) and leaves this connection open on it
    // for writing. Fails when the file exists.
    void criarBanco(const ParametrosConexao &parametros);

    // Writing connections only: runs a statement (DDL or DML) in its own committed transaction.
    void executar(const QString &sql);

    // Writing connections only: many rows through one prepared statement in one transaction.
    // Values are bound positionally as text; a null QString binds SQL NULL.
    class Lote {
    public:
        virtual ~Lote() = default;
        virtual void inserir(const QStringList &valores) = 0;
        virtual void confirmar() = 0;  // commits; without it the destructor rolls back
    };
    std::unique_ptr<Lote> iniciarLote(const QString &sqlComParametrosPosicionais);

    struct Estado;
    Estado &estado() const;

private:
    std::unique_ptr<Estado> estado_;
};

// A read-only transaction with snapshot isolation on one connection: every query run in it sees
// the database as it was when the transaction started, whatever other connections commit in the
// meantime, so that everything one output reads (the branch, the rows, what is counted from
// them) describes one moment. Started by the constructor; the destructor (or closing the
// connection) closes the queries still in it and ends it.
class Transacao {
public:
    explicit Transacao(Conexao &conexao);
    ~Transacao();
    Transacao(const Transacao &) = delete;
    Transacao &operator=(const Transacao &) = delete;

    bool ativa() const;  // false once the connection has been closed under it

    struct Estado;
    Estado &estado() const;

private:
    std::unique_ptr<Estado> estado_;
};

// Rows the program makes itself from what it read, offered through a Consulta so that every
// reader of a statement's rows (a listing's text, the workbook, the report's cursor) reads them
// alike. Text fields only, in WIN1252 as the wire carries them; shared, so that a query opened
// again over them reads them again from the first.
class LinhasProntas {
public:
    virtual ~LinhasProntas() = default;
    virtual QStringList campos() const = 0;
    virtual std::size_t quantidade() const = 0;
    // One field of one row; nullopt for NULL. The view lives as long as this object.
    virtual std::optional<std::string_view> valor(std::size_t linha, int campo) const = 0;
    // The width of a field in bytes, at least the longest of its values.
    virtual int largura(int campo) const = 0;
};

// One fixed statement with named parameters (":pCODEMPRESA") bound as text. Fields are found by
// name without regard to case; a NULL reads as "" and as 0.
class Consulta {
public:
    explicit Consulta(QString sql = {});
    ~Consulta();
    Consulta(const Consulta &) = delete;
    Consulta &operator=(const Consulta &) = delete;

    void setConexao(Conexao *conexao);  // closes the query when the connection changes
    Conexao *conexao() const;
    // The snapshot the query runs in from its next open; nullptr (the default): the connection's
    // own read-committed transaction. Closes the query when it changes. The transaction must be
    // on the query's connection.
    void setTransacao(Transacao *transacao);

    // Called each time the query stands on a new row fetched from the server (the first one at
    // open included), with the number of rows fetched so far: where a test acts between two
    // fetches of a long read. Kept across opens.
    void setAposBuscar(std::function<void(int linhas)> aposBuscar);
    void setSql(const QString &sql);
    const QString &sql() const;

    QStringList nomesParametros() const;  // in order of first appearance, as written
    void setParametro(const QString &nome, const QString &valor);  // name without ':', any case

    void abrir();   // runs the statement and stands on the first row; no effect when open
    // Opens over rows the program made instead of a statement, standing on the first; the next
    // setSql returns the query to statements.
    void abrirSobre(std::shared_ptr<const LinhasProntas> linhas);
    void fechar();
    bool aberta() const;

    bool fim() const;  // end of rows
    void proximo();
    // Rows of the result, fetched to the end on first call (the cursor stays where it was).
    int contagemRegistros();

    int numeroCampos() const;
    QString nomeCampo(int indice) const;
    int indiceCampo(const QString &nome) const;  // -1 when absent; any case
    bool nulo(const QString &nome) const;
    QString texto(const QString &nome) const;    // throws Erro when the field does not exist
    qint64 inteiro(const QString &nome) const;
    QString texto(int indice) const;
    bool nulo(int indice) const;

    // The current row's fields as the engine delivered them, unconverted, for a program that
    // decides on the rows itself exactly as the database would. The field's kind and scale are
    // those of the result, fixed once the query is open.
    enum class Tipo { Texto, TextoFixo, Inteiro, Outro };  // VARCHAR, CHAR, SMALLINT..BIGINT
    Tipo tipo(int indice) const;
    int escala(int indice) const;                  // an exact number's, 0 or negative
    std::string_view bytes(int indice) const;      // text: WIN1252, a CHAR with its pad
    qint64 inteiroSemEscala(int indice) const;     // Inteiro: 1250 for 12.50 at scale -2

    struct Estado;
    Estado &estado() const;

private:
    void iniciarLeitura();  // stands on the first row of a cursor just opened

    std::unique_ptr<Estado> estado_;
};

// The whole result of a statement read into memory (the branch list: read once, then browsed).
// The statement runs afresh from its first row and is left closed.
struct Linhas {
    QStringList campos;
    std::vector<QStringList> valores;
    int indiceCampo(const QString &nome) const;  // any case; -1 when absent
};
Linhas lerTudo(Consulta &consulta);

}  // namespace firebird
