// The one translation unit that compiles exprtk (about half a minute and 0.7 GB).
#define exprtk_disable_string_capabilities
#define exprtk_disable_rtl_io_file
#define exprtk_disable_rtl_vecops
#include <exprtk.hpp>

#include "base/logger.h"
#include "settings/equation_set.h"

#include <array>
#include <limits>

namespace {

using SymbolTable = exprtk::symbol_table<double>;
using Expression = exprtk::expression<double>;
using Parser = exprtk::parser<double>;

// Built-in additive formula; of the inputs its table offers it names only h and sunAlt.
const char* const defaultRadEquation = "exp(0.0815*(h/1000.0-1/(0.0014*sunAlt+0.038)))";
// Built-in height: the law of cosines on a sphere of radius earth_radius * emi_refract, with the
// station st_height above its surface and the target dist away at an angle of el + pi/2 to the
// line towards the centre, less that radius; az is bound but not used.
const char* const defaultHeightEquation =
    "sqrt((st_height+earth_radius*emi_refract)*(st_height+earth_radius*emi_refract)+dist*dist"
    "-2.0*(st_height+earth_radius*emi_refract)*dist*cos(el+pi/2.0))-earth_radius*emi_refract";

} // namespace

// The order must match formulaRows, since set() and the constructor index the rows by these values
// and FormulaCount sizes the per-formula arrays in Compiled.
enum EquationSet::Formula : int {
    Rad,
    RadMul,
    RadAct,
    StartH,
    Rad1,
    Rad2,
    Rad3,
    Rad4,
    WindZone,
    WindSpeed,
    TempError,
    HumError,
    AzError,
    ElevError,
    DistError,
    VvError,
    VhError,
    Height,
    FormulaCount
};

