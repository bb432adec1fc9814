// The access contract on a real embedded database made in a temporary folder.
#include "platform/firebird/BancoFirebird.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <gtest/gtest.h>

using namespace firebird;

// Readable failure output for text values.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Each test gets a fresh database file in the fixture's own temporary folder, built in SetUp, so
// no test sees another test's writes; the write connection is a local of SetUp.
class BancoFirebird : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp returns from it, and gtest then skips the test body.
        ASSERT_TRUE(pasta_.isValid());
        caminho_ = pasta_.filePath(u"teste.fdb"_qs);
        Conexao escrita;
        ParametrosConexao p;
        p.banco = caminho_;
        escrita.criarBanco(p);
        // The columns cover integer, varchar, char, numeric, double, and text blob, so later tests
        // can check the text that each type is read back as.
        escrita.executar(u"create table filiais (codempresa integer not null primary key, "
                         "nomeempresa varchar(60), estado char(2), aliq numeric(9,2), "
                         "fator double precision, obs blob sub_type text)"_qs);
        // Values are passed as text to positional markers; QString() stores a null, while an empty
        // string stores empty text, as LoteSemConfirmarDesfazENulosSaoNulos shows.
        auto lote = escrita.iniciarLote(u"insert into filiais values (?, ?, ?, ?, ?, ?)"_qs);
        lote->inserir({u"1"_qs, u"Matriz São Paulo"_qs, u"SP"_qs, u"18"_qs, u"0.5"_qs, u"ação"_qs});
        lote->inserir({u"2"_qs, u"Filial Maceió – Ção €"_qs, u"A"_qs, u"-0.05"_qs, QString(), QString()});
        // Row 10 is null everywhere but its key; the null and zero tests and the counts of 3 rows
        // rest on these three rows.
        lote->inserir({u"10"_qs, QString(), QString(), QString(), QString(), QString()});
        // Without confirmar the rows would be undone when the batch is dropped, as
        // LoteSemConfirmarDesfazENulosSaoNulos shows.
        lote->confirmar();
    }

    // Only the path is set; the tests show this opens read-only, and writers set somenteLeitura to
    // false.
    ParametrosConexao leitura() const {
        ParametrosConexao p;
        p.banco = caminho_;
        return p;
    }

    // The folder and the database in it go away when the fixture is destroyed; caminho_ stays
    // empty until SetUp runs.
    QTemporaryDir pasta_;
    QString caminho_;
};

TEST_F(BancoFirebird, ParametrosNomeadosNasDuasGrafias) {
    Conexao c;
    c.abrir(leitura());
    Consulta q(u"select nomeempresa from filiais where codempresa = :pcodempresa "
               "or codempresa = :pCODEMPRESA + 8"_qs);
    q.setConexao(&c);
    // Parameter names match without case: both spellings in the SQL are listed once, as
    // pcodempresa.
    EXPECT_EQ(q.nomesParametros(), QStringList{u"pcodempresa"_qs});
    // One value fills both places: with 2, the filter is codempresa = 2 or codempresa = 2 + 8, so
    // rows 2 and 10 come back.
    q.setParametro(u"PCODEMPRESA"_qs, u"2"_qs);
    q.abrir();
    ASSERT_FALSE(q.fim());
    EXPECT_EQ(q.texto(u"NOMEEMPRESA"_qs), u"Filial Maceió – Ção €"_qs);
    q.proximo();
    ASSERT_FALSE(q.fim());
    EXPECT_TRUE(q.nulo(u"nomeempresa"_qs));  // codempresa 10 = 2 + 8, bound as text both times
    q.proximo();
    EXPECT_TRUE(q.fim());

    // A parameter is changed only after fechar; with 1, the second test is 1 + 8 = 9, which
    // matches no row, so only row 1 is left.
    q.fechar();
    q.setParametro(u"pcodempresa"_qs, u"1"_qs);
    q.abrir();
    EXPECT_EQ(q.texto(u"nomeempresa"_qs), u"Matriz São Paulo"_qs);
    // A name that is not in the statement throws instead of being ignored.
    EXPECT_THROW(q.setParametro(u"pFILIAL"_qs, u"1"_qs), Erro);
}

