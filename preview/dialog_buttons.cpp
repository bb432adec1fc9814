/*
 * Builds the OK/Cancel button box as a child of the dialog, with OK in the accept role and default
 * and Cancel in the reject role, and wires both roles to the dialog's accept and reject.
 */
#include "preview/dialog_buttons.h"

#include "engine/resources.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

QDialogButtonBox *frxOkCancelButtons(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(frxGet(QStringLiteral("1")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkB"));
    ok->setDefault(true);
    buttons->addButton(frxGet(QStringLiteral("2")), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelB"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