namespace {

// What each formula is called, where its text lives and which inputs it may name.
struct FormulaRow {
    const char* name;
    // The member holding the formula's source text; set() reads it and formulaOf() matches on it.
    std::string EquationSet::*text;
    // Rows naming fewer than seven inputs leave the rest null, which ends the constructor's
    // binding loop; Rad uses all seven.
    std::array<double EquationSet::*, 7> variables; // null-terminated
    // The name the formula text uses for the member at the same index.
    std::array<const char*, 7> variableNames;
};

#define VAR(member) &EquationSet::member
// Rows follow the order of the Formula enumerators.
const FormulaRow formulaRows[] = {
    {"radEquation",
     &EquationSet::radEquation,
     {VAR(rad1), VAR(rad2), VAR(rad3), VAR(rad4), VAR(h), VAR(sunAlt), VAR(temp)},
     {"rad1", "rad2", "rad3", "rad4", "h", "sunAlt", "temp"}},
    {"radMulEquation",
     &EquationSet::radMulEquation,
     {VAR(h), VAR(sunAlt), VAR(temp)},
     {"h", "sunAlt", "temp"}},
    {"radActEquation",
     &EquationSet::radActEquation,
     {VAR(h), VAR(sunAlt), VAR(temp)},
     {"h", "sunAlt", "temp"}},
    {"startHEquation", &EquationSet::startHEquation, {VAR(sunAlt)}, {"sunAlt"}},
    {"rad1Equation",
     &EquationSet::rad1Equation,
     {VAR(h), VAR(sunAlt), VAR(temp)},
     {"h", "sunAlt", "temp"}},
    {"rad2Equation",
     &EquationSet::rad2Equation,
     {VAR(h), VAR(sunAlt), VAR(temp)},
     {"h", "sunAlt", "temp"}},
    {"rad3Equation",
     &EquationSet::rad3Equation,
     {VAR(h), VAR(sunAlt), VAR(temp)},
     {"h", "sunAlt", "temp"}},
    {"rad4Equation",
     &EquationSet::rad4Equation,
     {VAR(h), VAR(sunAlt), VAR(temp)},
     {"h", "sunAlt", "temp"}},
    {"windZoneEquation",
     &EquationSet::windZoneEquation,
     {VAR(h), VAR(sunAlt), VAR(temp)},
     {"h", "sunAlt", "temp"}},
    {"windSpeedEquation", &EquationSet::windSpeedEquation, {VAR(vx), VAR(vz)}, {"vx", "vz"}},
    {"tempErrorEquation", &EquationSet::tempErrorEquation, {VAR(h), VAR(temp)}, {"h", "temp"}},
    {"humErrorEquation", &EquationSet::humErrorEquation, {VAR(h), VAR(temp)}, {"h", "temp"}},
    {"azErrorEquation", &EquationSet::azErrorEquation, {VAR(h), VAR(az)}, {"h", "az"}},
    {"elevErrorEquation", &EquationSet::elevErrorEquation, {VAR(h), VAR(el)}, {"h", "el"}},
    {"distErrorEquation", &EquationSet::distErrorEquation, {VAR(h), VAR(dist)}, {"h", "dist"}},
    {"vvErrorEquation", &EquationSet::vvErrorEquation, {VAR(h), VAR(dist)}, {"h", "dist"}},
    {"vhErrorEquation", &EquationSet::vhErrorEquation, {VAR(h), VAR(dist)}, {"h", "dist"}},
    {"heightEquation",
     &EquationSet::heightEquation,
     {VAR(dist), VAR(az), VAR(el), VAR(st_height), VAR(earth_radius), VAR(emi_refract)},
     {"dist", "az", "el", "st_height", "earth_radius", "emi_refract"}},
};
#undef VAR
// Catches a missing or extra row, not rows out of order.
static_assert(sizeof formulaRows / sizeof formulaRows[0] == 18, "one row per formula");

// Formulas are expressions, evaluated many times per launch: no loops, no early return and no
// variable or vector definitions, which could run forever or allocate without bound, and no
// assignment, which would change the formula's inputs or values kept for the next evaluation.
Parser::settings_t expressionsOnly()
{
    using Settings = Parser::settings_t;
    Settings settings;
    // These constructs then fail to compile; swap and <=> cannot be switched off here and are
    // caught by namesAStatement.
    for (auto control : {Settings::e_ctrl_for_loop, Settings::e_ctrl_while_loop,
                         Settings::e_ctrl_repeat_loop, Settings::e_ctrl_return})
        settings.disable_control_structure(control);
    settings.disable_local_vardef();
    settings.disable_all_assignment_ops();
    return settings;
}

// Whether the tokens the parser last read name what a formula may not hold: a loop, a return, a
// variable definition, an assignment or an exchange of two values (the swap statement or the
// <=> operator, which the parser's settings cannot switch off). The tokens are those the parser
// read after joining the operators whose characters stand apart ("<= >", ": =", "+ =",
// "<=/* */>"), so every spelling of an operator is judged as the parser reads it.
bool namesAStatement(const Parser& parser)
{
    using Token = exprtk::lexer::token;
    // The tokens left by the last compile, so callers run this right after compiling the text in
    // question.
    const auto& tokens = parser.lexer();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token t = tokens[i];
        switch (t.type) {
        case Token::e_assign:
        case Token::e_addass:
        case Token::e_subass:
        case Token::e_mulass:
        case Token::e_divass:
        case Token::e_modass:
        case Token::e_swap:
            return true;
        case Token::e_symbol:
            // imatch ignores case, so FOR or While are refused as well.
            for (const char* word : {"for", "while", "repeat", "return", "var", "swap"})
                if (exprtk::details::imatch(t.value, word))
                    return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// Returned for a refused text; it lists the same constructs that namesAStatement looks for.
const char* const statementRefused =
    "Формула должна быть выражением: циклы (for, while, repeat), return, объявления переменных "
    "(var) и присваивания (:=, +=, -=, *=, /=, %=, swap, <=>) не допускаются";

// Why the parser's last compilation failed or was refused.
std::string firstError(const Parser& parser)
{
    // Checked before the error count, because a refused text may have compiled with no errors.
    if (namesAStatement(parser))
        return statementRefused;
    if (parser.error_count() == 0)
        return "unknown error";
    // Only the first of the parser's errors is reported, with the character position of its token.
    const auto error = parser.get_error(0);
    return error.diagnostic + " (at character " + std::to_string(error.token.position) + ")";
}

// Compiles a text into an expression; one that names a statement is refused although it
// compiled.
bool compileExpression(Parser& parser, const std::string& text, Expression& expression)
{
    // The statement check must follow compile, since it reads the tokens compile left behind.
    return parser.compile(text, expression) && !namesAStatement(parser);
}

} // namespace

// One parser serves every compilation; each formula has its own symbol table and expression. The
// tables bind the EquationSet's double members by reference, so an expression reads whatever those
// members hold when it is evaluated.
struct EquationSet::Compiled {
    Parser parser{expressionsOnly()};
    std::array<SymbolTable, FormulaCount> tables;
    std::array<Expression, FormulaCount> expressions;
    std::array<std::string, FormulaCount> inForce; // the text each expression was compiled from
    std::array<bool, FormulaCount> given{};        // compiled from a text given after construction
};

EquationSet* EquationSet::instance()
{
    // Created on first use and never deleted, so it lives until the program exits.
    static EquationSet* set = new EquationSet;
    return set;
}

// Tables are bound before any text is compiled, because every set() registers the formula's table.
EquationSet::EquationSet() : m_compiled(new Compiled)
{
    for (int f = 0; f < FormulaCount; ++f) {
        const FormulaRow& row = formulaRows[f];
        SymbolTable& table = m_compiled->tables[f];
        // Stops at the first null member pointer or after seven.
        for (std::size_t v = 0; v < row.variables.size() && row.variables[v]; ++v)
            table.add_variable(row.variableNames[v], this->*row.variables[v]);
        // exprtk's built-in constants, such as the pi used by the default height formula.
        table.add_constants();
        m_compiled->expressions[f].register_symbol_table(table);
    }

    // The four partial formulas are compiled first, each as "0", so rad1 to rad4 evaluate to 0
    // until changed.
    rad1Equation = rad2Equation = rad3Equation = rad4Equation = "0";
    setRad1Equation();
    setRad2Equation();
    setRad3Equation();
    setRad4Equation();
    radEquation = defaultRadEquation;
    setRadEquation();
    radMulEquation = "1";
    // Evaluates to 1 while the sun is above -6 degrees, else 0.
    radActEquation = "if (sunAlt>-6, 1, 0)";
    startHEquation = "1000.0";
    setRadMulEquation();
    setRadActEquation();
    setStartHEquation();
    // Zone depth by height: 200 m below 6000 m, 400 m below 14000 m, 800 m above.
    windZoneEquation = "if (h<6000, 200, if (h<14000, 400, 800))";
    setWindZoneEquation();
    windSpeedEquation = "sqrt(vx*vx+vz*vz)";
    setWindSpeedEquation();
    tempErrorEquation = "0.75";
    setTempErrorEquation();
    humErrorEquation = "10.0";
    setHumErrorEquation();
    azErrorEquation = "0.02";
    setAzErrorEquation();
    elevErrorEquation = "0.05";
    setElevErrorEquation();
    distErrorEquation = "100.0";
    setDistErrorEquation();
    vvErrorEquation = "10.0";
    setVvErrorEquation();
    vhErrorEquation = "100.0";
    setVhErrorEquation();
    earth_radius = 6371000;
    emi_refract = 8.0 / 7.0;
    heightEquation = defaultHeightEquation;
    setHeightEquation();
    // Each set() above marked its formula as given; resetting afterwards records the constructor's
    // texts as defaults.
    m_compiled->given.fill(false); // the built-in defaults
}

EquationSet::~EquationSet() = default;

bool EquationSet::set(Formula formula)
{
    const FormulaRow& row = formulaRows[formula];
    const std::string& text = this->*row.text;

    // A fresh expression, so a text that fails leaves the previous expression and inForce
    // untouched.
    Expression fresh;
    fresh.register_symbol_table(m_compiled->tables[formula]);
    if (compileExpression(m_compiled->parser, text, fresh)) {
        m_compiled->expressions[formula] = fresh;
        m_compiled->inForce[formula] = text;
        m_compiled->given[formula] = true;
        // m_lastError describes only the latest set or evaluateText call.
        m_lastError.clear();
        return true;
    }

    const std::string error = firstError(m_compiled->parser);
    m_lastError = QString::fromStdString(error);
    Logger* log = Logger::instance();
    log->log("Drosmin: formula %s does not compile: %s", row.name, error.c_str());
    log->log("Drosmin: rejected text: %s", text.c_str());
    // Empty when the formula has never compiled.
    log->log("Drosmin: still in force: %s", m_compiled->inForce[formula].c_str());
    return false;
}

int EquationSet::formulaOf(std::string EquationSet::*member)
{
    // Linear search over the 18 rows; -1 for a member that holds no formula text.
    for (int f = 0; f < FormulaCount; ++f)
        if (formulaRows[f].text == member)
            return f;
    return -1;
}

const std::string& EquationSet::textInForce(std::string EquationSet::*member) const
{
    // A static empty string keeps the returned reference valid for an unknown member.
    static const std::string none;
    const int f = formulaOf(member);
    return f < 0 ? none : m_compiled->inForce[f];
}

bool EquationSet::given(std::string EquationSet::*member) const
{
    const int f = formulaOf(member);
    return f >= 0 && m_compiled->given[f];
}

void EquationSet::setGiven(std::string EquationSet::*member, bool given)
{
    const int f = formulaOf(member);
    // An unknown member is ignored.
    if (f >= 0)
        m_compiled->given[f] = given;
}

double EquationSet::value(Formula formula) const
{
    // Evaluates with the inputs already in the members; the evaluate methods write them first.
    return m_compiled->expressions[formula].value();
}

bool EquationSet::setRadEquation()
{
    return set(Rad);
}
bool EquationSet::setRadMulEquation()
{
    return set(RadMul);
}
bool EquationSet::setRadActEquation()
{
    return set(RadAct);
}
bool EquationSet::setStartHEquation()
{
    return set(StartH);
}
bool EquationSet::setRad1Equation()
{
    return set(Rad1);
}
bool EquationSet::setRad2Equation()
{
    return set(Rad2);
}
bool EquationSet::setRad3Equation()
{
    return set(Rad3);
}
bool EquationSet::setRad4Equation()
{
    return set(Rad4);
}

bool EquationSet::setWindZoneEquation()
{
    // The text is logged before it is compiled, whether it compiles or not.
    Logger::instance()->log("set WindZone equation to: %s\n", windZoneEquation.c_str());
    return set(WindZone);
}

bool EquationSet::setWindSpeedEquation()
{
    Logger::instance()->log("set WindSpeed equation to: %s\n", windSpeedEquation.c_str());
    return set(WindSpeed);
}

bool EquationSet::setTempErrorEquation()
{
    Logger::instance()->log("temp_error:%s\n", tempErrorEquation.c_str());
    return set(TempError);
}

bool EquationSet::setHumErrorEquation()
{
    return set(HumError);
}
bool EquationSet::setAzErrorEquation()
{
    return set(AzError);
}
bool EquationSet::setElevErrorEquation()
{
    return set(ElevError);
}
bool EquationSet::setDistErrorEquation()
{
    return set(DistError);
}
bool EquationSet::setVvErrorEquation()
{
    return set(VvError);
}
bool EquationSet::setVhErrorEquation()
{
    return set(VhError);
}
bool EquationSet::setHeightEquation()
{
    return set(Height);
}

// Example: with the defaults, rad1 to rad4 become 0 and the result is the exp formula of h and
// sunAlt.
double EquationSet::evaluateRadCorrection(double h_, double sunAlt_, double temp_)
{
    // The partial corrections first, each with fresh inputs, then the additive formula,
    // which may use them.
    double* partial[] = {&rad1, &rad2, &rad3, &rad4};
    const Formula partialFormula[] = {Rad1, Rad2, Rad3, Rad4};
    // The inputs are written again before each partial formula.
    for (int i = 0; i < 4; ++i) {
        h = h_;
        sunAlt = sunAlt_;
        temp = temp_;
        *partial[i] = value(partialFormula[i]);
    }
    // Rad reads the four partial results through the rad1 to rad4 members just filled.
    radValue = value(Rad);
    return radValue;
}

double EquationSet::evaluateRadMul(double h_, double sunAlt_, double temp_)
{
    h = h_;
    sunAlt = sunAlt_;
    temp = temp_;
    return radMulValue = value(RadMul);
}

double EquationSet::evaluateRadAct(double h_, double sunAlt_, double temp_)
{
    h = h_;
    sunAlt = sunAlt_;
    temp = temp_;
    // evaluateRadAct and evaluateWindZone both store into actZoneValue, so it holds whichever ran
    // last.
    return actZoneValue = value(RadAct);
}

double EquationSet::evaluateStartH(double sunAlt_)
{
    sunAlt = sunAlt_;
    return startHValue = value(StartH);
}

double EquationSet::evaluateWindZone(double h_)
{
    // Only h is set; a wind zone formula that names sunAlt or temp reads what the previous
    // evaluate call left there.
    h = h_;
    return actZoneValue = value(WindZone);
}

double EquationSet::evaluateWindSpeed(double vx_, double vz_)
{
    vx = vx_;
    vz = vz_;
    // By default the drift speed sqrt(vx*vx + vz*vz); example: vx 3 and vz 4 give 5.
    return windSpeedValue = value(WindSpeed);
}

// Each error formula sets only its own two inputs and keeps the result in its own value member.
double EquationSet::evaluateTempError(double h_, double temp_)
{
    h = h_;
    temp = temp_;
    return tempErrorValue = value(TempError);
}

double EquationSet::evaluateHumError(double h_, double temp_)
{
    h = h_;
    temp = temp_;
    return humErrorValue = value(HumError);
}

double EquationSet::evaluateAzError(double h_, double az_)
{
    h = h_;
    az = az_;
    return azErrorValue = value(AzError);
}

double EquationSet::evaluateElevError(double h_, double el_)
{
    h = h_;
    el = el_;
    return elevErrorValue = value(ElevError);
}

double EquationSet::evaluateDistError(double h_, double dist_)
{
    h = h_;
    dist = dist_;
    return distErrorValue = value(DistError);
}

double EquationSet::evaluateVvError(double h_, double dist_)
{
    h = h_;
    dist = dist_;
    return vvErrorValue = value(VvError);
}

double EquationSet::evaluateVhError(double h_, double dist_)
{
    h = h_;
    dist = dist_;
    return vhErrorValue = value(VhError);
}

double EquationSet::evaluateHeight(double dist_, double az_, double el_, double st_height_)
{
    // earth_radius and emi_refract are not inputs here, so the formula keeps using the values the
    // constructor set.
    dist = dist_;
    az = az_;
    el = el_;
    st_height = st_height_;
    return heightValue = value(Height);
}

double EquationSet::evaluateText(const QString& text)
{
    // Compiled against the additive formula's symbol table, so the text may use its inputs.
    Expression expression;
    // Compiled anew on each call and discarded after a single evaluation, with the inputs' current
    // values.
    expression.register_symbol_table(m_compiled->tables[Rad]);
    const std::string source = text.toUtf8().toStdString();
    if (!compileExpression(m_compiled->parser, source, expression)) {
        const std::string error = firstError(m_compiled->parser);
        m_lastError = QString::fromStdString(error);
        Logger::instance()->log("Drosmin: expression does not compile: %s", error.c_str());
        // NaN signals failure; m_lastError tells why.
        return std::numeric_limits<double>::quiet_NaN();
    }
    m_lastError.clear();
    return expression.value();
}
