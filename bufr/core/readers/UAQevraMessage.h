#pragma once

// Release reader of the sounding systems whose releases are a launch file ".info" with text
// companions beside it (systems 0 to 7 and 12): the profile table or a ТАЭ-3 table gives the
// levels, the ground-layer text adds the lowest layer, the source-data table ties ТАЭ-3 levels
// to flight time and position, and the TEMP text gives the wind-shear groups.
//
// Companions are the release file with its last extension replaced; they are found whatever
// the case of the extension (archives come from Windows). Text files are CP1251, with LF or
// CR LF line ends.

#include "message/UAMessage.h"
#include "readers/ReleaseQuestions.h"

#include <QStringList>

#include <functional>
#include <vector>

class TUAQevraMessage : public TUAMessage {
public:
    TUAQevraMessage();

    bool LoadData() override;
    QString GetOpenFilter(const QDateTime& day) override;
    void Clear(bool full) override;
    bool OpenRelease(const QString& fileName, uint8_t& sondeCode) override;
    bool ReadTempSpecials() override;
    void AddShearRecord(int above, int below, double pressure) override;
    bool GetTempFileName(int part, QString& name) override;
    bool GetLayerFileName(QString& name) override;
    bool GetGroundFileName(QString& name) override;
    QString MakeInfoFileName(const QDateTime& time) override;
    void GetDefaultFolder(const TMyIniFile& settings, bool& found, QString& folder,
                          const QDateTime& day) override;

    // Launch time from a release name (dotted "d.m.yyyy-h.n" or compact "yyyymmdd-hhnn");
    // invalid when the name holds none. StationError when a part is not an integer.
    QDateTime ParseReleaseName(const QString& fileName, bool& compact) const;
    // Sonde code, surface pressure and wind, and station height from the ".info" keys; the first
    // well-formed value of each key wins. Reading errors leave what was read.
    void ReadInfoSurface(const QString& infoFile, uint8_t& sondeCode);

    // Level readers (LoadData runs the one of the system) and companion readers. They throw
    // StationError with the observer's message, and return false when the observer cancels.
    bool ReadProfFile();
    bool ReadTae3Release();
    // The lines of the ТАЭ-3 table file.
    bool ReadTae3Table(const QString& file, const QStringList& lines);
    bool ReadTae3TableSP(const QString& file, const QStringList& lines);
    bool ReadGroundLayer(const QString& fileName);
    bool ReadSourceData(const QString& fileName);

    // The release file with its last extension replaced by ext (with its dot), as it exists on
    // disk in whatever case; the name in ext's case when there is none.
    QString CompanionFile(const QString& ext) const;
    // Of two kinds of one companion, the one that exists, or the newer when both do.
    QString NewerCompanion(const QString& ext1, const QString& ext2) const;

    // Questions go to prompts (not owned); without one every question takes its default button.
    void SetPrompts(TReleaseQuestions* prompts) { questions = prompts; }

    // Height and radar-angle filters of the profile reader ([OPTIONS] FilterOn).
    bool filterOn = true;
    // From the ".info" file; missing after every Clear.
    double surfacePressure = MissingValue;   // hPa
    double surfaceWindDir = MissingValue;    // degrees
    double surfaceWindSpeed = MissingValue;  // m/s
    double infoStationHeight = MissingValue; // m, the height the ground-layer text counts from

private:
    bool CompactNaming() const;
    QString DayPrefix(const QDate& day) const;
    // True when nobody answers the questions (a batch run).
    bool Unattended() const;
    // The lines of a release table; unattended, a file whose last line has no line end (cut
    // short) is a read error.
    QStringList ReadTable(const QString& file) const;
    // Multi-choice question with the title "Запрос <release file>"; returns the button number.
    int Ask(const QString& text, const QStringList& buttons, int defaultButton, int cancelButton);
    // The read-error question head + "\r" + body + "\rПродолжить ввод?": 1 "Продолжить" (drop
    // the line), 2 "Прервать" (end the data), 3 "Отменить" (cancel the message). Unattended it
    // is not asked: StationError with the error, the file and the line number.
    int AskReadError(const QString& head, const QString& body, const QString& file, int lineNumber);
    // The slot of the next level, the level list grown when it is full. StationError when a
    // table holds more levels than a release can have.
    tMsgLevel& NextLevel();
    // Marks a level as the standard surface it lies on (pointer k into StandardPressures).
    static void MarkStandardSurface(tMsgLevel& level, int& k);
    // A surface on a standard surface is that standard level too (WMO: the standard surface at
    // the ground is reported with the surface's values): it takes the standard mark, and a level
    // extrapolated to the same pressure without a temperature goes.
    void MergeSurfaceStandard();
    // The level a maximum-wind group of the TEMP text at pressure belongs to, -1 when none.
    int MaxWindLevel(double pressure) const;

