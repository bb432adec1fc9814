/*
 * Handles the user side of a PDF export: a borderless progress window tied to the preview pages'
 * progress callbacks, a check of the page-range syntax, the four-tab options dialog, and the
 * function that loads that dialog from the export filter, writes the choices back and then asks
 * for the file name. frxInstallPDFProgress returns a handle whose deleter removes the three
 * callbacks and then destroys the window, so no callback is left pointing at a destroyed window.
 * The dialog's accept() runs the page and password checks before closing, so a bad choice keeps
 * the dialog open. Without a QApplication, no window or dialog is created.
 */
#include "pdf/dialogs.h"
#include "pdf/pdf_export_dialog.h"

#include "engine/preview_pages.h"
#include "engine/report.h"
#include "engine/resources.h"
#include "pdf/passwords.h"
#include "pdf/pdf_export.h"
#include "platform/dialogos/dialogo_arquivos.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

// True only when the application object is a QApplication. A QCoreApplication, a QGuiApplication
// or no application at all gives false, and then callers create no widgets, which need a
// QApplication.
bool widgetsRun()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

// The report engine's progress window, as exports show it: a borderless box with a message and
// "Cancelar"; the progress bar is for other kinds of progress and stays hidden.
class TfrxProgress : public QWidget {
public:
    // A top-level window with no parent, drawn inside its own raised panel of fixed size 271 by
    // 101. The label and the hidden bar overlap because only the label is shown. frxGet("2")
    // supplies the Cancel caption.
    explicit TfrxProgress(TfrxReport *report)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Dialog), FReport(report)
    {
        setObjectName(QStringLiteral("TfrxProgress"));
        setFixedSize(271, 101);
        auto *panel = new QFrame(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(2);
        panel->setGeometry(0, 0, 271, 101);
        LMessage = new QLabel(panel);
        LMessage->setObjectName(QStringLiteral("LMessage"));
        QFont font(QStringLiteral("Tahoma"));
        font.setPointSize(8);
        LMessage->setFont(font);
        LMessage->setAlignment(Qt::AlignCenter);
        LMessage->setGeometry(8, 35, 255, 16);
        Bar = new QProgressBar(panel);
        Bar->setObjectName(QStringLiteral("Bar"));
        Bar->setGeometry(8, 40, 255, 16);
        Bar->hide();
        CancelB = new QPushButton(frxGet(QStringLiteral("2")), panel);
        CancelB->setObjectName(QStringLiteral("CancelB"));
        CancelB->setGeometry(98, 66, 75, 25);
        connect(CancelB, &QPushButton::clicked, this, [this] { Cancel(); });
    }

    // Destroying the window while it is shown still gives the disabled owner back its input.
    ~TfrxProgress() override { EnableOwner(); }

    // Works like a modal window without exec(): the window that was active becomes the owner and
    // is disabled until Stop, hide or destruction. The progress window centres on the owner's
    // screen, or on the primary screen when there is no owner. FOwner is a QPointer, so an owner
    // destroyed in the meantime becomes null and is not touched.
    void Start()
    {
        FOwner = QApplication::activeWindow();
        if (FOwner == this)
            FOwner = nullptr;
        QScreen *screen = FOwner ? FOwner->screen() : QGuiApplication::primaryScreen();
        if (screen)
            move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
        if (FOwner)
            FOwner->setEnabled(false);
        show();
        raise();
        activateWindow();
    }

    // After a cancel, each progress call sets Terminated again, so the flag stays up for as long
    // as pages keep coming. Each "%d" in the prExporting text becomes the page number; page 12
    // puts "12" in its place.
    void Progress(int page)
    {
        if (FCancelled && FReport)
            FReport->Terminated = true;
        LMessage->setText(frxGet(QStringLiteral("prExporting")).replace(QLatin1String("%d"), QString::number(page)));
    }

    // hide() also triggers hideEvent. Both paths call EnableOwner, and the second call does
    // nothing because the first one clears FOwner.
    void Stop()
    {
        hide();
        EnableOwner();
    }

    // Reports whether the user cancelled through Cancel(). Only Cancel() sets this flag, and
    // nothing here clears it.
    bool Cancelled() const { return FCancelled; }

    QLabel *LMessage;
    QProgressBar *Bar;
    QPushButton *CancelB;

protected:
    // Dragged by any point of its surface.
    void mousePressEvent(QMouseEvent *event) override
    {
        // FDrag stores the press point's offset from the window's top-left corner. Moving keeps
        // that offset, so the window follows the cursor without jumping.
        FDrag = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (event->buttons() & Qt::LeftButton)
            move(event->globalPosition().toPoint() - FDrag);
    }
    // Any hide gives the owner back, including Cancel's hide and a hide from outside this class.
    void hideEvent(QHideEvent *) override { EnableOwner(); }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            Cancel();
        else
            QWidget::keyPressEvent(event);
    }

