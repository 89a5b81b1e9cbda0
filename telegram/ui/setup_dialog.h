#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QPushButton;

// Edits the corrector program path and the zoom-window sizes of the four graphs, and loads or
// saves a settings profile under a chosen name.
class setupDialog : public QDialog {
    Q_OBJECT
public:
    explicit setupDialog(QWidget* parent = nullptr);

    QLineEdit* lineEditCorrectorPath;
    QLineEdit* xTempWin;
    QLineEdit* yTempWin;
    QLineEdit* xHumWin;
    QLineEdit* yHumWin;
    QLineEdit* xWindDirWin;
    QLineEdit* yWindDirWin;
    QLineEdit* xWindVelWin;
    QLineEdit* yWindVelWin;
    QPushButton* saveProfile;
    QPushButton* loadProfile;
    QDialogButtonBox* buttonBox;

public slots:
    // Stores the fields into the settings and writes the current sonde's profile.
    void saveSetup();
    // Writes the values the settings hold into a profile file the observer names.
    void saveSetupProfile();
    // Loads a profile the observer names and shows its values.
    void loadSetupProfile();

protected:
    // The profile file the observer chooses; empty when cancelled. Tests answer without a dialog.
    virtual QString chooseProfileFile(bool forSaving);

private:
    void fill();
};
