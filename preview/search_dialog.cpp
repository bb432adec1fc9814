/*
 * Builds the search dialog's widgets once, in the constructor, and the caller reads them back
 * through small getters after the dialog closes. The widgets are a labelled line edit for the
 * text, two checkboxes in a group box, and the shared OK/Cancel buttons. Every caption is fetched
 * from the resource table by key.
 */
#include "preview/search_dialog.h"

#include "engine/resources.h"
#include "preview/dialog_buttons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Object names make the three input widgets reachable through findChild. setBuddy passes the
// label's mnemonic focus to the edit.
TfrxSearchDialog::TfrxSearchDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(frxGet(QStringLiteral("300")));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(frxGet(QStringLiteral("301")), this);
    TextE = new QLineEdit(this);
    TextE->setObjectName(QStringLiteral("TextE"));
    label->setBuddy(TextE);
    layout->addWidget(label);
    layout->addWidget(TextE);

    auto *group = new QGroupBox(frxGet(QStringLiteral("302")), this);
    auto *groupLayout = new QVBoxLayout(group);
    TopCB = new QCheckBox(frxGet(QStringLiteral("304")), group);
    TopCB->setObjectName(QStringLiteral("TopCB"));
    CaseCB = new QCheckBox(frxGet(QStringLiteral("305")), group);
    CaseCB->setObjectName(QStringLiteral("CaseCB"));
    groupLayout->addWidget(TopCB);
    groupLayout->addWidget(CaseCB);
    layout->addWidget(group);

    // frxOkCancelButtons receives this dialog, and its buttons end the dialog with accept or
    // reject.
    layout->addWidget(frxOkCancelButtons(this));
    // Only the width is fixed at 300 pixels, so the height still follows the layout.
    setFixedWidth(300);
}

void TfrxSearchDialog::SetText(const QString &text)
{
    TextE->setText(text);
    TextE->selectAll();
}

QString TfrxSearchDialog::Text() const
{
    return TextE->text();
}

bool TfrxSearchDialog::FromTop() const
{
    return TopCB->isChecked();
}

bool TfrxSearchDialog::CaseSensitive() const
{
    return CaseCB->isChecked();
}
