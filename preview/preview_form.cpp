/*
 * Runs the preview window of one report: a toolbar, the page view and a three-panel status bar,
 * with toolbar buttons, the page box, the zoom box and the page view's signals all wired to the
 * form's commands. The report's preview options decide which buttons show, the first zoom and the
 * side panel, and the right-click menu copies the visible, enabled toolbar commands. While the
 * report is built inside the window, the prepared pages' progress callbacks drive the form: pages
 * join the view as they come, and commands and closing are held back until the build stops.
 * frxInstallPreviewHost gives the engine a way to show the form modally and to close it, and
 * activeForm remembers the most recently constructed form until that form is destroyed.
 */
#include "preview/preview_form.h"

#include "engine/export_filter.h"
#include "engine/preview_pages.h"
#include "engine/report_prepare.h"
#include "engine/resources.h"
#include "platform/erro/Erro.h"
#include "preview/page_settings.h"
#include "preview/preview.h"
#include "preview/toolbar_images.h"
#include "platform/dialogos/dialogo_arquivos.h"

#include <QApplication>
#include <QCloseEvent>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <typeinfo>

namespace {

// Returns a reference so the constructor and destructor can assign it; frxActivePreviewForm and
// the host's Close read it.
TfrxPreviewForm *&activeForm()
{
    static TfrxPreviewForm *form = nullptr;
    return form;
}

// The engine's texts carry Delphi-style "%d" placeholders.
QString formatCounts(QString text, std::initializer_list<int> values)
{
    // Each "%d" is replaced in turn by the next value, left to right; values left over once no
    // "%d" remains are ignored. Example: "Page %d of %d" with {3, 10} gives "Page 3 of 10".
    for (int v : values) {
        const int at = text.indexOf(QStringLiteral("%d"));
        if (at < 0)
            break;
        text.replace(at, 2, QString::number(v));
    }
    return text;
}

// An 8-pixel sunken vertical line between toolbar groups; buildContextMenu tells these apart from
// the buttons by their QFrame type.
QFrame *separator(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(8);
    return line;
}

}  // namespace

TfrxPreviewForm *frxActivePreviewForm()
{
    return activeForm();
}