TEST_F(BancoFirebird, CamposPorNomeSemCasoETextoDeCadaTipo) {
    Conexao c;
    c.abrir(leitura());
    Consulta q(u"select codempresa, nomeempresa, estado, aliq, fator, obs from filiais order by codempresa"_qs);
    q.setConexao(&c);
    q.abrir();
    ASSERT_EQ(q.numeroCampos(), 6);
    // Unquoted names come back in upper case, as Firebird stores them.
    EXPECT_EQ(q.nomeCampo(0), u"CODEMPRESA"_qs);
    EXPECT_EQ(q.indiceCampo(u"NomeEmpresa"_qs), 1);
    // indiceCampo reports an unknown name as -1, but reading that field by name throws.
    EXPECT_EQ(q.indiceCampo(u"nada"_qs), -1);
    EXPECT_THROW(q.texto(u"nada"_qs), Erro);

    // numeric(9,2) keeps its two decimals ("18.00"), the double prints without padding ("0.5"),
    // and any null reads as empty text.
    struct Linha { QString cod, nome, estado, aliq, fator, obs; qint64 inteiro; };
    const Linha esperadas[] = {
        {u"1"_qs, u"Matriz São Paulo"_qs, u"SP"_qs, u"18.00"_qs, u"0.5"_qs, u"ação"_qs, 1},
        {u"2"_qs, u"Filial Maceió – Ção €"_qs, u"A"_qs, u"-0.05"_qs, u""_qs, u""_qs, 2},  // CHAR(2) 'A' without pad
        {u"10"_qs, u""_qs, u""_qs, u""_qs, u""_qs, u""_qs, 10},
    };
    for (const Linha &l : esperadas) {
        ASSERT_FALSE(q.fim());
        EXPECT_EQ(q.texto(u"codempresa"_qs), l.cod);
        EXPECT_EQ(q.inteiro(u"CODEMPRESA"_qs), l.inteiro);
        EXPECT_EQ(q.texto(u"nomeempresa"_qs), l.nome);
        EXPECT_EQ(q.texto(u"estado"_qs), l.estado);
        EXPECT_EQ(q.texto(u"aliq"_qs), l.aliq);
        EXPECT_EQ(q.texto(u"fator"_qs), l.fator);
        EXPECT_EQ(q.texto(u"obs"_qs), l.obs);
        // proximo past the last row sets fim, which the check after the loop relies on.
        q.proximo();
    }
    EXPECT_TRUE(q.fim());
}

TEST_F(BancoFirebird, NuloLidoComoTextoVazioEZero) {
    Conexao c;
    c.abrir(leitura());
    Consulta q(u"select nomeempresa, aliq, cast(null as integer) qtd from filiais where codempresa = 10"_qs);
    q.setConexao(&c);
    q.abrir();
    EXPECT_TRUE(q.nulo(u"nomeempresa"_qs));
    EXPECT_EQ(q.texto(u"nomeempresa"_qs), QString());
    // Both a typed null and the null numeric aliq of row 10 read as 0 through inteiro.
    EXPECT_EQ(q.inteiro(u"qtd"_qs), 0);
    EXPECT_EQ(q.inteiro(u"aliq"_qs), 0);

    // The sum over no rows: one row, a null total.
    Consulta soma(u"select sum(codempresa) QTD from filiais where codempresa < 0"_qs);
    soma.setConexao(&c);
    soma.abrir();
    ASSERT_FALSE(soma.fim());
    EXPECT_TRUE(soma.nulo(u"qtd"_qs));
    // The alias is written QTD and read as qtd, which shows field names match without case here
    // too.
    EXPECT_EQ(soma.inteiro(u"QTD"_qs), 0);
}