private:
    // Reached from the Cancel button and from Escape.
    void Cancel()
    {
        FCancelled = true;
        // Stopping at once: the page being written is finished, no later one is begun.
        if (FReport)
            FReport->Terminated = true;
        hide();
    }
    void EnableOwner()
    {
        if (FOwner)
            FOwner->setEnabled(true);
        FOwner = nullptr;
    }

    // May be null; every use checks it first.
    TfrxReport *FReport;
    QPointer<QWidget> FOwner;
    QPoint FDrag;
    bool FCancelled = false;
};

// Installs nothing and returns an empty handle when widgets cannot run or when any of the three
// handlers is already set, so handlers a caller set are never replaced. The lambdas hold a raw
// pointer, which stays valid only while the returned handle (or a copy of it) lives. The pages
// object must outlive the handle, because the deleter writes to it.
std::shared_ptr<void> frxInstallPDFProgress(TfrxPreviewPages *pages, TfrxReport *report)
{
    if (!widgetsRun() || pages->OnProgressStart || pages->OnProgress || pages->OnProgressStop)
        return {};
    auto window = std::make_shared<TfrxProgress>(report);
    TfrxProgress *w = window.get();
    pages->OnProgressStart = [w](TfrxProgressType) { w->Start(); };
    pages->OnProgress = [w](TfrxProgressType, int page) { w->Progress(page); };
    pages->OnProgressStop = [w](TfrxProgressType) { w->Stop(); };
    // The handlers go with the window.
    return std::shared_ptr<void>(w, [pages, window](void *) mutable {
        pages->OnProgressStart = nullptr;
        pages->OnProgress = nullptr;
        pages->OnProgressStop = nullptr;
        window.reset();
    });
}

// Spaces are removed first, and an empty text passes. Each comma-separated item must be digits,
// optionally followed by "-" and more digits. For example, "1, 3-5, 8-" becomes "1,3-5,8-" and
// passes. "-5", "1,,2" and "1," fail, because split keeps empty items. "5-3" passes, since the
// order within a range is not checked.
bool frxValidPageNumbers(const QString &text)
{
    QString compact = text;
    compact.remove(u' ');
    if (compact.isEmpty())
        return true;
    static const QRegularExpression item(QStringLiteral("^[0-9]+(-[0-9]*)?$"));
    for (const QString &part : compact.split(u','))
        if (!item.match(part).hasMatch())
            return false;
    return true;
}

namespace {

// Looks up a resource text by a key written in Latin-1.
QString res(const char *key)
{
    return frxGet(QString::fromLatin1(key));
}

// Creates the box with its parent, gives it an object name and places it in the layout. Object
// names are set on every widget here the same way.
QCheckBox *checkBox(const char *name, const char *key, QWidget *parent, QLayout *layout)
{
    auto *box = new QCheckBox(res(key), parent);
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    return box;
}

// Adds a form row whose label is the resource text for key.
QLineEdit *field(const char *name, const char *key, QWidget *parent, QFormLayout *layout)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    layout->addRow(res(key), edit);
    return edit;
}

