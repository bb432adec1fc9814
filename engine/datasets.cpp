/*
 * Provides the record sources that bands read. There is a base cursor that keeps a record number
 * and an end of range, a user dataset that gets each value from a callback, and a dataset backed
 * by a TfrxCursor query. Each constructed dataset joins a process-wide list and leaves it when
 * destroyed; Resolve tries the report's own list before that global one. The query dataset moves
 * through the states Idle, Initialised and Opened: BeginRun hooks the query's open and close
 * notices, each accessor opens on demand through EnsureOpen, and EndRun returns to the bookmark,
 * may close the query and removes the hooks. Field names map to column indices through a sorted
 * case-folded table and two caches.
 */
#include "engine/datasets.h"

#include "engine/report.h"
#include "engine/resources.h"
#include "platform/erro/Erro.h"

#include <algorithm>

namespace {
// A function-local static, so the list exists before the first dataset registers, whatever order
// static objects are built in.
std::vector<TfrxDataSet *> &Registry() {
    static std::vector<TfrxDataSet *> all;
    return all;
}
}  // namespace

// ---- TfrxDataSet -----------------------------------------------------------------------

TfrxDataSet::TfrxDataSet(TfrxComponent *AParent) : TfrxDialogComponent(AParent) {
    Registry().push_back(this);
}

TfrxDataSet::~TfrxDataSet() {
    auto &r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    TfrxReport::ForgetDataSetEverywhere(this);
}

const std::vector<TfrxDataSet *> &TfrxDataSet::AllDataSets() { return Registry(); }

TfrxDataSet *TfrxDataSet::Resolve(TfrxReport *report, const QString &userName) {
    // An empty name finds nothing; a name in the report's list wins over a dataset of the same
    // name anywhere else.
    if (userName.isEmpty()) return nullptr;
    if (report)
        if (TfrxDataSetItem *it = report->DataSets.Find(userName)) return it->DataSet;
    return FindGlobal(userName);
}

TfrxDataSet *TfrxDataSet::FindGlobal(const QString &userName) {
    for (TfrxDataSet *d : Registry())
        if (d->UserName().compare(userName, Qt::CaseInsensitive) == 0) return d;
    return nullptr;
}

void TfrxDataSet::SetName(const QString &value) {
    TfrxDialogComponent::SetName(value);
    // The user name follows only the first name given: after SetName("A") and then SetName("B") it
    // is still "A". A rejected name leaves it as it was.
    if (FUserName.isEmpty()) FUserName = value;
}

void TfrxDataSet::SetUserName(const QString &value) {
    // A name of only spaces is rejected, but an accepted name is stored untrimmed.
    if (value.trimmed().isEmpty()) throw Erro(frxGet(QStringLiteral("prInvProp")));
    FUserName = value;
}

QString TfrxDataSet::DisplayText(const QString &field) {
    const QVariant v = Value(field);
    return v.isNull() ? QString() : v.toString();
}

void TfrxDataSet::First() {
    RecNo = 0;
    FEof = false;
    if (OnFirst) OnFirst();
}

void TfrxDataSet::Next() {
    FEof = false;
    ++RecNo;
    // With RangeEndCount 3, RecNo goes 1, 2, then 3, which is clamped back to 2 with Eof set and
    // no OnNext, so RecNo stays on the last record.
    if (RangeEnd == reCount && RecNo >= RangeEndCount) {
        RecNo = RangeEndCount - 1;
        FEof = true;
    } else if (OnNext) {
        OnNext();
    }
}

void TfrxDataSet::Prior() {
    --RecNo;
    if (OnPrior) OnPrior();
}

bool TfrxDataSet::Eof() {
    bool result = false;
    if (RangeEnd == reCount && (RecNo >= RangeEndCount || FEof)) result = true;
    // The callback runs on every check and is handed the result computed from the range.
    if (OnCheckEOF) OnCheckEOF(result);
    return result;
}

int TfrxDataSet::FieldsCount() { return GetFieldList().size(); }

bool TfrxDataSet::HasField(const QString &name) {
    return GetFieldList().contains(name, Qt::CaseInsensitive);
}