TEST_F(BancoFirebird, AcentosChegamEmWin1252NosDoisSentidos) {
    Conexao c;
    c.abrir(leitura());
    // The parameter's accents reach the server as WIN1252, or the comparison finds nothing;
    // one byte per character proves the stored form is WIN1252, not UTF-8.
    Consulta q(u"select codempresa, octet_length(nomeempresa) bytes, upper(nomeempresa) maiusculo "
               "from filiais where nomeempresa = :nome"_qs);
    q.setConexao(&c);
    const QString nome = u"Filial Maceió – Ção €"_qs;
    q.setParametro(u"nome"_qs, nome);
    q.abrir();
    ASSERT_FALSE(q.fim());
    EXPECT_EQ(q.texto(u"codempresa"_qs), u"2"_qs);
    // Each character of nome is a single UTF-16 unit, so size() is the character count; an equal
    // byte count means one byte per character.
    EXPECT_EQ(q.inteiro(u"bytes"_qs), nome.size());
    // The server's upper also maps the accented letters; the dash and the euro sign stay the same.
    EXPECT_EQ(q.texto(u"maiusculo"_qs), u"FILIAL MACEIÓ – ÇÃO €"_qs);
}

TEST_F(BancoFirebird, FalhasTrazemAMensagemDoFirebird) {
    Conexao c;
    ParametrosConexao p = leitura();
    p.banco = pasta_.filePath(u"nao-existe.fdb"_qs);
    try {
        c.abrir(p);
        FAIL() << "abriu um banco que não existe";
    } catch (const Erro &e) {
        // The message carries the path that was asked for along with the server's text.
        EXPECT_TRUE(e.mensagem().contains(u"nao-existe.fdb"_qs)) << e.what();
        EXPECT_TRUE(e.mensagem().contains(u"No such file or directory"_qs)) << e.what();
    }
    EXPECT_FALSE(c.conectada());

    // The file exists and has content but is not a database, so the failure comes from reading it,
    // not from finding it.
    QFile lixo(pasta_.filePath(u"texto.fdb"_qs));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write(QByteArray(20000, 'x'));
    lixo.close();
    p.banco = lixo.fileName();
    try {
        c.abrir(p);
        FAIL() << "abriu um arquivo que não é banco";
    } catch (const Erro &e) {
        EXPECT_TRUE(e.mensagem().contains(u"not a valid database"_qs)) << e.what();
    }
    EXPECT_FALSE(c.conectada());

    // The same Conexao opens normally after two failed attempts.
    c.abrir(leitura());
    Consulta q(u"select nada from filiais"_qs);
    q.setConexao(&c);
    try {
        q.abrir();
        FAIL();
    } catch (const Erro &e) {
        EXPECT_TRUE(e.mensagem().contains(u"Column unknown"_qs)) << e.what();
        EXPECT_TRUE(e.mensagem().contains(u"NADA"_qs)) << e.what();
    }
    EXPECT_FALSE(q.aberta());
    EXPECT_THROW(q.abrir(), Erro);  // a failed open leaves nothing half-prepared behind
    // setSql replaces the statement, after which the query opens normally.
    q.setSql(u"select nomeempresa from filiais where codempresa = 1"_qs);
    q.abrir();
    EXPECT_EQ(q.texto(u"nomeempresa"_qs), u"Matriz São Paulo"_qs);
}

TEST_F(BancoFirebird, ConexaoDeLeituraNaoEscreve) {
    Conexao c;
    c.abrir(leitura());
    // A read-only connection refuses writes through executar and through a query alike; the count
    // afterwards shows no row changed.
    EXPECT_THROW(c.executar(u"delete from filiais"_qs), Erro);
    Consulta q(u"update filiais set nomeempresa = 'x'"_qs);
    q.setConexao(&c);
    try {
        q.abrir();
        FAIL() << "escreveu por uma conexão de leitura";
    } catch (const Erro &e) {
        EXPECT_TRUE(e.mensagem().contains(u"read-only transaction"_qs)) << e.what();
    }
    Consulta conta(u"select count(*) n from filiais where nomeempresa = 'x'"_qs);
    conta.setConexao(&c);
    conta.abrir();
    EXPECT_EQ(conta.inteiro(u"n"_qs), 0);
}