    // What a row reader made of one line of a data table.
    enum class TRowRead {
        Next, // taken, or passed over: on to the next line
        Bad,  // it does not read: the observer chooses (AskReadError)
        End,  // the data end before it
    };
    using TRowReader = std::function<TRowRead(int n, const QString& line)>;
    // Runs read over the lines from first on. After a Bad line the observer drops it and goes
    // on, ends the data there, or cancels the message (false). The question shows head and the
    // line, simplified when simplify.
    bool ReadRows(const QStringList& lines, int first, const QString& file, const QString& head,
                  bool simplify, const TRowReader& read);
    // Runs ReadRows over a table of levels, then merges the surface with the standard surface
    // it lies on (MergeSurfaceStandard). False when the observer cancels.
    bool ReadLevelRows(const QStringList& lines, int first, const QString& file,
                       const QString& head, bool simplify, const TRowReader& read);
    // The wind rules of the level tables: a missing or negative element drops both; calm has
    // direction 0; north is 360 (a direction that rounds to 0 when roundDirection).
    static void CheckWind(double& dir, double& speed, bool roundDirection);
    // The values of a table row; the flight time and the position are missing (the source data
    // give them).
    static void FillLevel(tMsgLevel& level, double h, double p, double t, double u, double dir,
                          double speed, double td);
    // Without the wind special-points list of kind (SP or SPoints) the observer may go on, the
    // special points of the wind then marked in part only. False when the observer cancels.
    bool GoOnWithoutPoints(const QString& kind);
    // A level at the ground observation's pressure p without a wind of its own takes the
    // observed surface wind.
    void TakeSurfaceWind(double p, double& dir, double& speed) const;
    // The displacement from the station of a level the radar saw at slant range (m),
    // elevation and azimuth (degrees).
    void PlaceLevel(tMsgLevel& level, double range, double elevation, double azimuth) const;
    // The ground-layer companion of kind (GROUND or GLAYER), read when it exists; without it
    // the observer may go on without the layer. False when the observer cancels.
    bool ReadGroundCompanion(const QString& kind);

    // Steps of the profile reader: the header lines, and per data line its columns and its
    // level.
    struct TProfRow;
    struct TProfReading;
    bool ReadProfHeader(const QString& file, const QStringList& lines);
    static bool ParseProfRow(const QString& file, int n, const QString& line, TProfRow& row);
    void AddProfLevel(TProfRow& row, const QString& line, TProfReading& reading);
    // Steps of the ТАЭ-3 readers: the special points of the wind beside the second layout
    // (false when the observer cancels), and a table row's level added.
    bool ReadSpecialPoints(std::vector<double>& directionPoints, std::vector<double>& speedPoints);
    void AddTae3Level(tMsgLevel level);
    // Steps of the source-data reader: the rows of the table, each tied to the level it was
    // measured at (time and position), and the wind special points of the ".SP" list marked on
    // those levels (false when the observer cancels).
    struct TSourceRow;
    bool ReadSourceRows(const QString& fileName, const QStringList& lines, int first,
                        std::vector<TSourceRow>& rows);
    void TieSourceRows(std::vector<TSourceRow>& rows);
    bool MarkWindSpecialPoints(const std::vector<TSourceRow>& rows);

    TReleaseQuestions* questions = nullptr;
};