void TfrxDataSet::AddError(const QString &text) {
    TfrxReport *r = ReportRef ? ReportRef : Report();
    if (!r) return;
    // With CurObject "Memo1" the error reads "Memo1: text"; with no report the error is dropped.
    r->AddError(r->CurObject.isEmpty() ? text : r->CurObject + QLatin1String(": ") + text);
}

// ---- TfrxUserDataSet -------------------------------------------------------------------

void TfrxUserDataSet::First() { TfrxDataSet::First(); }
void TfrxUserDataSet::Next() { TfrxDataSet::Next(); }
void TfrxUserDataSet::Prior() { TfrxDataSet::Prior(); }
bool TfrxUserDataSet::Eof() { return TfrxDataSet::Eof(); }

QVariant TfrxUserDataSet::Value(const QString &field) {
    QVariant v;
    // With no callback the value is null, so DisplayText gives an empty string.
    if (OnGetValue) OnGetValue(field, v);
    return v;
}

// ---- TfrxCustomDBDataSet ---------------------------------------------------------------

QString TfrxCustomDBDataSet::ConvertAlias(const QString &alias) const {
    // Lines read "field=alias", and a leading '-' marks a hidden field: "-CustNo=Number" maps
    // alias "number" back to "CustNo". Lines without '=' are skipped, and an alias with no match
    // is returned as it is.
    for (const QString &line : FieldAliases) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        if (line.mid(eq + 1).compare(alias, Qt::CaseInsensitive) == 0) {
            QString field = line.left(eq);
            if (field.startsWith(u'-')) field.remove(0, 1);
            return field;
        }
    }
    return alias;
}

// ---- TfrxDBDataset ---------------------------------------------------------------------

TfrxDBDataset::~TfrxDBDataset() { Unhook(); }

void TfrxDBDataset::SetDataSet(TfrxCursor *value) {
    FDataSet = value;
    // Setting one source clears the other; setting null leaves the other in place.
    if (value) FDataSource = nullptr;
}

void TfrxDBDataset::SetDataSource(TfrxCursor *value) {
    FDataSource = value;
    if (value) FDataSet = nullptr;
}

void TfrxDBDataset::Unhook() {
    if (!FHooked) return;
    FHooked->AfterOpen = FOldAfterOpen;
    FHooked->BeforeClose = FOldBeforeClose;
    FOldAfterOpen = nullptr;
    FOldBeforeClose = nullptr;
    FHooked = nullptr;
}

void TfrxDBDataset::BeginRun() {
    TfrxCursor *q = Query();
    if (!q) throw Erro(frxGet(QStringLiteral("dbNotConn")).replace(QLatin1String("%s"), Name()));
    // Unhooking first stops a second BeginRun from saving its own hooks as the "old" ones, which
    // would make them call themselves.
    Unhook();
    FHooked = q;
    FOldAfterOpen = q->AfterOpen;
    FOldBeforeClose = q->BeforeClose;
    q->AfterOpen = [this]() {
        // Outside a run (Idle) an open does not rebuild the field table.
        if (FState != Idle) BuildFieldTable();
        if (FOldAfterOpen) FOldAfterOpen();
    };
    q->BeforeClose = [this]() {
        // A query reopened by the program mid-run is picked up again on the next access.
        if (FState == Opened) FState = Initialised;
        FBookmark.reset();
        if (FOldBeforeClose) FOldBeforeClose();
    };
    FEof = false;
    FState = Initialised;
}

void TfrxDBDataset::EndRun() {
    TfrxCursor *q = Query();
    if (q && FBookmark && q->Active()) q->GotoBookmark(*FBookmark);
    FBookmark.reset();
    // The hooks are removed before the close so that the close notice above does not run; the
    // second Unhook only matters when the query stays open.
    if (q && CloseDataSource) {
        // Our own close notification must not run while we are going away.
        Unhook();
        q->Close();
    }
    Unhook();
    FState = Idle;
}

void TfrxDBDataset::Open() {
    TfrxCursor *q = Query();
    if (!q) throw Erro(frxGet(QStringLiteral("dbNotConn")).replace(QLatin1String("%s"), Name()));
    // The bookmark is taken right after the open, so rbCurrent and reCurrent refer to the record
    // the query was on at that moment.
    FState = Opened;
    q->Open();
    BuildFieldTable();
    if (RangeBegin == rbCurrent || RangeEnd == reCurrent) FBookmark = q->GetBookmark();
    if (OnOpen) OnOpen();
}

