#pragma once

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QTableWidget;
class QTabWidget;
class QPushButton;
class QwtPlot;
class launch_info;

// The launch-data viewer: the .info values, the radar coordinate samples and the telemetry
// samples of the loaded launch, read-only. The caller sets `launch` (not owned) and calls the
// three fill operations in order; without a launch the dialog opens empty.
class corrector : public QDialog {
    Q_OBJECT
public:
    explicit corrector(QWidget* parent = nullptr);

    void fillInitialData();
    void fillCoordinateTable();
    void fillTelemetryTable();

    const launch_info* launch = nullptr;

    QTabWidget* tabWidget;
    QTabWidget* tabWidget_2;
    QLineEdit* edtStation;
    QLineEdit* edtH0;
    QLineEdit* edtLong;
    QLineEdit* edtLat;
    QLineEdit* edtP0;
    QLineEdit* edtT0;
    QLineEdit* edtU0;
    QLineEdit* edtD0;
    QLineEdit* edtV0;
    QLineEdit* edtClouds;
    QLineEdit* edtRaRa;
    QLineEdit* edtDay;
    QLineEdit* edtMonth;
    QLineEdit* edtYear;
    QLineEdit* edtHour;
    QLineEdit* edtMin;
    QLineEdit* edtDt0;
    QLineEdit* edtDu0;
    QLineEdit* edtSR0;
    QLineEdit* edtAz0;
    QLineEdit* edtEt0;
    QCheckBox* cbxInfoMod;
    QCheckBox* cbxCRDMod;
    QCheckBox* cbxTLMMod;
    QwtPlot* qwtPlot;
    QwtPlot* qwtPlot_2;
    QwtPlot* qwtPlot_3;
    QTableWidget* lbxCRD;
    QTableWidget* lbxTLM;
    QPushButton* toggleButton;
    QDialogButtonBox* buttonBox;

public slots:
    // Marks the selected coordinate cells bold and struck out.
    void toggleSelection();
};