// Unlike the two helpers above, this one does not place the box in a layout; the caller does that.
QGroupBox *group(const char *name, const char *key, QWidget *parent)
{
    auto *box = new QGroupBox(res(key), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

// Tabs are added in the order Export, Information, Security, Viewer. accept() switches to index 0
// and ShowSecurityPage to index 2, so reordering the tabs means changing those indexes.
TfrxPDFExportDialog::TfrxPDFExportDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrxPDFExportDialog"));
    setWindowTitle(res("8700"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    // The size of the original form; it grows when a font needs more room, so nothing is cut.
    setMinimumSize(292, 321);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Every tab caption whole: the dialog widens rather than scrolling its tabs.
    PageControl1->setUsesScrollButtons(false);

    // Export
    auto *exportPage = new QWidget;
    exportPage->setObjectName(QStringLiteral("ExportPage"));
    auto *exportLayout = new QVBoxLayout(exportPage);
    GroupPageRange = group("GroupPageRange", "7", exportPage);
    auto *range = new QGridLayout(GroupPageRange);
    AllRB = new QRadioButton(res("3"), GroupPageRange);
    AllRB->setObjectName(QStringLiteral("AllRB"));
    AllRB->setChecked(true);
    CurPageRB = new QRadioButton(res("4"), GroupPageRange);
    CurPageRB->setObjectName(QStringLiteral("CurPageRB"));
    PageNumbersRB = new QRadioButton(res("5"), GroupPageRange);
    PageNumbersRB->setObjectName(QStringLiteral("PageNumbersRB"));
    PageNumbersE = new QLineEdit(GroupPageRange);
    PageNumbersE->setObjectName(QStringLiteral("PageNumbersE"));
    // Digits, "," and "-" only; blanks may come in by pasting and are ignored later.
    PageNumbersE->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,\\- ]*")), PageNumbersE));
    // Typing a page list selects its radio button, so the numbers typed are the ones exported.
    // This also happens when the text is set from code.
    connect(PageNumbersE, &QLineEdit::textChanged, this, [this] { PageNumbersRB->setChecked(true); });
    DescrL = new QLabel(res("9"), GroupPageRange);
    DescrL->setObjectName(QStringLiteral("DescrL"));
    DescrL->setWordWrap(true);
    range->addWidget(AllRB, 0, 0, 1, 2);
    range->addWidget(CurPageRB, 1, 0, 1, 2);
    range->addWidget(PageNumbersRB, 2, 0);
    range->addWidget(PageNumbersE, 2, 1);
    range->addWidget(DescrL, 3, 0, 1, 2);
    GroupQuality = group("GroupQuality", "8", exportPage);
    auto *quality = new QGridLayout(GroupQuality);
    auto *left = new QVBoxLayout, *right = new QVBoxLayout;
    quality->addLayout(left, 0, 0);
    quality->addLayout(right, 0, 1);
    CompressedCB = checkBox("CompressedCB", "8701", GroupQuality, left);
    EmbeddedCB = checkBox("EmbeddedCB", "8702", GroupQuality, left);
    BackgrCB = checkBox("BackgrCB", "8705", GroupQuality, left);
    PrintOptCB = checkBox("PrintOptCB", "8703", GroupQuality, right);
    OutlineCB = checkBox("OutlineCB", "8704", GroupQuality, right);
    OpenCB = checkBox("OpenCB", "8706", GroupQuality, right);
    exportLayout->addWidget(GroupPageRange);
    exportLayout->addWidget(GroupQuality);
    exportLayout->addStretch();
    PageControl1->addTab(exportPage, res("107"));

    // Information
    auto *infoPage = new QWidget;
    infoPage->setObjectName(QStringLiteral("InfoPage"));
    auto *infoLayout = new QVBoxLayout(infoPage);
    DocInfoGB = group("DocInfoGB", "8971", infoPage);
    auto *info = new QFormLayout(DocInfoGB);
    TitleE = field("TitleE", "8973", DocInfoGB, info);
    AuthorE = field("AuthorE", "8974", DocInfoGB, info);
    SubjectE = field("SubjectE", "8975", DocInfoGB, info);
    KeywordsE = field("KeywordsE", "8976", DocInfoGB, info);
    CreatorE = field("CreatorE", "8977", DocInfoGB, info);
    ProducerE = field("ProducerE", "8978", DocInfoGB, info);
    infoLayout->addWidget(DocInfoGB);
    infoLayout->addStretch();
    PageControl1->addTab(infoPage, res("8972"));

    // Security
    auto *securityPage = new QWidget;
    securityPage->setObjectName(QStringLiteral("SecurityPage"));
    auto *securityLayout = new QVBoxLayout(securityPage);
    SecGB = group("SecGB", "8979", securityPage);
    auto *passwords = new QFormLayout(SecGB);
    OwnPassE = field("OwnPassE", "8964", SecGB, passwords);
    UserPassE = field("UserPassE", "8965", SecGB, passwords);
    OwnPassE->setEchoMode(QLineEdit::Password);
    UserPassE->setEchoMode(QLineEdit::Password);
    EncryptionCB = new QComboBox(SecGB);
    EncryptionCB->setObjectName(QStringLiteral("EncryptionCB"));
    // Each item carries its enum value as data. The combo box is read with currentData and set
    // with findData, never by position, so item order does not matter.
    EncryptionCB->addItem(QStringLiteral("RC4 128 bits"), int(TfrxPDFEncryption::RC4_128));
    EncryptionCB->addItem(QStringLiteral("AES 256 bits"), int(TfrxPDFEncryption::AES_256));
    passwords->addRow(QStringLiteral("Criptografia"), EncryptionCB);
    PermGB = group("PermGB", "8980", securityPage);
    auto *permissions = new QVBoxLayout(PermGB);
    PrintCB = checkBox("PrintCB", "8966", PermGB, permissions);
    ModCB = checkBox("ModCB", "8967", PermGB, permissions);
    CopyCB = checkBox("CopyCB", "8968", PermGB, permissions);
    AnnotCB = checkBox("AnnotCB", "8969", PermGB, permissions);
    securityLayout->addWidget(SecGB);
    securityLayout->addWidget(PermGB);
    securityLayout->addStretch();
    PageControl1->addTab(securityPage, res("8962"));

    // Viewer
    auto *viewerPage = new QWidget;
    viewerPage->setObjectName(QStringLiteral("ViewerPage"));
    auto *viewerLayout = new QVBoxLayout(viewerPage);
    ViewerGB = group("ViewerGB", "8982", viewerPage);
    auto *viewer = new QVBoxLayout(ViewerGB);
    HideToolbarCB = checkBox("HideToolbarCB", "8983", ViewerGB, viewer);
    HideMenubarCB = checkBox("HideMenubarCB", "8984", ViewerGB, viewer);
    HideWindowUICB = checkBox("HideWindowUICB", "8985", ViewerGB, viewer);
    FitWindowCB = checkBox("FitWindowCB", "8986", ViewerGB, viewer);
    CenterWindowCB = checkBox("CenterWindowCB", "8987", ViewerGB, viewer);
    PrintScalingCB = checkBox("PrintScalingCB", "8988", ViewerGB, viewer);
    viewerLayout->addWidget(ViewerGB);
    viewerLayout->addStretch();
    PageControl1->addTab(viewerPage, res("8981"));

    OkB = new QPushButton(res("1"), this);
    OkB->setObjectName(QStringLiteral("OkB"));
    OkB->setDefault(true);
    CancelB = new QPushButton(res("2"), this);
    CancelB->setObjectName(QStringLiteral("CancelB"));
    // OK goes through the overridden accept(), which runs the checks before the dialog closes.
    connect(OkB, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelB, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkB);
    buttons->addWidget(CancelB);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
}

// The page check runs before the security check. Each failure shows a message, switches to the tab
// concerned, focuses the field and returns with the dialog still open.
void TfrxPDFExportDialog::accept()
{
    // A selection the export could not read is said now, before any file is chosen or written.
    if (PageNumbersRB->isChecked() && !frxValidPageNumbers(PageNumbersE->text())) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Seleção de páginas inválida: \"%1\".\n%2")
                                 .arg(PageNumbersE->text(), res("9")));
        PageControl1->setCurrentIndex(0);
        PageNumbersE->setFocus();
        return;
    }
    if (!AcceptSecurity())
        return;
    QDialog::accept();
}