void TfrxDBDataset::Close() {
    if (OnClose) OnClose();
    FBookmark.reset();
    if (TfrxCursor *q = Query()) q->Close();
    if (FState == Opened) FState = Initialised;
}

void TfrxDBDataset::EnsureOpen() {
    // Outside a run (Idle) the dataset reads through to the query as it stands.
    if (FState != Opened || !Query() || !Query()->Active()) Open();
}

void TfrxDBDataset::BuildFieldTable() {
    // Every cache is cleared, because a reopened query may number its columns differently.
    FFields.clear();
    FFieldsAsWritten.clear();
    FRecent.fill({});
    FRecentNext = 0;
    FFieldNames.clear();
    TfrxCursor *q = Query();
    QStringList names;
    if (!FieldAliases.isEmpty()) {
        for (const QString &line : FieldAliases) {
            const qsizetype eq = line.indexOf(u'=');
            if (line.startsWith(u'-')) continue;
            names.append(eq >= 0 ? line.mid(eq + 1) : line);
        }
    } else if (q) {
        names = q->FieldNames();
    }
    // A name that repeats in another case keeps its first entry. Aliases are turned back into
    // query fields, and with no query each index is -1.
    for (const QString &n : names) {
        const QString key = n.toCaseFolded();
        auto it = std::lower_bound(FFields.begin(), FFields.end(), key,
                                   [](const auto &e, const QString &k) { return e.first < k; });
        if (it != FFields.end() && it->first == key) continue;
        const int idx = q ? q->FieldIndex(ConvertAlias(n)) : -1;
        FFields.insert(it, {key, idx});
        FFieldNames.append(n);
    }
}

int TfrxDBDataset::FieldOf(const QString &name, bool &found) const {
    // The ring matches a string by its buffer alone, with no character compare; an empty name
    // never uses it. New entries replace the oldest in turn.
    if (!name.isEmpty())
        for (const RecentField &r : FRecent)
            if (r.name.constData() == name.constData() && r.name.size() == name.size()) {
                found = r.result.first;
                return r.result.second;
            }
    auto known = FFieldsAsWritten.constFind(name);
    if (known != FFieldsAsWritten.cend()) {
        // Only a buffer the copy owns a share of: raw data could be freed and its address reused.
        if (!name.isEmpty() && name.data_ptr().isMutable()) {
            FRecent[FRecentNext] = {name, *known};
            FRecentNext = (FRecentNext + 1) % FRecent.size();
        }
        found = known->first;
        return known->second;
    }
    // Both hits and misses are cached by the name exactly as written, so "NAME" and "name" each
    // take one slot.
    const QString key = name.toCaseFolded();
    auto it = std::lower_bound(FFields.begin(), FFields.end(), key,
                               [](const auto &e, const QString &k) { return e.first < k; });
    found = it != FFields.end() && it->first == key;
    const int index = found ? it->second : -1;
    // Field names are few; a report asking for ever new wrong names must not grow this forever.
    if (FFieldsAsWritten.size() < 1024) FFieldsAsWritten.insert(name, {found, index});
    return index;
}

QVariant TfrxDBDataset::Value(const QString &field) {
    EnsureOpen();
    bool found = false;
    const int idx = FieldOf(field, found);
    // An unknown field is logged and gives null; a known field with no column (index -1) also
    // gives null, but without an error.
    if (!found) {
        AddError(frxGet(QStringLiteral("dbFldNotFound")) + u' ' + UserName() + QLatin1String(".\"") + field + u'"');
        return {};
    }
    TfrxCursor *q = Query();
    if (idx < 0 || q->IsNull(idx)) return {};
    const QVariant v = q->Value(idx);
    switch (q->FieldKind(idx)) {
    case cfkBCD: return QVariant(v.toDouble());  // currency and float are both doubles here
    case cfkLargeInt: return QVariant(v.toLongLong());
    default: return v;
    }
}

