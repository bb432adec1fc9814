#pragma once
// The PDF export options dialog (pdf/dialogs.cpp shows it).
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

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
    // "RC4 128 bits" or "AES 256 bits"; the item's data is the TfrxPDFEncryption.
    QComboBox *EncryptionCB;
    QCheckBox *PrintCB, *ModCB, *CopyCB, *AnnotCB;
    QCheckBox *HideToolbarCB, *HideMenubarCB, *HideWindowUICB, *FitWindowCB, *CenterWindowCB, *PrintScalingCB;
    QPushButton *OkB, *CancelB;

protected:
    void accept() override;

private:
    // The passwords and permissions checked as OK is pressed: false keeps the dialog open.
    bool AcceptSecurity();
    void ShowSecurityPage(QWidget *focus);
};