TEST_F(BancoFirebird, AbrirDuasVezesNaoTemEfeitoEFecharReabre) {
    Conexao c;
    c.abrir(leitura());
    // current_connection is an id for each attachment, so a different id after fechar and abrir
    // shows a new attachment.
    Consulta id(u"select current_connection id from rdb$database"_qs);
    id.setConexao(&c);
    id.abrir();
    const QString primeira = id.texto(u"id"_qs);

    ParametrosConexao outro = leitura();
    outro.banco = u"/lugar/nenhum.fdb"_qs;
    c.abrir(outro);  // already open: nothing happens, the parameters stay
    EXPECT_EQ(c.parametros().banco, caminho_);
    id.abrir();      // already open: stays on its row
    EXPECT_EQ(id.texto(u"id"_qs), primeira);

    c.fechar();
    EXPECT_FALSE(c.conectada());
    EXPECT_FALSE(id.aberta());  // closing the connection closes its queries first
    c.abrir(leitura());
    id.abrir();
    EXPECT_NE(id.texto(u"id"_qs), primeira);
}

// A snapshot sees the database as it was when it began, whatever is committed later and however
// often its queries run again; the connection's other queries see what is committed.
TEST_F(BancoFirebird, InstantaneoVeUmMomentoSoDeLeitura) {
    Conexao c;
    c.abrir(leitura());
    // Held in a unique_ptr so the test can destroy it partway through, at the reset below.
    auto instantaneo = std::make_unique<Transacao>(c);
    EXPECT_TRUE(instantaneo->ativa());
    Consulta modo(u"select mon$isolation_mode modo, mon$read_only leitura from mon$transactions "
                  "where mon$transaction_id = current_transaction"_qs);
    modo.setConexao(&c);
    modo.setTransacao(instantaneo.get());
    modo.abrir();
    EXPECT_EQ(modo.inteiro(u"modo"_qs), 1);  // concurrency
    // mon$read_only is 1, so the snapshot is also read-only, which is why the update below fails.
    EXPECT_EQ(modo.inteiro(u"leitura"_qs), 1);

    // Both queries have the same SQL; only the first is tied to the snapshot, and the second runs
    // on the connection's own transaction.
    Consulta noInstantaneo(u"select count(*) n from filiais"_qs);
    Consulta comprometidas(u"select count(*) n from filiais"_qs);
    for (Consulta *q : {&noInstantaneo, &comprometidas})
        q->setConexao(&c);
    noInstantaneo.setTransacao(instantaneo.get());
    noInstantaneo.abrir();
    EXPECT_EQ(noInstantaneo.inteiro(u"n"_qs), 3);

    {
        Conexao escrita;
        escrita.abrir([&] {
            ParametrosConexao p = leitura();
            p.somenteLeitura = false;
            return p;
        }());
        escrita.executar(u"insert into filiais (codempresa) values (11)"_qs);
    }
    // Closing and reopening inside the snapshot still counts 3, not 4.
    noInstantaneo.fechar();
    noInstantaneo.abrir();
    EXPECT_EQ(noInstantaneo.inteiro(u"n"_qs), 3);
    comprometidas.abrir();
    EXPECT_EQ(comprometidas.inteiro(u"n"_qs), 4);

    Consulta escrever(u"update filiais set nomeempresa = 'x'"_qs);
    escrever.setConexao(&c);
    escrever.setTransacao(instantaneo.get());
    // The snapshot is read-only, so a write through it throws.
    EXPECT_THROW(escrever.abrir(), Erro);

    // Closing the connection ends the snapshot; its queries say so instead of running elsewhere.
    c.fechar();
    EXPECT_FALSE(instantaneo->ativa());
    c.abrir(leitura());
    try {
        noInstantaneo.abrir();
        FAIL() << "abriu numa transação terminada";
    } catch (const Erro &e) {
        // The query keeps its tie to the ended transaction and throws this message instead of
        // running on the new connection.
        EXPECT_EQ(e.mensagem(), u"A transação da consulta já terminou."_qs);
    }
    // Ended before the query: the query is back on the connection's own transaction.
    instantaneo.reset();
    noInstantaneo.abrir();
    // After the Transacao is destroyed, the same query runs on the connection's own transaction
    // and sees row 11.
    EXPECT_EQ(noInstantaneo.inteiro(u"n"_qs), 4);
}

