#pragma once

#include <QDialog>
#include <QString>

class QGridLayout;
class QTableWidget;
class launch_info;

// Radar sample values as the data tables show them: fixed notation, or "-" for a value outside
// the plausible range (slant range above 1000000 m or below 0; azimuth above 100000 or below 0;
// elevation above 100000 or below -100).
QString formatSlantRange(float range);
QString formatAzimuth(float azimuth);
QString formatElevation(float elevation);

// The source-data window: every level of a launch's profile with its raw and derived values and
// its special-point marks, one row per level. Read-only.
class RawDataForm : public QDialog {
    Q_OBJECT
public:
    explicit RawDataForm(QWidget* parent = nullptr);

    // One row per level of the launch, in level order, with the 21 named columns.
    void fill(const launch_info& launch);

    QGridLayout* gridLayout;
    QTableWidget* tblProfile;
};
