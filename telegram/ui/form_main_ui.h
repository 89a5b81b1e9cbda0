#pragma once

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

class QwtPlot;

// The main window's form: every action, widget, layout and menu of the telegram generator's
// window, with the object names the rest of the window reaches them by.
class Ui_FormMain {
public:
    QAction* mOpenDir;
    QAction* mOpenSingle;
    QAction* mQuit;
    QAction* mSave;
    QAction* mDeletePoint;
    QAction* mAllowAddPoints;
    QAction* action_9;
    QAction* mViewMap;
    QAction* mCorrector;
    QAction* mPrecision;
    QAction* mMenuSetup;
    QAction* mCalculator;
    QAction* mAboutDialog;
    QAction* mHelp;
    QAction* mViewTemperature;
    QAction* mViewHumidity;
    QAction* mViewWindDir;
    QAction* mViewWindVel;
    QAction* mMenuCompare;
    QAction* mMenuFlight;
    QAction* mKN04;
    QAction* mTAE3;
    QAction* mLAYERS;
    QAction* mGROUND;
    QAction* mRAWDATA;
    QAction* mPROF;
    QAction* mSP;
    QAction* mBatchProcess;
    QAction* mSaveSetup;
    QAction* mLoadSetup;
    QAction* clearSPoints;
    QAction* clearTPoints;
    QAction* clearUPoints;
    QAction* clearDPoints;
    QAction* clearVPoints;
    QAction* mSelectSonde;
    QAction* mRunBUFR;
    QAction* mRunPILOT;
    QAction* corridorChecker;
    QAction* menuInterval;
    QAction* menuStartTimer;

    QWidget* layoutWidget;
    QGridLayout* gridLayout;
    QFrame* frame5;
    QGridLayout* gridLayout1;
    QHBoxLayout* hboxLayout;
    QSpacerItem* spacerItem;
    QPushButton* showTableB;
    QPushButton* bCorridor;
    QPushButton* bPrintTelegramm;
    QPushButton* cmd_bufr;
    QSpacerItem* spacerItem1;
    QGroupBox* groupBox1;
    QGridLayout* gridLayout2;
    QLineEdit* edit_time;
    QLabel* textLabel2;
    QLineEdit* edit_date;
    QLabel* textLabel3;
    QPushButton* cmd_update_launch;
    QPushButton* cmd_select_launch;
    QSpacerItem* spacerItem2;
    QTabWidget* tabProfileView;
    QWidget* tabGraphs;
    QGridLayout* gridLayout3;
    QTabWidget* tabWidget;
    QWidget* tabMeteo;
    QGridLayout* gridLayout4;
    QLabel* textLabel1;
    QHBoxLayout* hboxLayout1;
    QwtPlot* qwtPlotTermo;
    QwtPlot* qwtPlotTermoZoom;
    QWidget* tabHumid;
    QGridLayout* gridLayout5;
    QHBoxLayout* hboxLayout2;
    QwtPlot* qwtPlotWater;
    QwtPlot* qwtPlotWaterZoom;
    QLabel* textLabel1_2;
    QWidget* tabWindDir;
    QGridLayout* gridLayout6;
    QLabel* textLabel1_3;
    QHBoxLayout* hboxLayout3;
    QwtPlot* qwtPlotWindDir;
    QwtPlot* qwtPlotWindDirZoom;
    QWidget* tabWindVel;
    QGridLayout* gridLayout7;
    QHBoxLayout* hboxLayout4;
    QwtPlot* qwtPlotWindSpeed;
    QwtPlot* qwtPlotWindSpeedZoom;
    QLabel* textLabel1_4;
    QWidget* tabSource;
    QGridLayout* gridLayout8;
    QTabWidget* tabWidget3_2;
    QWidget* tabTelegramm;
    QGridLayout* gridLayout9;
    QPushButton* pushButton5;
    QTextEdit* text_kn04;
    QSpacerItem* spacerItem3;
    QWidget* tab;
    QGridLayout* gridLayout10;
    QTextEdit* text_tae3;
    QWidget* tab1;
    QGridLayout* gridLayout11;
    QTextEdit* text_layers;
    QWidget* tab2;
    QGridLayout* gridLayout12;
    QTextEdit* text_ground;
    QWidget* tab3;
    QGridLayout* gridLayout13;
    QTextEdit* text_raw;
    QWidget* tab4;
    QGridLayout* gridLayout14;
    QTextEdit* text_prof;
    QWidget* tab5;
    QGridLayout* gridLayout15;
    QTextEdit* text_sp;
    QWidget* tabOB;
    QGridLayout* gridLayout16;
    QTextEdit* text_ob;
    QWidget* tabTAE16;
    QGridLayout* gridLayout17;
    QTextEdit* text_tae16;
    QWidget* tabPILOT;
    QGridLayout* gridLayout18;
    QTextEdit* text_pilot;
    QWidget* tabSEVER;
    QGridLayout* gridLayout19;
    QTextEdit* text_sever;
    QWidget* tabCompare;
    QGridLayout* gridLayout20;
    QSplitter* splitter_3;
    QWidget* layoutWidget1;
    QVBoxLayout* verticalLayout_3;
    QwtPlot* plotCompare;
    QHBoxLayout* hboxLayout5;
    QFrame* frame4;
    QLabel* textLabel1_5;
    QLabel* blueLegend;
    QSpacerItem* spacerItem4;
    QFrame* frame5_2;
    QLabel* textLabel2_2;
    QLabel* redLegend;
    QWidget* layoutWidget2;
    QVBoxLayout* verticalLayout_2;
    QComboBox* comboCompareType;
    QPushButton* btnSelectForCompare;
    QTextEdit* compareAnalyseOut;
    QWidget* tabFlight;
    QGridLayout* gridLayout21;
    QSplitter* splitter_2;
    QwtPlot* qualityPlot;
    QSplitter* splitter;
    QComboBox* cb_qualityTermo;
    QTextEdit* qualityReport;
    QTextEdit* qualityCurrent;

    QMenuBar* menuBar;
    QMenu* menu;
    QMenu* menu_2;
    QMenu* menu_6;
    QMenu* menu_3;
    QMenu* menu_7;
    QMenu* menu_4;
    QMenu* menu_8;
    QMenu* menu_5;

    void setupUi(QMainWindow* FormMain);
    void retranslateUi(QMainWindow* FormMain);
};

// Rich-text axis titles the graphs put on their plots.
namespace axis_titles {
extern const QString titleHeightKm;
extern const QString titleWindDir;
extern const QString titleWindSpeed;
extern const QString titleTempHumid;
extern const QStringList qualityTitles;
}