TEST_F(BancoFirebird, ContagemDeRegistrosNaoMoveOCursor) {
    Conexao c;
    c.abrir(leitura());
    Consulta q(u"select codempresa from filiais order by codempresa"_qs);
    q.setConexao(&c);
    q.abrir();
    // The cursor is on row 2 before counting, so the next check shows the count did not move it.
    q.proximo();
    EXPECT_EQ(q.contagemRegistros(), 3);
    EXPECT_EQ(q.texto(u"codempresa"_qs), u"2"_qs);
    QStringList resto;
    for (; !q.fim(); q.proximo())
        resto << q.texto(u"codempresa"_qs);
    EXPECT_EQ(resto, (QStringList{u"2"_qs, u"10"_qs}));
    EXPECT_EQ(q.contagemRegistros(), 3);
    EXPECT_EQ(q.texto(u"codempresa"_qs), u"10"_qs);  // the last row stays current at the end

    Consulta vazia(u"select codempresa from filiais where 1 = 0"_qs);
    vazia.setConexao(&c);
    vazia.abrir();
    EXPECT_TRUE(vazia.fim());
    EXPECT_EQ(vazia.contagemRegistros(), 0);
    // With no rows, fim is true at once, and a field reads as empty text without throwing.
    EXPECT_EQ(vazia.texto(u"codempresa"_qs), QString());
}

TEST_F(BancoFirebird, ListaLidaInteiraNaMemoria) {
    Conexao c;
    c.abrir(leitura());
    Consulta q(u"select codempresa, nomeempresa from filiais order by codempresa"_qs);
    q.setConexao(&c);
    // lerTudo opens the query itself; it keeps the field names in upper case and each row as text,
    // with null read as "".
    const Linhas l = lerTudo(q);
    EXPECT_EQ(l.campos, (QStringList{u"CODEMPRESA"_qs, u"NOMEEMPRESA"_qs}));
    EXPECT_EQ(l.indiceCampo(u"nomeEmpresa"_qs), 1);
    ASSERT_EQ(l.valores.size(), 3u);
    EXPECT_EQ(l.valores[0], (QStringList{u"1"_qs, u"Matriz São Paulo"_qs}));
    EXPECT_EQ(l.valores[2], (QStringList{u"10"_qs, u""_qs}));
}

// The shapes of statement the checks are written in, all in one statement.
TEST_F(BancoFirebird, ConstrucoesDasRegrasExecutam) {
    Conexao c;
    c.abrir(leitura());
    // The statement mixes a derived table, a left join, nested case, first 1 over a union, a named
    // parameter inside not in, and having with a text literal; it must prepare and run through
    // Consulta.
    Consulta q(uR"(
        select 'B' || ' - ' || f.nomeempresa AS DESC_ERRO,
               case when f.estado = 'SP' then 'Sim' else case when f.estado = 'A' then 'Não' else null end end ST,
               round(f.aliq, 3) ALIQ,
               (select first 1 base from (select f2.aliq base from filiais f2 where f2.codempresa = f.codempresa
                                          union all select 100 from rdb$database) order by base desc) MAIOR
        from (select * from filiais) f
        left join filiais g on g.codempresa = f.codempresa
        where f.nomeempresa like '%Paulo' and f.codempresa not in (select codempresa from filiais where codempresa = :pCODEMPRESA)
        union all
        select 'A', '', '', '' from filiais having count(*) > '0'
        order by 1, 2)"_qs);
    q.setConexao(&c);
    q.setParametro(u"pCODEMPRESA"_qs, u"2"_qs);
    q.abrir();
    QStringList linhas;
    for (; !q.fim(); q.proximo())
        linhas << q.texto(u"desc_erro"_qs) + u'|' + q.texto(u"st"_qs) + u'|' + q.texto(u"aliq"_qs) + u'|' + q.texto(u"maior"_qs);
    // Traced: only row 1 matches '%Paulo' and is not 2; round(18.00, 3) gives 18.000; the larger
    // of 18 and 100 gives 100.00; the second branch adds one row 'A' with empty texts, since count
    // is 3; order by 1 puts it first.
    EXPECT_EQ(linhas.join(u'\n').toStdString(), "A|||\nB - Matriz São Paulo|Sim|18.000|100.00");
}