QString TfrxDBDataset::DisplayText(const QString &field) {
    TfrxCursor *q = Query();
    // With no query, or one that stays closed, the text is the reference itself, such as
    // Customers."Name".
    if (!q) return UserName() + QLatin1String(".\"") + field + u'"';
    EnsureOpen();
    if (!q->Active()) return UserName() + QLatin1String(".\"") + field + u'"';
    int idx;
    if (!FFields.empty()) {
        bool found = false;
        idx = FieldOf(field, found);
        // The error text is returned as well as logged, so it shows in the output.
        if (!found) {
            const QString text = frxGet(QStringLiteral("dbFldNotFound")) + u' ' + UserName() + QLatin1String(".\"") + field + u'"';
            AddError(text);
            return text;
        }
    } else {
        // With no field table the raw name goes straight to the query, with no alias conversion.
        idx = q->FieldIndex(field);
    }
    if (idx < 0) return {};
    if (q->FieldKind(idx) == cfkWideString) return q->IsNull(idx) ? QString() : q->Value(idx).toString();
    return q->DisplayText(idx);
}

int TfrxDBDataset::DisplayWidth(const QString &field) {
    TfrxCursor *q = Query();
    // These two go straight to the query through ConvertAlias, without opening it; with no query
    // or no such column they give the defaults 10 and numeric.
    if (!q) return 10;
    const int idx = q->FieldIndex(ConvertAlias(field));
    if (idx < 0) return 10;
    return q->DisplayWidth(idx);
}

TfrxFieldType TfrxDBDataset::FieldType(const QString &field) {
    TfrxCursor *q = Query();
    if (!q) return fftNumeric;
    const int idx = q->FieldIndex(ConvertAlias(field));
    if (idx < 0) return fftNumeric;
    switch (q->FieldKind(idx)) {
    case cfkString: case cfkWideString: case cfkMemo: return fftString;
    case cfkBoolean: return fftBoolean;
    default: return fftNumeric;
    }
}

void TfrxDBDataset::First() {
    EnsureOpen();
    TfrxCursor *q = Query();
    // With rbCurrent, the run starts from the record saved at Open rather than the first one.
    if (RangeBegin == rbCurrent && FBookmark) q->GotoBookmark(*FBookmark);
    else q->First();
    FEof = false;
    RecNo = 0;
    if (OnFirst) OnFirst();
}

void TfrxDBDataset::Next() {
    EnsureOpen();
    TfrxCursor *q = Query();
    FEof = false;
    // The check comes before moving, so with reCurrent the bookmarked record is the last one read.
    if (RangeEnd == reCurrent && FBookmark && q->GetBookmark() == *FBookmark) {
        FEof = true;
        return;
    }
    q->Next();
    ++RecNo;
    if (RangeEnd == reCount && RecNo >= RangeEndCount) {
        RecNo = RangeEndCount - 1;
        FEof = true;
    } else if (OnNext) {
        OnNext();
    }
}

void TfrxDBDataset::Prior() {
    EnsureOpen();
    Query()->Prior();
    --RecNo;
    if (OnPrior) OnPrior();
}

bool TfrxDBDataset::Eof() {
    EnsureOpen();
    // Eof is set by the range, by the query's own end, or by a stop at the bookmark.
    return TfrxDataSet::Eof() || Query()->Eof() || FEof;
}

bool TfrxDBDataset::IsBlobField(const QString &field) {
    EnsureOpen();
    bool found = false;
    const int idx = FieldOf(field, found);
    // An unknown field is simply not a blob, and no error is logged.
    if (idx < 0) return false;
    const TfrxCursorFieldKind k = Query()->FieldKind(idx);
    return k == cfkMemo || k == cfkBlob;
}

int TfrxDBDataset::RecordCount() {
    EnsureOpen();
    return Query()->RecordCount();
}

QByteArray TfrxDBDataset::CopyBlob(const QString &field) {
    EnsureOpen();
    bool found = false;
    const int idx = FieldOf(field, found);
    return idx < 0 ? QByteArray() : Query()->Blob(idx);
}

QStringList TfrxDBDataset::GetFieldList() {
    // An open dataset's table is already current; otherwise it is rebuilt only when there are
    // aliases or an active query, and if not the last list is returned, which may be empty.
    if (FState != Opened && (!FieldAliases.isEmpty() || (Query() && Query()->Active()))) BuildFieldTable();
    return FFieldNames;
}
