#pragma once
// The preview window "Visualizar": toolbar, page area and status bar over a report's prepared
// pages. The report shows itself in it (frxShowReport); while it is open the report can be
// built inside it, page by page, and printed, saved, loaded, exported and searched.
#include "engine/report.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QList>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolButton;
class TfrxCustomExportFilter;
class TfrxPreview;
class TfrxPreviewPages;

class TfrxPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrxPreviewForm(TfrxReport *report, QWidget *parent = nullptr);
    ~TfrxPreviewForm() override;

    TfrxReport *Report() const { return FReport; }
    TfrxPreviewPages *PreviewPages() const { return FPages; }

    // Enables the commands as the running state and the page count allow.
    void UpdateControls();
    // The zoom box's text, as the user confirms it with Enter: "150", "150 %", "1,5".
    void ApplyZoomText(const QString &text);

    // Commands of the toolbar, the keys and the context menu.
    void Print();
    void Save();
    void Load();
    void Export(int filterIndex);
    void PdfExport();
    void Find();
    void FindNext();
    void PageSettings();
    void Edit() {}
    void ToggleFullScreen();
    void Cancel();

    // Saving and loading without the file dialog (what the dialogs hand over).
    void SaveToFile(const QString &fileName);
    void LoadFromFile(const QString &fileName);

    // The engine's progress while the report is built inside the window.
    void ProgressStart(int type);
    void Progress(int type, int pages);
    void ProgressStop(int type);

    // Every export filter the menu offers, in registration order.
    QList<TfrxCustomExportFilter *> ExportFilters() const { return FFilters; }

    TfrxPreview *Preview;
    QWidget *ToolBar;
    QToolButton *PrintB, *OpenB, *SaveB, *ExportB, *PdfB, *EmailB, *FindB;
    QFrame *Sep1;
    QToolButton *ZoomPlusB;
    QComboBox *ZoomCB;
    QToolButton *ZoomMinusB, *FullScreenBtn;
    QFrame *Sep2;
    QToolButton *OutlineB, *ThumbB, *PageSettingsB, *DesignerB;
    QFrame *Sep5;
    QToolButton *FirstB, *PriorB;
    QLineEdit *PageE;
    QToolButton *NextB, *LastB, *CancelB;
    QStatusBar *StatusBar;
    QLabel *StatusPanels[3];
    QMenu *ExportPopup;
    QMenu *RightMenu;
    // While the report is built inside the window, the view and the status bar follow the new
    // pages at most this often (and once the first page is complete).
    static constexpr int kRefreshWhileBuildingMs = 100;
    bool IsFullScreen() const { return FFullScreen; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void reject() override;

private:
    void createControls();
    void setupFromOptions();
    void buildExportMenu();
    void buildContextMenu();
    void updateZoomBox();
    void updatePageNumbers();
    void setCaption();
    void onCommandKey(int key, Qt::KeyboardModifiers modifiers);
    QString askFileName(bool save);
    void reportFailure(const QString &text);

    TfrxReport *FReport;
    TfrxPreviewPages *FPages;
    QList<TfrxCustomExportFilter *> FFilters;
    TfrxCustomExportFilter *FPdfFilter = nullptr;
    int FProgressCalls = 0;
    QElapsedTimer FSinceRefresh;
    bool FFullScreen = false;
    Qt::WindowStates FSavedState;
    QList<QAction *> FMenuActions;
};

// Makes the preview window the engine's preview host: frxShowReport opens it modally over the
// active window and a failed preparation closes it.
void frxInstallPreviewHost();

// The open preview window of a report, if any (tests and the engine's close request).
TfrxPreviewForm *frxActivePreviewForm();
