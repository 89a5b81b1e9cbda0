#pragma once

#include <QString>

#include <memory>
#include <string>

// The station's formulas: radiation correction, wind zone and wind speed, the limits of the
// bad-point checks and the height from slant range. Each formula is an exprtk expression text,
// compiled once by its setter and evaluated many times by its evaluator. The inputs and results
// are plain members bound by reference into the compiled expressions, so an evaluation is a few
// stores and one call into the compiled expression, without parsing or allocation.
//
// A text that does not compile leaves the formula compiled before in force; the setter logs the
// compiler's message with both texts, returns false and keeps the message in lastError().
// Formulas are expressions: loops, definitions and assignments are refused.
class EquationSet {
public:
    // The process-wide formula set, created on first use and never destroyed.
    static EquationSet* instance();

    EquationSet();
    ~EquationSet();
    EquationSet(const EquationSet&) = delete;
    EquationSet& operator=(const EquationSet&) = delete;

    // Inputs (bound by name into the formulas) and the last result of each evaluator.
    double h = 0;         // current height, m
    double dist = 0;      // slant range, m
    double az = 0;        // azimuth, rad
    double el = 0;        // elevation, rad
    double st_height = 0; // station height, m
    double vx = 0;        // horizontal velocity components, m/s
    double vz = 0;
    double sunAlt = 0;       // altitude of the Sun, degrees
    double radValue = 0;     // additive radiation correction, deg C
    double radMulValue = 0;  // multiplicative radiation factor
    double actZoneValue = 0; // activation formula or wind-zone formula (both store here)
    double windSpeedValue = 0;
    double heightValue = 0;
    double tempErrorValue = 0;
    double humErrorValue = 0;
    double startHValue = 0;
    double rad1 = 0, rad2 = 0, rad3 = 0, rad4 = 0; // partial radiation corrections
    double azErrorValue = 0;
    double elevErrorValue = 0;
    double distErrorValue = 0;
    double vvErrorValue = 0;
    double vhErrorValue = 0;
    double temp = 0;         // input temperature, deg C
    double earth_radius = 0; // 6371000 m
    double emi_refract = 0;  // refraction factor of the Earth radius, 8/7

    // Formula texts in exprtk syntax. Writing one changes nothing until its setter runs.
    std::string radEquation;
    std::string radMulEquation;
    std::string radActEquation;
    std::string startHEquation;
    std::string rad1Equation, rad2Equation, rad3Equation, rad4Equation;
    std::string windZoneEquation;
    std::string windSpeedEquation;
    std::string tempErrorEquation;
    std::string humErrorEquation;
    std::string azErrorEquation;
    std::string elevErrorEquation;
    std::string distErrorEquation;
    std::string vvErrorEquation;
    std::string vhErrorEquation;
    std::string heightEquation;

    // Median filter of the wind computation; set by the precision dialog only.
    bool windMedianFilter = false;

    // Setters compile the current text of their member. True when it compiled and is now in
    // force; false when the formula compiled before stays in force (logged, see lastError()).
    bool setRadEquation();
    bool setRadMulEquation();
    bool setRadActEquation();
    bool setStartHEquation();
    bool setRad1Equation();
    bool setRad2Equation();
    bool setRad3Equation();
    bool setRad4Equation();
    bool setWindZoneEquation();
    bool setWindSpeedEquation();
    bool setTempErrorEquation();
    bool setHumErrorEquation();
    bool setAzErrorEquation();
    bool setElevErrorEquation();
    bool setDistErrorEquation();
    bool setVvErrorEquation();
    bool setVhErrorEquation();
    bool setHeightEquation();

    // Evaluators: store the arguments in the members of the same names, evaluate, store the
    // result in the result member and return it.
    double evaluateRadCorrection(double h, double sunAlt, double temp);
    double evaluateRadMul(double h, double sunAlt, double temp);
    double evaluateRadAct(double h, double sunAlt, double temp);
    double evaluateStartH(double sunAlt);
    double evaluateWindZone(double h);
    double evaluateWindSpeed(double vx, double vz);
    double evaluateTempError(double h, double temp);
    double evaluateHumError(double h, double temp);
    double evaluateAzError(double h, double az);
    double evaluateElevError(double h, double el);
    double evaluateDistError(double h, double dist);
    double evaluateVvError(double h, double dist);
    double evaluateVhError(double h, double dist);
    double evaluateHeight(double dist, double az, double el, double st_height);

    // A free expression (the calculator): may use h, sunAlt, temp and rad1..rad4 with their
    // current values. A text that does not compile gives NaN and is logged; lastError() tells why.
    double evaluateText(const QString& text);

    // The compiler's message of the last setter or free expression that failed; empty after a
    // success.
    const QString& lastError() const { return m_lastError; }

    // The text that the formula of a text member (e.g. &EquationSet::radEquation) was last
    // compiled from, which is the formula in force.
    const std::string& textInForce(std::string EquationSet::*member) const;

    // Whether the formula in force was given by a settings profile or by the observer (a setter
    // that succeeded) rather than being the built-in default; the settings writer writes only
    // those. setGiven puts back what a saved state had.
    bool given(std::string EquationSet::*member) const;
    void setGiven(std::string EquationSet::*member, bool given);

private:
    struct Compiled;
    enum Formula : int;
    bool set(Formula formula);
    static int formulaOf(std::string EquationSet::*member);
    double value(Formula formula) const;

    std::unique_ptr<Compiled> m_compiled;
    QString m_lastError;
};
