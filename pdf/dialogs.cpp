#include "pdf/dialogs.h"

#include "engine/preview_pages.h"
#include "engine/report.h"
#include "engine/resources.h"
#include "pdf/pdf_export.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {

bool widgetsRun()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

// The report engine's progress window, as exports show it: a borderless box with a message and
// "Cancelar"; the progress bar is for other kinds of progress and stays hidden.
class TfrxProgress : public QWidget {
public:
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

    ~TfrxProgress() override { EnableOwner(); }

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

    void Progress(int page)
    {
        if (FCancelled && FReport)
            FReport->Terminated = true;
        LMessage->setText(frxGet(QStringLiteral("prExporting")).replace(QLatin1String("%d"), QString::number(page)));
    }

    void Stop()
    {
        hide();
        EnableOwner();
    }

    bool Cancelled() const { return FCancelled; }

    QLabel *LMessage;
    QProgressBar *Bar;
    QPushButton *CancelB;

protected:
    // Dragged by any point of its surface.
    void mousePressEvent(QMouseEvent *event) override
    {
        FDrag = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (event->buttons() & Qt::LeftButton)
            move(event->globalPosition().toPoint() - FDrag);
    }
    void hideEvent(QHideEvent *) override { EnableOwner(); }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            Cancel();
        else
            QWidget::keyPressEvent(event);
    }

private:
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

    TfrxReport *FReport;
    QPointer<QWidget> FOwner;
    QPoint FDrag;
    bool FCancelled = false;
};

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

int frxShowPDFExportDialog(TfrxPDFExport *filter)
{
    if (filter->Stream)
        return 1;
    if (!widgetsRun())
        return filter->FileName.isEmpty() ? 2 : 1;
    QString proposal = filter->FileName;
    if (proposal.isEmpty())
        proposal = QStringLiteral(".pdf");
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Arquivo PDF Adobe (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (!filter->DefaultPath.isEmpty())
        dialog.setDirectory(filter->DefaultPath);
    if (!filter->OverwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return 2;
    filter->FileName = dialog.selectedFiles().constFirst();
    return 1;
}
