#pragma once
// "Localizar Texto": the text to find and two options. The replace field of the engine's dialog
// is never shown in the preview, so it is not built.
#include <QDialog>

class QCheckBox;
class QLineEdit;

class TfrxSearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit TfrxSearchDialog(QWidget *parent = nullptr);

    // The last search text, selected so that typing replaces it.
    void SetText(const QString &text);
    QString Text() const;
    bool FromTop() const;
    bool CaseSensitive() const;

    QLineEdit *TextE;
    QCheckBox *TopCB;
    QCheckBox *CaseCB;
};