// Switches to the Security tab (index 2) and puts the cursor in the given field.
void TfrxPDFExportDialog::ShowSecurityPage(QWidget *focus)
{
    PageControl1->setCurrentIndex(2);
    focus->setFocus();
}

// With no password at all, the only accepted choice is all four permissions. With a password,
// frxPasswordsProblem returns an empty text when the passwords are acceptable, and otherwise a
// reason plus which of the two fields is at fault. AES accepts or rejects on that answer alone.
// RC4 also questions characters outside ASCII.
bool TfrxPDFExportDialog::AcceptSecurity()
{
    const QString owner = OwnPassE->text(), user = UserPassE->text();
    if (owner.isEmpty() && user.isEmpty()) {
        if (PrintCB->isChecked() && ModCB->isChecked() && CopyCB->isChecked() && AnnotCB->isChecked())
            return true;
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("As permissões só valem com uma senha: sem a senha do proprietário nem a "
                                            "do usuário o PDF sai sem proteção e qualquer leitor faz tudo com ele. "
                                            "Informe uma senha ou marque todas as permissões."));
        ShowSecurityPage(OwnPassE);
        return false;
    }

    const auto method = TfrxPDFEncryption(EncryptionCB->currentData().toInt());
    bool ownerAtFault = false;
    const QString problem = frxPasswordsProblem(user, owner, method, &ownerAtFault);
    // The field to focus. With no problem, this is the owner field when the user password is empty
    // (owner "abc", user "" gives OwnPassE). With a problem, it is the field at fault
    // (ownerAtFault false gives UserPassE).
    QLineEdit *where = (problem.isEmpty() ? user.isEmpty() : ownerAtFault) ? OwnPassE : UserPassE;
    if (method == TfrxPDFEncryption::AES_256) {
        if (problem.isEmpty())
            return true;
        QMessageBox::warning(this, windowTitle(), problem);
        ShowSecurityPage(where);
        return false;
    }

    // RC4 stores single bytes and each reader converts what is typed its own way (most do not
    // convert at all): outside ASCII the file may open in one reader and not in another.
    const QString both = owner + user;
    // True if any character's code is above 0x7F; "senhaç" qualifies through "ç" at 0xE7.
    const bool outsideAscii = std::any_of(both.begin(), both.end(), [](QChar c) { return c.unicode() > 0x7F; });
    if (problem.isEmpty() && !outsideAscii)
        return true;
    // There are three outcomes: switch to AES, keep RC4, or go back. "Keep" is offered only when
    // the sole issue is non-ASCII text; with a reported problem the user can only switch or go
    // back. Escape means "Voltar".
    QMessageBox box(QMessageBox::Warning, windowTitle(), QString(), QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("AvisoCriptografia"));
    QPushButton *useAes = box.addButton(QStringLiteral("Usar AES 256 bits"), QMessageBox::AcceptRole);
    QPushButton *keep = nullptr;
    if (problem.isEmpty()) {
        box.setText(QStringLiteral("A senha tem caracteres fora do ASCII (letras acentuadas, por exemplo). Com a "
                                   "criptografia RC4 128 bits, vários leitores de PDF não abrem o arquivo com a senha "
                                   "digitada; com AES 256 bits todos os leitores atuais abrem.\n\n"
                                   "Usar a criptografia AES 256 bits?"));
        keep = box.addButton(QStringLiteral("Manter RC4 128 bits"), QMessageBox::DestructiveRole);
    } else {
        box.setText(problem + QStringLiteral("\n\nUsar a criptografia AES 256 bits?"));
    }
    QPushButton *back = box.addButton(QStringLiteral("Voltar"), QMessageBox::RejectRole);
    box.setDefaultButton(useAes);
    box.setEscapeButton(back);
    box.exec();
    // The check runs again under AES. That call returns from the AES branch, so the recursion goes
    // at most one level deeper.
    if (box.clickedButton() == useAes) {
        EncryptionCB->setCurrentIndex(EncryptionCB->findData(int(TfrxPDFEncryption::AES_256)));
        // The password may still be one AES refuses (a control character, say).
        return AcceptSecurity();
    }
    // keep is null when a problem was reported, so this comparison never matches then.
    if (keep && box.clickedButton() == keep)
        return true;
    ShowSecurityPage(where);
    return false;
}

