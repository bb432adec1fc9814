/*
 * Keeps the component tree consistent. A constructor with a parent appends the new object to that
 * parent's children, and the destructor frees the children before leaving its own parent, so
 * FObjects and FParent always agree. Names are checked against the report root and all of its
 * descendants, found by Report() going up through parents and AllObjects() going down depth first.
 * A font change reaches only those descendants whose ParentFont is still set. ApplyAlignment
 * places the aligned views among the direct children, and TfrxReportComponent keeps a saved copy
 * of its bounds for the band engine.
 */
#include "engine/component.h"

#include "engine/pages.h"
#include "engine/report.h"
#include "engine/resources.h"
#include "engine/same_text.h"
#include "engine/views.h"
#include "platform/erro/Erro.h"

#include <algorithm>

// ParentFont starts true, so a new child always takes its parent's font at once.
TfrxComponent::TfrxComponent(TfrxComponent *AParent) {
    if (AParent) {
        AParent->AddChild(this);
        FFont = AParent->FFont;
    }
}

// Only stored fields are copied. FParent stays null, FObjects stays empty, and OriginalComponent,
// Alias and IsAncestor keep their defaults until AttachCopy or the caller sets them.
TfrxComponent::TfrxComponent(const TfrxComponent &other)
    : IsDesigning(other.IsDesigning), Tag(other.Tag), FFont(other.FFont), FName(other.FName),
      FLeft(other.FLeft), FTop(other.FTop), FWidth(other.FWidth), FHeight(other.FHeight),
      FParentFont(other.FParentFont), FVisible(other.FVisible) {}

// Unlike the constructor, this takes the parent's font only when the copied ParentFont is set, so
// a copy with its own font keeps it; with a null parent the copy stays unowned.
void TfrxComponent::AttachCopy(TfrxComponent *AParent) {
    if (!AParent) return;
    AParent->AddChild(this);
    if (FParentFont) FFont = AParent->FFont;
}

TfrxComponent::~TfrxComponent() {
    // Children first, last to first, so that each one leaves a consistent parent behind.
    while (!FObjects.empty()) delete FObjects.back();
    // FObjects is empty here, because each deleted child took itself out through RemoveChild, and
    // that is what ends the loop above.
    if (FParent) FParent->RemoveChild(this);
}

void TfrxComponent::AddChild(TfrxComponent *child) {
    FObjects.push_back(child);
    child->FParent = this;
}

void TfrxComponent::RemoveChild(TfrxComponent *child) {
    // From the end: a parent frees its children last to first, so the one leaving is found at
    // once instead of after every sibling.
    auto it = std::find(FObjects.rbegin(), FObjects.rend(), child);
    // std::next(it).base() turns the reverse iterator into the forward iterator of the same
    // element; a child not found is still detached.
    if (it != FObjects.rend()) FObjects.erase(std::next(it).base());
    child->FParent = nullptr;
}

// Every "View" is removed, not just a trailing one: "TfrxMemoView" becomes "MemoView" and then
// "Memo".
QString TfrxComponent::BaseName() const {
    QString s = ClassName();
    if (s.startsWith(QLatin1String("Tfrx"))) s.remove(0, 4);
    s.remove(QLatin1String("View"));
    return s;
}

void TfrxComponent::SetName(const QString &value) {
    if (frxSameText(value, FName)) return;
    if (IsAncestor)
        throw Erro(QStringLiteral("Could not rename ") + FName +
                   QStringLiteral(", it was introduced in the ancestor report"));
    // An empty name, or a component outside any report, is stored without a duplicate check.
    if (!value.isEmpty()) {
        const TfrxComponent *root = Report();
        if (root) {
            // AllObjects leaves out the root, so the report's own name is checked separately.
            if (root != this && root->Name().compare(value, Qt::CaseInsensitive) == 0)
                throw Erro(frxGet(QStringLiteral("prDupl")));
            for (TfrxComponent *c : root->AllObjects())
                if (c != this && c->Name().compare(value, Qt::CaseInsensitive) == 0)
                    throw Erro(frxGet(QStringLiteral("prDupl")));
        }
    }
    FName = value;
}

// Without a report, only this component and its own descendants are searched.
void TfrxComponent::CreateUniqueName() {
    const TfrxComponent *root = Report();
    if (!root) root = this;
    const QString base = BaseName();
    std::vector<int> used;
    auto collect = [&](const TfrxComponent *c) {
        const QString &n = c->Name();
        // Only positive numbers right after the base count: for base "Memo", the names "Memo2" and
        // "memo7" count, while "Memo0" and "MemoX" do not.
        if (n.size() > base.size() && n.startsWith(base, Qt::CaseInsensitive)) {
            bool ok = false;
            int k = n.mid(base.size()).toInt(&ok);
            if (ok && k > 0) used.push_back(k);
        }
    };
    collect(root);
    for (TfrxComponent *c : root->AllObjects()) collect(c);
    std::sort(used.begin(), used.end());
    // Finds the smallest gap: used [1,2,2,4] takes k to 2, then 3, skips the repeated 2, and stops
    // at 4 > 3, which gives "Memo3".
    int k = 1;
    for (int u : used) {
        if (u == k) ++k;
        else if (u > k) break;
    }
    SetName(base + QString::number(k));
}

void TfrxComponent::MoveToParent(TfrxComponent *NewParent) {
    if (NewParent == FParent) return;
    if (FParent) FParent->RemoveChild(this);
    if (NewParent) NewParent->AddChild(this);
    // The font is applied again so that the component takes its new parent's font; when moved to
    // null it keeps its current font.
    if (FParentFont) SetParentFont(true);
}

