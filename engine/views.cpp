/*
 * Keeps a memo's text as a list of lines, joining it with CR LF and splitting it at any line
 * break, and binds the memo to a dataset either by object or by name. It also puts the page count
 * into the first "[TOTALPAGES]" of the component text and gives a new line view the left frame
 * side.
 */
#include "engine/views.h"

#include "engine/datasets.h"
#include "engine/report.h"

TfrxCustomMemoView::TfrxCustomMemoView(TfrxComponent *AParent) : TfrxStretcheable(AParent) {}

QString TfrxCustomMemoView::Text() const {
    QString s;
    // Each line gets its own CR LF, so ["a","b"] gives "a\r\nb\r\n" and SplitLines gives the same
    // two lines back.
    for (const QString &line : Memo) s += line + QLatin1String("\r\n");
    return s;
}

void TfrxCustomMemoView::SetText(const QString &value) { Memo = SplitLines(value); }

QStringList TfrxCustomMemoView::SplitLines(const QString &value) {
    QStringList lines;
    if (value.isEmpty()) return lines;
    qsizetype start = 0;
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.append(value.mid(start, i - start));
        // A CR directly followed by LF counts as one break: "a\r\nb" gives ["a","b"], not an empty
        // line between them.
        if (c == u'\r' && i + 1 < n && value[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Text after the last break; a trailing break leaves start == n, so no empty line is added.
    if (start < n) lines.append(value.mid(start));
    return lines;
}

void TfrxCustomMemoView::SetDataSet(TfrxDataSet *value) {
    FDataSet = value;
    // The name follows the object, so binding null also clears the name.
    FDataSetName = value ? value->UserName() : QString();
}

QString TfrxCustomMemoView::DataSetName() const { return FDataSet ? FDataSet->UserName() : FDataSetName; }

void TfrxCustomMemoView::SetDataSetName(const QString &value) {
    FDataSetName = value;
    // The name is kept even when it resolves to no dataset, and DataSetName then returns it as
    // stored.
    FDataSet = TfrxDataSet::Resolve(Report(), value);
}

QString TfrxCustomMemoView::ComponentText() const {
    QString s = Text();
    const qsizetype i = s.indexOf(QLatin1String("[TOTALPAGES]"), 0, Qt::CaseInsensitive);
    // 12 is the length of "[TOTALPAGES]".
    if (i >= 0) s.replace(i, 12, QString::number(TotalPages));
    return s;
}

TfrxCustomLineView::TfrxCustomLineView(TfrxComponent *AParent) : TfrxStretcheable(AParent) {
    Frame.Typ = ftLeft;
}

TfrxShapeView::TfrxShapeView(TfrxComponent *AParent) : TfrxView(AParent) {}

TfrxPictureView::TfrxPictureView(TfrxComponent *AParent) : TfrxView(AParent) {}