TEST_F(BancoFirebird, LoteSemConfirmarDesfazENulosSaoNulos) {
    Conexao escrita;
    ParametrosConexao p = leitura();
    p.somenteLeitura = false;
    escrita.abrir(p);
    {
        // This batch is dropped at the end of the block without confirmar, so row 50 is undone;
        // the query below finds only 60, 61 and 62.
        auto lote = escrita.iniciarLote(u"insert into filiais (codempresa, nomeempresa) values (?, ?)"_qs);
        lote->inserir({u"50"_qs, u"some"_qs});
        EXPECT_THROW(lote->inserir({u"51"_qs, QString(61, u'x')}), Erro);  // the column's length holds
        // A row with fewer values than markers throws.
        EXPECT_THROW(lote->inserir({u"51"_qs}), Erro);
    }
    auto lote = escrita.iniciarLote(u"insert into filiais (codempresa, obs) values (?, ?)"_qs);
    // QString() is stored as null, an empty string as empty text of length 0, and all 4000
    // characters are kept.
    lote->inserir({u"60"_qs, QString()});
    lote->inserir({u"61"_qs, u""_qs});
    lote->inserir({u"62"_qs, QString(4000, u'é')});  // longer than the first guess of a slot
    // A duplicate key throws for that row only; the batch stays usable, and confirmar commits the
    // three rows before it.
    EXPECT_THROW(lote->inserir({u"1"_qs, u"repetido"_qs}), Erro);
    lote->confirmar();

    Consulta q(u"select codempresa, obs is null nulo, char_length(obs) n from filiais "
               "where codempresa >= 50 order by 1"_qs);
    q.setConexao(&escrita);
    const Linhas l = lerTudo(q);
    ASSERT_EQ(l.valores.size(), 3u);
    // Booleans read as "True" and "False"; a null length reads as "".
    EXPECT_EQ(l.valores[0], (QStringList{u"60"_qs, u"True"_qs, u""_qs}));
    EXPECT_EQ(l.valores[1], (QStringList{u"61"_qs, u"False"_qs, u"0"_qs}));
    EXPECT_EQ(l.valores[2], (QStringList{u"62"_qs, u"False"_qs, u"4000"_qs}));
}

TEST_F(BancoFirebird, PastaComAcentoNoNome) {
    // Runs without a locale chosen by the program, as a plain test binary does.
    const QString pasta = pasta_.filePath(u"Cotação São João"_qs);
    ASSERT_TRUE(QDir().mkpath(pasta));
    ParametrosConexao p;
    p.banco = pasta + u"/base.fdb"_qs;
    {
        Conexao c;
        // The database is created and given a table in an inner scope, then opened again by a
        // second connection through the accented path.
        c.criarBanco(p);
        c.executar(u"create table t (a integer)"_qs);
    }
    Conexao c;
    c.abrir(p);
    EXPECT_TRUE(c.conectada());
    EXPECT_TRUE(QFile::exists(p.banco));
}

TEST_F(BancoFirebird, CriarBancoRecusaArquivoExistente) {
    Conexao c;
    ParametrosConexao p = leitura();
    // Creating over an existing file throws, leaves the connection closed, and leaves the file
    // usable, as the next open shows.
    EXPECT_THROW(c.criarBanco(p), Erro);
    EXPECT_FALSE(c.conectada());
    c.abrir(leitura());  // still a good database
    EXPECT_TRUE(c.conectada());
}

}  // namespace