// Returns 1 when the export should go on and 2 when it should not. The title falls back to the
// report's name even when a stream is set, and a stream skips the dialog and the file choice.
// Without widgets, the export goes on only if a file name is already set.
int frxShowPDFExportDialog(TfrxPDFExport *filter)
{
    TfrxReport *report = filter->Report;
    if (filter->Title.isEmpty() && report)
        filter->Title = report->ReportOptions.Name;
    if (filter->Stream)
        return 1;
    filter->Outline = report ? report->PreviewOptions.OutlineVisible : true;
    if (!widgetsRun())
        return filter->FileName.isEmpty() ? 2 : 1;

    TfrxPDFExportDialog dialog(QApplication::activeWindow());
    dialog.CompressedCB->setChecked(filter->Compressed);
    dialog.EmbeddedCB->setChecked(filter->EmbeddedFonts);
    dialog.BackgrCB->setChecked(filter->Background);
    dialog.PrintOptCB->setChecked(filter->PrintOptimized);
    dialog.OutlineCB->setChecked(filter->Outline);
    // When the report's outline is off, the box stays unchecked and disabled, so the user cannot
    // turn the outline on.
    dialog.OutlineCB->setEnabled(filter->Outline);
    dialog.OpenCB->setChecked(filter->OpenAfterExport);
    // Each box mirrors one bit. On accept, ProtectionFlags is rebuilt from these four boxes alone,
    // so any other bit it held is dropped.
    dialog.PrintCB->setChecked(filter->ProtectionFlags & ePrint);
    dialog.ModCB->setChecked(filter->ProtectionFlags & eModify);
    dialog.CopyCB->setChecked(filter->ProtectionFlags & eCopy);
    dialog.AnnotCB->setChecked(filter->ProtectionFlags & eAnnot);
    dialog.OwnPassE->setText(filter->OwnerPassword);
    dialog.UserPassE->setText(filter->UserPassword);
    dialog.EncryptionCB->setCurrentIndex(dialog.EncryptionCB->findData(int(filter->Encryption)));
    dialog.TitleE->setText(filter->Title);
    dialog.AuthorE->setText(filter->Author);
    dialog.SubjectE->setText(filter->Subject);
    dialog.KeywordsE->setText(filter->Keywords);
    dialog.CreatorE->setText(filter->Creator);
    dialog.ProducerE->setText(filter->Producer);
    dialog.HideToolbarCB->setChecked(filter->HideToolbar);
    dialog.HideMenubarCB->setChecked(filter->HideMenubar);
    dialog.HideWindowUICB->setChecked(filter->HideWindowUI);
    dialog.FitWindowCB->setChecked(filter->FitWindow);
    dialog.CenterWindowCB->setChecked(filter->CenterWindow);
    dialog.PrintScalingCB->setChecked(filter->PrintScaling);
    // A page list takes precedence over the current-page flag. With neither, "all" stays selected
    // as set in the constructor.
    if (!filter->PageNumbers.isEmpty()) {
        dialog.PageNumbersE->setText(filter->PageNumbers);
        dialog.PageNumbersRB->setChecked(true);
    } else if (filter->CurPage) {
        dialog.CurPageRB->setChecked(true);
    }
    if (dialog.exec() != QDialog::Accepted)
        return 2;

    filter->OwnerPassword = dialog.OwnPassE->text();
    filter->UserPassword = dialog.UserPassE->text();
    filter->Encryption = TfrxPDFEncryption(dialog.EncryptionCB->currentData().toInt());
    filter->ProtectionFlags = (dialog.PrintCB->isChecked() ? ePrint : 0) | (dialog.ModCB->isChecked() ? eModify : 0)
                              | (dialog.CopyCB->isChecked() ? eCopy : 0) | (dialog.AnnotCB->isChecked() ? eAnnot : 0);
    // Both are cleared first, so choosing "all" leaves no page list and no current-page flag.
    filter->PageNumbers.clear();
    filter->CurPage = false;
    if (dialog.CurPageRB->isChecked())
        filter->CurPage = true;
    else if (dialog.PageNumbersRB->isChecked())
        filter->PageNumbers = dialog.PageNumbersE->text();
    filter->OpenAfterExport = dialog.OpenCB->isChecked();
    filter->Compressed = dialog.CompressedCB->isChecked();
    filter->EmbeddedFonts = dialog.EmbeddedCB->isChecked();
    filter->PrintOptimized = dialog.PrintOptCB->isChecked();
    filter->Outline = dialog.OutlineCB->isChecked();
    filter->Background = dialog.BackgrCB->isChecked();
    filter->Title = dialog.TitleE->text();
    filter->Author = dialog.AuthorE->text();
    filter->Subject = dialog.SubjectE->text();
    filter->Keywords = dialog.KeywordsE->text();
    filter->Creator = dialog.CreatorE->text();
    filter->Producer = dialog.ProducerE->text();
    filter->HideToolbar = dialog.HideToolbarCB->isChecked();
    filter->HideMenubar = dialog.HideMenubarCB->isChecked();
    filter->HideWindowUI = dialog.HideWindowUICB->isChecked();
    filter->FitWindow = dialog.FitWindowCB->isChecked();
    filter->CenterWindow = dialog.CenterWindowCB->isChecked();
    filter->PrintScaling = dialog.PrintScalingCB->isChecked();

    // The proposal: the last file chosen, else the report's own name (none here) as ".pdf".
    QString proposal = filter->FileName;
    if (proposal.isEmpty())
        proposal = QStringLiteral(".pdf");
    QFileDialog save(QApplication::activeWindow());
    save.setObjectName(QStringLiteral("SaveDialog1"));
    save.setOption(QFileDialog::DontUseNativeDialog);
    aportuguesarDialogoArquivos(save);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setFileMode(QFileDialog::AnyFile);
    save.setOption(QFileDialog::ReadOnly, false);
    // "Arquivo PDF Adobe (*.pdf)|*.pdf": the text before the bar is the filter's name.
    save.setNameFilter(res("8707").section(u'|', 0, 0));
    // Drops the first character of the resource text, because QFileDialog takes the suffix without
    // a dot; a text such as ".pdf" becomes "pdf".
    save.setDefaultSuffix(res("8708").mid(1));
    if (!filter->DefaultPath.isEmpty())
        save.setDirectory(filter->DefaultPath);
    // Overwrite confirmation appears only when the filter asks for it.
    if (!filter->OverwritePrompt)
        save.setOption(QFileDialog::DontConfirmOverwrite);
    save.selectFile(proposal);
    // Cancelling here returns 2, yet every option from the dialog has already been written to the
    // filter; only FileName keeps its old value.
    if (save.exec() != QDialog::Accepted || save.selectedFiles().isEmpty())
        return 2;
    filter->FileName = save.selectedFiles().constFirst();
    return 1;
}
