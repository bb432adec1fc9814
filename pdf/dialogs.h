#pragma once
// The PDF writer's windows: the progress window shown while pages are exported and the export
// options dialog. The only widget code of the writer; without a widget application (batch
// commands, tests of the writer alone) neither is shown.
#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TfrxPDFExport;
class TfrxPreviewPages;
class TfrxReport;

// The export options: page range and export settings, document information, passwords and
// permissions, viewer preferences. The controls carry the names they have in stored forms, so a
// test (or a script) finds them by name.
class TfrxPDFExportDialog : public QDialog {
public:
    explicit TfrxPDFExportDialog(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QGroupBox *GroupPageRange, *GroupQuality, *DocInfoGB, *SecGB, *PermGB, *ViewerGB;
    QRadioButton *AllRB, *CurPageRB, *PageNumbersRB;
    QLineEdit *PageNumbersE;
    QLabel *DescrL;
    QCheckBox *CompressedCB, *EmbeddedCB, *BackgrCB, *PrintOptCB, *OutlineCB, *OpenCB;
    QLineEdit *TitleE, *AuthorE, *SubjectE, *KeywordsE, *CreatorE, *ProducerE;
    QLineEdit *OwnPassE, *UserPassE;
    QCheckBox *PrintCB, *ModCB, *CopyCB, *AnnotCB;
    QCheckBox *HideToolbarCB, *HideMenubarCB, *HideWindowUICB, *FitWindowCB, *CenterWindowCB, *PrintScalingCB;
    QPushButton *OkB, *CancelB;

protected:
    void accept() override;
};

// True when the text is a page selection: numbers and ranges separated by commas ("1,3,5-12",
// "3-"), blanks ignored; an empty text (all pages) too.
bool frxValidPageNumbers(const QString &text);

// The options dialog and then the save dialog; 1 to export, 2 to leave it. Without a widget
// application, 1 when the filter already has a file name, else 2.
int frxShowPDFExportDialog(TfrxPDFExport *filter);

// Shows the progress window "Exportando página %d" for the export that is starting, when the
// pages have no progress display of their own and a widget application runs. The window lives
// as long as the returned handle; its "Cancelar" (or Esc) sets the report's Terminated.
std::shared_ptr<void> frxInstallPDFProgress(TfrxPreviewPages *pages, TfrxReport *report);
