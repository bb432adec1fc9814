#pragma once
// The OK and Cancel row of the preview's dialogs: the engine's captions, OK the default button,
// the buttons named OkB and CancelB (tests and keyboard users find them by name), accept and
// reject wired to the dialog.
class QDialog;
class QDialogButtonBox;

QDialogButtonBox *frxOkCancelButtons(QDialog *dialog);