// The result leaves out this component itself.
std::vector<TfrxComponent *> TfrxComponent::AllObjects() const {
    std::vector<TfrxComponent *> out;
    std::vector<const TfrxComponent *> stack;
    // Explicit stack, children pushed in reverse, keeps the depth-first, parent-first order.
    for (auto it = FObjects.rbegin(); it != FObjects.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        auto *c = const_cast<TfrxComponent *>(stack.back());
        stack.pop_back();
        out.push_back(c);
        for (auto it = c->FObjects.rbegin(); it != c->FObjects.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

TfrxReport *TfrxComponent::Report() const {
    // The walk starts at this component, so a report returns itself.
    for (const TfrxComponent *c = this; c; c = c->FParent)
        if (c->IsReport()) return static_cast<TfrxReport *>(const_cast<TfrxComponent *>(c));
    return nullptr;
}

TfrxPage *TfrxComponent::Page() const {
    for (const TfrxComponent *c = this; c; c = c->FParent)
        if (c->IsPage()) return static_cast<TfrxPage *>(const_cast<TfrxComponent *>(c));
    return nullptr;
}

TfrxComponent *TfrxComponent::FindObject(const QString &AName) const {
    for (TfrxComponent *c : AllObjects())
        if (c->Name().compare(AName, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

void TfrxComponent::SetBounds(double ALeft, double ATop, double AWidth, double AHeight) {
    SetLeft(ALeft);
    SetTop(ATop);
    SetWidth(AWidth);
    SetHeight(AHeight);
}

// A memo with Left 10 on a band with Left 20 on a page with Left 0 gives 30.
double TfrxComponent::AbsLeft() const {
    double v = FLeft;
    for (const TfrxComponent *p = FParent; p; p = p->FParent)
        if (!p->IsDialogPage()) v += p->FLeft;
    return v;
}

double TfrxComponent::AbsTop() const {
    double v = FTop;
    for (const TfrxComponent *p = FParent; p; p = p->FParent)
        if (!p->IsDialogPage()) v += p->FTop;
    return v;
}

void TfrxComponent::SetFont(const TfrxFont &value) {
    FFont = value;
    FParentFont = false;
    FontChanged();
}

void TfrxComponent::SetParentFont(bool value) {
    if (value && FParent) InheritFont(FParent->FFont);
    FParentFont = value;
}

// The recursion stops at any child with its own font, and that child's whole subtree keeps its
// font too.
void TfrxComponent::InheritFont(const TfrxFont &value) {
    FFont = value;
    for (TfrxComponent *c : FObjects)
        if (c->FParentFont) c->InheritFont(value);
}

void TfrxComponent::FontChanged() {
    for (TfrxComponent *c : FObjects)
        if (c->FParentFont) c->InheritFont(FFont);
}

QString TfrxComponent::DescriptionText() const {
    return frxGet(QStringLiteral("ob") + BaseName());
}

void TfrxComponent::Clear() {
    // Deleting a child removes it from FObjects, so the children to free are gathered first;
    // ancestor objects stay.
    std::vector<TfrxComponent *> doomed;
    for (TfrxComponent *c : FObjects)
        if (!c->IsAncestor) doomed.push_back(c);
    for (TfrxComponent *c : doomed) delete c;
}

void TfrxComponent::ApplyAlignment() {
    std::vector<TfrxView *> views;
    for (TfrxComponent *c : FObjects)
        if (auto *v = dynamic_cast<TfrxView *>(c)) views.push_back(v);
    if (views.empty()) return;
    std::stable_sort(views.begin(), views.end(),
                     [](const TfrxView *a, const TfrxView *b) { return a->Left() < b->Left(); });
    // Left pass: left and width views are packed from 0 in order of their current Left. The right
    // pass works from the far end. Example: width 100, A (left, 20 wide), B (width, 10), C (right,
    // 30) sorted as A, B, C. A goes to 0 and B to 20; C goes to 70; B is stretched to 70 - 20 =
    // 50.
    double left = 0;
    for (TfrxView *v : views)
        if (v->Align == baLeft || v->Align == baWidth) {
            v->SetLeft(left);
            left += v->Width();
        }
    double right = Width();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        TfrxView *v = *it;
        if (v->Align == baRight || v->Align == baWidth) {
            if (v->Align == baWidth) {
                v->SetWidth(right - v->Left());
            } else {
                v->SetLeft(right - v->Width());
            }
            right = v->Left();
        }
    }
    // Center, bottom and client views are placed against this component alone and ignore the
    // packing above.
    for (TfrxView *v : views) {
        switch (v->Align) {
        case baCenter: v->SetLeft((Width() - v->Width()) / 2); break;
        case baBottom: v->SetTop(Height() - v->Height()); break;
        case baClient: v->SetBounds(0, 0, Width(), Height()); break;
        default: break;
        }
    }
}

void TfrxReportComponent::SaveBounds() {
    FSavedLeft = Left();
    FSavedTop = Top();
    FSavedWidth = Width();
    FSavedHeight = Height();
}

void TfrxReportComponent::RestoreBounds() {
    // Goes through the virtual setters, so subclasses that react to a bounds change see the
    // restore too.
    SetBounds(FSavedLeft, FSavedTop, FSavedWidth, FSavedHeight);
}

TfrxRect TfrxReportComponent::AbsoluteRect() const {
    // Right and Bottom are edges, not sizes.
    return {AbsLeft(), AbsTop(), AbsLeft() + Width(), AbsTop() + Height()};
}
