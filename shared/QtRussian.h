#pragma once
// Qt's own texts (file dialogs, standard buttons) in Russian, like the rest of the programs.

class QCoreApplication;

// Loads Qt's Russian translation and installs it in App; it stays installed until the program
// ends. False when the translation file is missing (the texts then stay in English).
bool InstallQtRussian(QCoreApplication& App);
