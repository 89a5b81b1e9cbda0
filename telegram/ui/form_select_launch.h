#pragma once

#include <QDialog>
#include <QMap>
#include <QStringList>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QSpacerItem;
class QPushButton;
class QGroupBox;
class QLineEdit;
class QLabel;
class QListWidget;

class Ui_FormSelectLaunch {
public:
    QGridLayout* gridLayout;
    QHBoxLayout* hboxLayout;
    QSpacerItem* spacerItem;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QGroupBox* groupBox7;
    QGridLayout* gridLayout1;
    QLineEdit* txtDir;
    QPushButton* cmdDir;
    QPushButton* savePathButton;
    QGroupBox* groupBox8;
    QGridLayout* gridLayout2;
    QVBoxLayout* vboxLayout;
    QLabel* textLabel1;
    QListWidget* lstDate;
    QVBoxLayout* vboxLayout1;
    QLabel* textLabel2;
    QListWidget* lstTime;

    void setupUi(QDialog* FormSelectLaunch);
    void retranslateUi(QDialog* FormSelectLaunch);
};

// The modal chooser of one launch of the archive folder by its date and time. It understands the
// two namings of the radar systems: dotted "5.3.2024-9.30.info" and compact "20240305-0930.info".
class FormSelectLaunch : public QDialog {
    Q_OBJECT
public:
    enum { dotted_naming = 0, compact_naming = 1 };

    explicit FormSelectLaunch(QWidget* parent = nullptr);
    ~FormSelectLaunch() override;

    int namingScheme = dotted_naming;
    bool keepOpen = false;
    QString archiveDir;
    Ui_FormSelectLaunch* form;
    QStringList dates;
    QStringList times;
    QMap<QString, QString> fileByTime;

    // The chosen launch as the archive folder, "/" and its file name up to and including the
    // '.' before "info"; empty when no time is chosen.
    QString selectedLaunchPath();
    QString launchPathForTime(const QString& time);
    void fillTimeList(const QString& date);
    bool setNamingFromLaunchName(const QString& baseName);

    static int detectArchiveNaming(const QStringList& names);

public slots:
    void init();
    void cmdDir_clicked();
    void savePath_clicked();
    void cmdCancel_clicked();
    void cmdOk_clicked();
    void lstDate_highlighted();
    void lstTime_highlighted();
    void refreshPath();

private:
    QStringList listLaunchFiles() const;
    void rescanArchive();
    QString pathForKey(const QString& key);
};