// FPages is the report's prepared pages, reached through frxPreparedPages; the form shows them and
// hooks their progress callbacks.
TfrxPreviewForm::TfrxPreviewForm(TfrxReport *report, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint),
      FReport(report), FPages(&frxPreparedPages(report))
{
    setObjectName(QStringLiteral("TfrxPreviewForm"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    createControls();
    // Adds the toolbar and status bar heights so that the page area itself is about 803 by 584. It
    // must follow createControls, which creates both bars.
    resize(803, 584 + ToolBar->sizeHint().height() + StatusBar->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Preview->SetPreviewPages(FPages);
    // These callbacks capture this, so the destructor clears them before the form goes.
    FPages->OnProgressStart = [this](TfrxProgressType type) { ProgressStart(type); };
    FPages->OnProgress = [this](TfrxProgressType type, int pages) { Progress(type, pages); };
    FPages->OnProgressStop = [this](TfrxProgressType type) { ProgressStop(type); };
    // Needs the pages set first: it goes to page 1 and enables controls by the page count.
    setupFromOptions();
    activeForm() = this;
}

TfrxPreviewForm::~TfrxPreviewForm()
{
    if (activeForm() == this)
        activeForm() = nullptr;
    // The callbacks capture this; clearing them keeps later progress reports on these pages from
    // calling into a destroyed form.
    FPages->OnProgressStart = nullptr;
    FPages->OnProgress = nullptr;
    FPages->OnProgressStop = nullptr;
    Preview->SetPreviewPages(nullptr);
}

void TfrxPreviewForm::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar = new QWidget(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    auto *bar = new QHBoxLayout(ToolBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(1);
    // The name is both the object name and the icon key; caption and hint are resource keys read
    // with frxGet, and nullptr leaves that text unset. A checkable button is later left out of the
    // right-click menu. NoFocus keeps keyboard focus on the page view.
    auto button = [this, bar](const char *name, const char *caption, const char *hint, bool toggle = false) {
        auto *b = new QToolButton(ToolBar);
        b->setObjectName(QLatin1String(name));
        b->setIcon(frxToolbarImage(QLatin1String(name)));
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        if (caption)
            b->setText(frxGet(QLatin1String(caption)));
        if (hint)
            b->setToolTip(frxGet(QLatin1String(hint)));
        b->setCheckable(toggle);
        bar->addWidget(b);
        return b;
    };
    PrintB = button("PrintB", "101", "102");
    OpenB = button("OpenB", "103", "104");
    SaveB = button("SaveB", "105", "106");
    ExportB = button("ExportB", "107", "108");
    // The button has no action of its own, so a click opens the export menu at once.
    ExportB->setPopupMode(QToolButton::InstantPopup);
    PdfB = button("PdfB", nullptr, "151");
    EmailB = button("EmailB", nullptr, "152");
    FindB = button("FindB", "109", "110");
    bar->addWidget(Sep1 = separator(ToolBar, "Sep1"));
    ZoomPlusB = button("ZoomPlusB", "124", "125");
    ZoomCB = new QComboBox(ToolBar);
    ZoomCB->setObjectName(QStringLiteral("ZoomCB"));
    ZoomCB->setEditable(true);
    ZoomCB->setInsertPolicy(QComboBox::NoInsert);
    ZoomCB->setToolTip(frxGet(QStringLiteral("119")));
    ZoomCB->addItems({QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                      QStringLiteral("150%"), QStringLiteral("200%"), frxGet(QStringLiteral("zmPageWidth")),
                      frxGet(QStringLiteral("zmWholePage"))});
    ZoomCB->setFixedWidth(80);
    // The drop-down list is made wider than the 80-pixel box, to the width of its widest item plus
    // 24 pixels.
    ZoomCB->view()->setMinimumWidth(ZoomCB->view()->sizeHintForColumn(0) + 24);
    bar->addWidget(ZoomCB);
    ZoomMinusB = button("ZoomMinusB", "126", "127");
    FullScreenBtn = button("FullScreenBtn", nullptr, "150");
    bar->addWidget(Sep2 = separator(ToolBar, "Sep2"));
    OutlineB = button("OutlineB", "128", "129", true);
    ThumbB = button("ThumbB", "130", "131", true);
    PageSettingsB = button("PageSettingsB", "120", "121");
    DesignerB = button("DesignerB", "132", "133");
    bar->addWidget(Sep5 = separator(ToolBar, "Sep5"));
    FirstB = button("FirstB", "134", "135");
    PriorB = button("PriorB", "136", "137");
    PageE = new QLineEdit(ToolBar);
    PageE->setObjectName(QStringLiteral("PageE"));
    PageE->setToolTip(frxGet(QStringLiteral("142")));
    // Allows only digits, or nothing at all; the range check is made when Return is pressed.
    PageE->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), PageE));
    PageE->setFixedWidth(48);
    PageE->setAlignment(Qt::AlignCenter);
    bar->addWidget(PageE);
    NextB = button("NextB", "138", "139");
    LastB = button("LastB", "140", "141");
    CancelB = new QToolButton(ToolBar);
    CancelB->setObjectName(QStringLiteral("CancelB"));
    CancelB->setText(frxGet(QStringLiteral("clClose")));
    CancelB->setToolButtonStyle(Qt::ToolButtonTextOnly);
    CancelB->setFocusPolicy(Qt::NoFocus);
    CancelB->setMinimumWidth(64);
    bar->addWidget(CancelB);
    bar->addStretch(1);
    layout->addWidget(ToolBar);

    Preview = new TfrxPreview(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    layout->addWidget(Preview, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // Panel 0 holds the page count, panel 1 the link under the mouse and panel 2 its hint.
    const int widths[3] = {200, 50, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(StatusBar);
        StatusPanels[i]->setFixedWidth(widths[i]);
        StatusPanels[i]->setFrameShape(QFrame::Panel);
        StatusPanels[i]->setFrameShadow(QFrame::Sunken);
        StatusBar->addWidget(StatusPanels[i]);
    }
    // Above 96 DPI the status bar gets a fixed height of 24 pixels.
    if (logicalDpiY() > 96)
        StatusBar->setFixedHeight(24);
    layout->addWidget(StatusBar);

    ExportPopup = new QMenu(this);
    ExportB->setMenu(ExportPopup);
    RightMenu = new QMenu(this);

    connect(PrintB, &QToolButton::clicked, this, &TfrxPreviewForm::Print);
    connect(OpenB, &QToolButton::clicked, this, &TfrxPreviewForm::Load);
    connect(SaveB, &QToolButton::clicked, this, &TfrxPreviewForm::Save);
    connect(PdfB, &QToolButton::clicked, this, &TfrxPreviewForm::PdfExport);
    connect(FindB, &QToolButton::clicked, this, &TfrxPreviewForm::Find);
    // Steps of 0.25. SetZoom raises anything below 0.25 to 0.25 and sets the mode to zmDefault, so
    // 0.4 minus 0.25 gives 0.25, not 0.15.
    connect(ZoomPlusB, &QToolButton::clicked, this, [this] { Preview->SetZoom(Preview->Zoom() + 0.25); });
    connect(ZoomMinusB, &QToolButton::clicked, this, [this] { Preview->SetZoom(Preview->Zoom() - 0.25); });
    connect(FullScreenBtn, &QToolButton::clicked, this, &TfrxPreviewForm::ToggleFullScreen);
    // The two toggles exclude each other. Checking one unchecks the other, and the other's own
    // handler then hides its panel. Unchecking one does not check the other.
    connect(OutlineB, &QToolButton::toggled, this, [this](bool on) {
        if (on)
            ThumbB->setChecked(false);
        Preview->SetOutlineVisible(on);
    });
    connect(ThumbB, &QToolButton::toggled, this, [this](bool on) {
        if (on)
            OutlineB->setChecked(false);
        Preview->SetThumbnailVisible(on);
    });
    connect(PageSettingsB, &QToolButton::clicked, this, &TfrxPreviewForm::PageSettings);
    connect(DesignerB, &QToolButton::clicked, this, &TfrxPreviewForm::Edit);
    connect(FirstB, &QToolButton::clicked, this, [this] { Preview->First(); });
    connect(PriorB, &QToolButton::clicked, this, [this] { Preview->Prior(); });
    connect(NextB, &QToolButton::clicked, this, [this] { Preview->Next(); });
    connect(LastB, &QToolButton::clicked, this, [this] { Preview->Last(); });
    connect(CancelB, &QToolButton::clicked, this, &TfrxPreviewForm::Cancel);
    // Indices 6 and 7 are the two zoom-mode items added last; every other item is read as a
    // percentage. updateZoomBox then writes the resulting zoom into the box, so choosing page
    // width shows the computed percent.
    connect(ZoomCB, &QComboBox::activated, this, [this](int index) {
        if (index == 6)
            Preview->SetZoomMode(zmPageWidth);
        else if (index == 7)
            Preview->SetZoomMode(zmWholePage);
        else
            ApplyZoomText(ZoomCB->itemText(index));
        updateZoomBox();
    });
    // Typed text is only read, never added as an item, because the insert policy is NoInsert.
    connect(ZoomCB->lineEdit(), &QLineEdit::returnPressed, this, [this] { ApplyZoomText(ZoomCB->currentText()); });
    // A number is clamped to the page range: 0 goes to 1, and 999 with 12 pages goes to 12. With
    // no pages the upper bound is 1. Empty text or a number too long for qlonglong leaves the page
    // as it is, and updatePageNumbers puts the current number back.
    connect(PageE, &QLineEdit::returnPressed, this, [this] {
        bool ok = false;
        const qlonglong typed = PageE->text().toLongLong(&ok);
        if (ok)
            Preview->SetPageNo(int(std::clamp<qlonglong>(typed, 1, std::max(1, Preview->PageCount()))));
        updatePageNumbers();
    });
    connect(Preview, &TfrxPreview::PageChanged, this, [this] { updatePageNumbers(); });
    connect(Preview, &TfrxPreview::ZoomChanged, this, [this] { updateZoomBox(); });
    connect(Preview, &TfrxPreview::CommandKey, this, &TfrxPreviewForm::onCommandKey);
    connect(Preview, &TfrxPreview::ObjectHover, this, [this](const QString &url, const QString &hint) {
        StatusPanels[1]->setText(url);
        StatusPanels[2]->setText(hint);
    });
}

void TfrxPreviewForm::setupFromOptions()
{
    // Applies the report's preview options. Order matters: the export menu is built before the
    // visibility checks that depend on it, and the context menu is built after them, because it
    // skips hidden buttons.
    const TfrxPreviewOptions &po = FReport->PreviewOptions;
    setCaption();
    // SetZoom resets the mode to zmDefault, so a fitting mode must be applied after it, and only
    // when one is set.
    Preview->SetZoom(po.Zoom);
    if (po.ZoomMode != zmDefault)
        Preview->SetZoomMode(po.ZoomMode);
    DesignerB->setEnabled(po.AllowEdit);

    const quint32 b = po.Buttons;
    const bool captions = po.ShowCaptions;
    // CancelB keeps its text-only style.
    for (QToolButton *button : ToolBar->findChildren<QToolButton *>())
        if (button != CancelB)
            button->setToolButtonStyle(captions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);

    // Fills FFilters and FPdfFilter, which the visibility of ExportB and PdfB below depends on.
    buildExportMenu();
    PrintB->setVisible(b & pbPrint);
    OpenB->setVisible(b & pbLoad);
    SaveB->setVisible(b & pbSave);
    ExportB->setVisible((b & pbExport) && !FFilters.isEmpty());
    PdfB->setVisible((b & pbExportQuick) && FPdfFilter);
    // No e-mail export exists in this program.
    EmailB->setVisible(false);
    FindB->setVisible(b & pbFind);
    for (QWidget *w : {static_cast<QWidget *>(Sep1), static_cast<QWidget *>(ZoomPlusB), static_cast<QWidget *>(ZoomCB),
                       static_cast<QWidget *>(ZoomMinusB)})
        w->setVisible(b & pbZoom);
    FullScreenBtn->setVisible((b & pbZoom) && !(b & pbNoFullScreen));
    OutlineB->setVisible(b & pbOutline);
    ThumbB->setVisible(b & pbOutline);
    // isHidden is used, not isVisible, because the form is not shown yet and isVisible would be
    // false for every child.
    Sep2->setVisible(!OutlineB->isHidden() || !ThumbB->isHidden());
    PageSettingsB->setVisible(b & pbPageSetup);
    DesignerB->setVisible(b & pbEdit);
    for (QWidget *w : {static_cast<QWidget *>(Sep5), static_cast<QWidget *>(FirstB), static_cast<QWidget *>(PriorB),
                       static_cast<QWidget *>(PageE), static_cast<QWidget *>(NextB), static_cast<QWidget *>(LastB)})
        w->setVisible(b & pbNavigator);
    CancelB->setVisible(!(b & pbNoClose));

    // Built only after the visibility above is settled, since hidden buttons and separators are
    // skipped.
    buildContextMenu();
    Preview->SetOutlineWidth(po.OutlineWidth);
    // Checking these runs the toggle handlers, which show the panels. If both options are on, the
    // thumbnails win: checking ThumbB unchecks OutlineB, and that hides the outline again.
    OutlineB->setChecked(po.OutlineVisible);
    ThumbB->setChecked(po.ThumbnailVisible);
    Preview->SetPageNo(1);
    updatePageNumbers();
    UpdateControls();
    Preview->setFocus(Qt::OtherFocusReason);
}

void TfrxPreviewForm::setCaption()
{
    const QString name = FReport->ReportOptions.Name;
    // With no report name, the window title falls back to resource text "100".
    setWindowTitle(name.isEmpty() ? frxGet(QStringLiteral("100")) : name);
}

void TfrxPreviewForm::buildExportMenu()
{
    ExportPopup->clear();
    FFilters = frxExportFilters();
    FPdfFilter = nullptr;
    // Rebuilt from scratch on every call. Each item stores its filter index as data, and
    // buildContextMenu reuses that index for its copies.
    for (int i = 0; i < FFilters.size(); ++i) {
        TfrxCustomExportFilter *filter = FFilters[i];
        QAction *item = ExportPopup->addAction(filter->FilterDescription() + QStringLiteral("..."));
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i] { Export(i); });
        // The quick PDF button needs the PDF writer, known here only by its class name.
        if (!FPdfFilter && QByteArray(typeid(*filter).name()).contains("TfrxPDFExport"))
            FPdfFilter = filter;
    }
}

void TfrxPreviewForm::buildContextMenu()
{
    RightMenu->clear();
    FMenuActions.clear();
    // Toolbar order. Separators count only when shown: the first shown one becomes a menu
    // separator and the second ends the walk. With everything shown, the menu holds the commands
    // up to Sep1, a separator, then the zoom and full-screen buttons. If Sep1 is hidden, Sep2
    // becomes the separator and Sep5 ends the walk.
    const QList<QWidget *> order{PrintB, OpenB, SaveB, ExportB, PdfB, EmailB, FindB, Sep1, ZoomPlusB, ZoomCB,
                                 ZoomMinusB, FullScreenBtn, Sep2, OutlineB, ThumbB, PageSettingsB, DesignerB,
                                 Sep5, FirstB, PriorB, PageE, NextB, LastB, CancelB};
    int separators = 0;
    for (QWidget *w : order) {
        if (qobject_cast<QFrame *>(w) && !qobject_cast<QLineEdit *>(w)) {
            if (w->isHidden())
                continue;
            if (++separators == 2)
                break;
            RightMenu->addSeparator();
            continue;
        }
        auto *button = qobject_cast<QToolButton *>(w);
        // Skips the zoom box and page box, which are not buttons, CancelB, which has no tooltip,
        // and the two checkable panel toggles.
        if (!button || button->isHidden() || button->toolTip().isEmpty() || button->isCheckable())
            continue;
        QAction *item;
        if (button == ExportB) {
            // The export entry becomes a submenu of copies, each calling Export with the filter
            // index stored in the toolbar menu's item.
            QMenu *copy = RightMenu->addMenu(button->icon(), button->toolTip());
            for (QAction *a : ExportPopup->actions()) {
                const int index = a->data().toInt();
                copy->addAction(a->text(), this, [this, index] { Export(index); });
            }
            item = copy->menuAction();
        } else {
            item = RightMenu->addAction(button->icon(), button->toolTip(), button, &QToolButton::click);
        }
        // Sharing the button's object name lets UpdateControls find the button and copy its
        // enabled state.
        item->setObjectName(button->objectName());
        FMenuActions << item;
    }
}

void TfrxPreviewForm::UpdateControls()
{
    // Commands need a finished build and at least one page.
    const bool ready = !Preview->Running() && FPages->Count() > 0;
    for (QToolButton *b : {PrintB, OpenB, SaveB, ExportB, PdfB, EmailB, FindB, PageSettingsB}) {
        b->setEnabled(ready);
        // Keeps a button that is disabled here from staying drawn as pressed.
        if (!ready)
            b->setDown(false);
    }
    // The designer depends on the AllowEdit option, not on the pages.
    DesignerB->setEnabled(!Preview->Running() && FReport->PreviewOptions.AllowEdit);
    for (QAction *item : FMenuActions)
        if (auto *b = ToolBar->findChild<QToolButton *>(item->objectName()))
            item->setEnabled(b->isEnabled());
}

void TfrxPreviewForm::ApplyZoomText(const QString &text)
{
    // "150 %" becomes "150", which gives 1.5; "12,5%" becomes 12.5, which gives 0.125, and SetZoom
    // then raises that to 0.25. Text that does not parse leaves the zoom as it is, but the box is
    // rewritten either way.
    QString value = text;
    value.remove(QLatin1Char('%'));
    value.remove(QLatin1Char(' '));
    value.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double percent = value.toDouble(&ok);
    if (ok)
        Preview->SetZoom(percent / 100);
    updateZoomBox();
}

void TfrxPreviewForm::updateZoomBox()
{
    // Keeps the rewrite from emitting the box's text-change signals. A zoom of 0.333 shows as
    // "33%".
    const QSignalBlocker block(ZoomCB);
    ZoomCB->setEditText(QString::number(std::lround(Preview->Zoom() * 100)) + QLatin1Char('%'));
}

void TfrxPreviewForm::updatePageNumbers()
{
    const int count = FPages->Count();
    PageE->setText(QString::number(Preview->PageNo()));
    // During a build whose engine is not yet on its final pass, the panel shows the pages made so
    // far after the "clFirstPass" text, instead of "page of".
    const bool firstPass = Preview->Running() && FReport->Engine && !FReport->Engine->FinalPass;
    if (firstPass)
        StatusPanels[0]->setText(frxGet(QStringLiteral("clFirstPass")) + QLatin1Char(' ') + QString::number(count));
    else
        StatusPanels[0]->setText(formatCounts(frxGet(QStringLiteral("clPageOf")), {Preview->PageNo(), count}));
}

// ---------------------------------------------------------------------------------------------
// Building inside the window

void TfrxPreviewForm::ProgressStart(int type)
{
    // Only the ptRunning type, a build inside the window, changes the form here. It resets the
    // call count, marks the view as running, which disables the commands, and lays the view out
    // again from scratch.
    if (type != ptRunning)
        return;
    FProgressCalls = 0;
    Preview->SetRunning(true);
    Preview->UpdatePages();
    UpdateControls();
}

void TfrxPreviewForm::Progress(int type, int /*pages*/)
{
    if (type == ptRunning) {
        ++FProgressCalls;
        bool refresh = false;
        // The first call brings in the first pages, moves to page 1, fits the zoom modes to them
        // and turns Close into Cancel.
        if (FProgressCalls == 1) {
            Preview->AddPages();
            Preview->SetPageNo(1);
            Preview->UpdateZoom();
            CancelB->setText(frxGet(QStringLiteral("clCancel")));
            refresh = true;
        } else {
            // The first page is complete when the second starts: it is shown at once. After
            // that the view follows by the clock, not by a count of pages, so redrawing the
            // layout, the scroll bars and the status bar stays a small, steady share of the
            // build however fast or loaded the machine is.
            refresh = FProgressCalls == 2 || FSinceRefresh.elapsed() >= kRefreshWhileBuildingMs;
        }
        if (refresh) {
            Preview->AddPages();
            updatePageNumbers();
            FSinceRefresh.start();
        }
    }
    // Runs for every progress type. It lets paint events and clicks through during the build,
    // which is how Cancel and Esc reach the form while the engine works.
    QCoreApplication::processEvents();
}

void TfrxPreviewForm::ProgressStop(int type)
{
    if (type != ptRunning)
        return;
    // Lays every page out again now that the build has ended, turns Cancel back into Close and
    // clears the link panel.
    Preview->SetRunning(false);
    Preview->UpdatePages();
    CancelB->setText(frxGet(QStringLiteral("clClose")));
    StatusPanels[1]->clear();
    updatePageNumbers();
    UpdateControls();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfrxPreviewForm::reportFailure(const QString &text)
{
    // Makes this message the report's only error and shows it through frxReportErrors.
    FReport->ClearErrors();
    FReport->AddError(text);
    try {
        frxReportErrors(FReport);
    } catch (const Erro &) {
        // A report set to pass its errors on has no one above the window to take them here.
    }
}

void TfrxPreviewForm::Print()
{
    if (Preview->Running() || FPages->Count() == 0)
        return;
    try {
        FPages->Print();
    } catch (const Erro &e) {
        reportFailure(e.mensagem());
    }
    // Refreshes the view whether printing succeeded or failed.
    Preview->RefreshReport();
}

void TfrxPreviewForm::Export(int filterIndex)
{
    // PdfExport passes -1 when no PDF filter was found; that index stops here.
    if (Preview->Running() || FPages->Count() == 0 || filterIndex < 0 || filterIndex >= FFilters.size())
        return;
    // The filter may have gone away since the menu was built.
    if (!frxExportFilters().contains(FFilters[filterIndex]))
        return;
    frxExportPages(FPages, FFilters[filterIndex]);
    Preview->RefreshReport();
}

void TfrxPreviewForm::PdfExport()
{
    // indexOf gives -1 for a null FPdfFilter, and Export then returns at once.
    Export(int(FFilters.indexOf(FPdfFilter)));
}

void TfrxPreviewForm::Find()
{
    if (Preview->Running() || FPages->Count() == 0)
        return;
    Preview->Find();
}

void TfrxPreviewForm::FindNext()
{
    if (Preview->Running() || FPages->Count() == 0)
        return;
    Preview->FindNext();
}

QString TfrxPreviewForm::askFileName(bool save)
{
    QFileDialog dialog(this);
    dialog.setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    // Uses Qt's own dialog rather than the native one, and passes it to
    // aportuguesarDialogoArquivos before showing it. An empty result means no file was chosen.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    aportuguesarDialogoArquivos(dialog);
    dialog.setNameFilter(frxGet(QStringLiteral("clFP3files")) + QStringLiteral(" (*.fp3)"));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("fp3"));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TfrxPreviewForm::Save()
{
    if (Preview->Running() || FPages->Count() == 0)
        return;
    const QString name = askFileName(true);
    if (!name.isEmpty())
        SaveToFile(name);
}

void TfrxPreviewForm::SaveToFile(const QString &fileName)
{
    // The file always gets the prepared report's extension, whatever was typed.
    const QFileInfo info(fileName);
    // "C:/r/out.txt" becomes "C:/r/out.fp3", and "out.FP3" is kept. For "a.b.c", completeBaseName
    // gives "a.b", so the target is "a.b.fp3".
    const QString target = info.suffix().compare(QLatin1String("fp3"), Qt::CaseInsensitive) == 0
                               ? fileName
                               : info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".fp3");
    Preview->SetMessage(frxGet(QStringLiteral("clSaving")));
    // repaint, not update, draws the message now: the save runs on this thread without going back
    // to the event loop.
    Preview->Workspace()->viewport()->repaint();
    try {
        FPages->SaveToFile(target);
    } catch (const Erro &e) {
        // The message is cleared on both the failure path and the success path.
        Preview->SetMessage({});
        reportFailure(e.mensagem());
        return;
    }
    Preview->SetMessage({});
}

void TfrxPreviewForm::Load()
{
    if (Preview->Running() || FPages->Count() == 0)
        return;
    const QString name = askFileName(false);
    if (!name.isEmpty())
        LoadFromFile(name);
}

void TfrxPreviewForm::LoadFromFile(const QString &fileName)
{
    Preview->SetMessage(frxGet(QStringLiteral("clLoading")));
    Preview->Workspace()->viewport()->repaint();
    try {
        FPages->LoadFromFile(fileName, true);
    } catch (const Erro &e) {
        Preview->SetMessage({});
        reportFailure(e.mensagem());
        return;
    }
    Preview->SetMessage({});
    // The loaded pages replace the old ones, so the layout is rebuilt and the view goes back to
    // page 1.
    Preview->UpdatePages();
    Preview->SetPageNo(1);
    setCaption();
    UpdateControls();
}

void TfrxPreviewForm::PageSettings()
{
    if (Preview->Running() || FPages->Count() == 0)
        return;
    // The current page as a zero-based index.
    const int index = Preview->PageNo() - 1;
    TfrxPageSettingsForm dialog(FReport, this);
    // Does nothing if the dialog cannot load the page's settings or if it is cancelled.
    if (!dialog.LoadFrom(FPages->GetPage(index)) || dialog.exec() != QDialog::Accepted)
        return;
    if (dialog.ApplyToAll()) {
        // Every page of the template takes the settings and the report is built again.
        for (TfrxReportPage *page : FReport->ReportPages())
            dialog.StoreTo(page);
        frxPrepareReport(FReport, true);
        Preview->UpdatePages();
        // The page count may change after the rebuild: from page 5 with 3 new pages the view goes
        // to 3, and with no pages it goes to 1.
        Preview->SetPageNo(std::min(index + 1, std::max(1, FPages->Count())));
    } else if (TfrxReportPage *page = FPages->GetPage(index)) {
        // Only the current prepared page takes the settings; ReplacePage stores it back at the
        // same index.
        dialog.StoreTo(page);
        FPages->ReplacePage(index, page);
        Preview->UpdatePages();
        Preview->SetPageNo(index + 1);
    }
    UpdateControls();
}

void TfrxPreviewForm::ToggleFullScreen()
{
    // Through the window state, never the window flags: new flags on a shown window recreate it,
    // and a modal dialog hidden on the way ends its loop, which closed the preview.
    if (!FFullScreen) {
        FSavedState = windowState();
        ToolBar->hide();
        StatusBar->hide();
        // Minimized and maximized are dropped so that only full screen applies; the full saved
        // state comes back on the way out.
        setWindowState((FSavedState & ~(Qt::WindowMinimized | Qt::WindowMaximized)) | Qt::WindowFullScreen);
        FFullScreen = true;
    } else {
        setWindowState(FSavedState);
        ToolBar->show();
        StatusBar->show();
        FFullScreen = false;
    }
    // Focus goes back to the page view so its keys keep working.
    Preview->setFocus(Qt::OtherFocusReason);
}

void TfrxPreviewForm::Cancel()
{
    if (Preview->Running()) {
        // During a build, Cancel asks the engine to stop by setting Terminated, and the window
        // stays open.
        FReport->Terminated = true;
        return;
    }
    close();
}

void TfrxPreviewForm::reject()
{
    if (Preview->Running()) {
        // Esc stops the building; the pages made so far stay.
        FReport->Terminated = true;
        return;
    }
    QDialog::reject();
}

void TfrxPreviewForm::closeEvent(QCloseEvent *event)
{
    if (Preview->Running()) {
        // A running build cannot be closed from the title bar; Cancel or Esc must stop it first.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrxPreviewForm::keyPressEvent(QKeyEvent *event)
{
    // F11 and F3 are handled here, at form level, before the dialog's own key handling.
    if (event->key() == Qt::Key_F11) {
        ToggleFullScreen();
        return;
    }
    if (event->key() == Qt::Key_F3) {
        FindNext();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrxPreviewForm::onCommandKey(int key, Qt::KeyboardModifiers)
{
    // Keys forwarded by the page view. Each command runs only if its button is enabled in the
    // report's options; the modifiers are not checked here.
    const quint32 b = FReport->PreviewOptions.Buttons;
    switch (key) {
    case Qt::Key_P:
        if (b & pbPrint)
            Print();
        break;
    case Qt::Key_S:
        if (b & pbSave)
            Save();
        break;
    case Qt::Key_F:
        if (b & pbFind)
            Find();
        break;
    case Qt::Key_O:
        if (b & pbLoad)
            Load();
        break;
    case Qt::Key_F3:
        if (b & pbFind)
            FindNext();
        break;
    default:
        break;
    }
}

void TfrxPreviewForm::contextMenuEvent(QContextMenuEvent *event)
{
    // Shows the menu built by buildContextMenu at the cursor.
    RightMenu->popup(event->globalPos());
}

// ---------------------------------------------------------------------------------------------
// The engine's preview host

void frxInstallPreviewHost()
{
    TfrxPreviewHost host;
    // The form lives on the stack for one modal exec, so its destructor clears activeForm and
    // unhooks the callbacks when the preview ends.
    host.Show = [](TfrxReport *report) {
        TfrxPreviewForm form(report, QApplication::activeWindow());
        form.setModal(true);
        if (report->PreviewOptions.Maximized)
            form.setWindowState(form.windowState() | Qt::WindowMaximized);
        // A busy cursor of the caller would otherwise stand over the whole preview session.
        const bool busy = QApplication::overrideCursor() != nullptr;
        // Pushes an arrow cursor over the caller's override cursor and pops it after exec, leaving
        // the caller's cursor stack as it was.
        if (busy)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
        form.exec();
        if (busy)
            QApplication::restoreOverrideCursor();
    };
    host.Close = [](TfrxReport *report) {
        // Closes the active form only when it shows this report, by ending its exec with Rejected.
        if (TfrxPreviewForm *form = activeForm(); form && form->Report() == report)
            form->done(QDialog::Rejected);
    };
    frxSetPreviewHost(std::move(host));
}
