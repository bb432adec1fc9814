#pragma once
// Brazilian Portuguese for everything the user sees that is not our own text: Qt's dialogs and
// message box buttons speak it, and dates and numbers are written the Brazilian way whatever
// the machine's locale.
class QCoreApplication;

// Call once the application object exists. False when Qt's translation file could not be loaded
// (the dialogs then stay in English; nothing else changes).
bool usarPortuguesDoBrasil(QCoreApplication &aplicacao);
