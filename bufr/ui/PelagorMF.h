#pragma once
// Pelagor's main window: the observer picks a release, enters the release metadata that the
// BUFR message needs, chooses an optional BBB indicator and presses one send button per part.
// Creating the window reads the configuration in a fixed order; any error there ends the
// program through FatalStop.
//
// Batch runs (switches B1, B2, or a batch handed over by a later start) ask nothing and show
// nothing: their messages go to a report (the error output and the log), a question takes its
// default answer, and a question without one - or any question of the release reader, whose
// answers would send a message with data missing - ends the batch with nothing sent.

#include "check/MetadataRules.h"
#include "message/UAMessage.h"
#include "readers/ReleaseQuestions.h"
#include "send/SendTasks.h"
#include "settings/PelagorCnf.h"
#include "settings/PelagorSwitches.h"
#include "settings/ReleaseState.h"
#include "settings/ZolkCnf.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFileDialog;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TSingleInstance;

// Where the start-up put things.
struct TStartContext {
    QString ProgramFolder; // the program file's folder, or the working folder with switch AC
    QString ConfigFolder;  // switch C; the program folder when empty
    QString StateFolder;   // holds ASCVAR.CNF: the program folder when writable, else the
                           // user's configuration folder
    TStartSwitches Switches;
};

// The reader for a sounding-system number, asking its questions through Questions.
using TReaderFactory =
    std::function<std::unique_ptr<TUAMessage>(int System, TReleaseQuestions* Questions)>;

class TmfPelagor : public QWidget {
    Q_OBJECT
public:
    explicit TmfPelagor(const TStartContext& Context, QWidget* Parent = nullptr);
    ~TmfPelagor() override;

    // The creation steps: settings, station, options, reader and lists, layouts, state file,
    // the last release again, the start release and the batch. StationError on any error.
    void Initialise();
    // Logs and shows Message, then ends the process (status 1).
    [[noreturn]] void FatalStop(const QString& Message);
    // From now on messages go to Report and questions get the batch answers (above).
    void UseBatchAnswers(const std::function<void(const QString& Text)>& Report);
    // True when Initialise ran a batch: the program ends without showing the window.
    bool BatchRan() const { return batchRan; }
    bool BatchSucceeded() const { return batchSucceeded; }

    // Opens a release; false when the reader does not take it (the window shows none).
    bool SelectRelease(const QString& FileName);
    // Validates one metadata field (by its tag) and updates colours and buttons.
    void CheckField(int Tag);
    // Switches handed over by a later start (Request names it): the release is opened and a
    // batch carried out by the batch rules. Hand-overs wait while a send, the opening of a
    // release or another hand-over is in progress. HandOverDone answers each: at once for a
    // plain start, with the batch's result (0 sent, 1 not) and its messages for a batch. A
    // batch of another configuration folder or state file is declined at once
    // (kHandOverDeclined), and so are those still waiting when the window closes; a batch
    // whose start has withdrawn it is dropped.
    void HandOver(const QStringList& Arguments, int Request = 0);
    // Takes the hand-overs that Instance receives, asking it before a batch begins.
    void TakeHandOvers(TSingleInstance& Instance);
    // The text of "О программе".
    QString AboutText() const;

    // Sends one part: Tag 1..4 TTAA..TTDD, 5 the layer bulletin, 6 the ground-layer bulletin,
    // 7 "BUFR I", 8 "BUFRII". True when the part went out. Every send button and the batch
    // come here.
    bool SendPart(int Tag);

    // How the window talks to the observer; tests answer for the observer.
    std::function<void(const QString& Text)> ShowMessage;
    std::function<int(const QStringList& Strings, int Icon, int DefaultButton, int CancelButton)>
        AskMC;
    TReaderFactory ReaderFactory;

    // --- controls ---
    QLabel* lblAscent;
    QPushButton* btnAscent;
    QGroupBox* gbxInfo;
    QLabel* lblAscentNumber;
    QSpinBox* speAscentNumber;
    QGroupBox* rdgRepeated;
    QRadioButton* rbtRepeatedNo;
    QRadioButton* rbtRepeatedYes;
    QLabel* lblObserver;
    QComboBox* cmbObserver;
    QPushButton* btnDelObserver;
    QLabel* lblRaRa;
    QComboBox* cmbRaRa;
    QLabel* lbl61616;
    QLabel* lblSondeId;
    QLineEdit* edtSondeId;
    QLabel* lblBalloon;
    QComboBox* cmbBalloon;
    QLabel* lblGas;
    QComboBox* cmbGas;
    QLabel* lblNozzleLift;
    QDoubleSpinBox* speNozzleLift;
    QLabel* lblTrainLen;
    QDoubleSpinBox* speTrainLen;
    QLabel* lblTermination;
    QComboBox* cmbTerminationReason;
    QGroupBox* gbxBBB;
    QCheckBox* cbxBBB;
    QRadioButton* rbtCCx;
    QRadioButton* rbtRRx;
    QComboBox* cmbBBBChar;
    QLabel* lblBBB;
    QPushButton* btnTTAA;
    QPushButton* btnTTBB;
    QPushButton* btnTTCC;
    QPushButton* btnTTDD;
    QPushButton* btnLayer;
    QPushButton* btnPriz;
    QPushButton* btnBUFRAB;
    QPushButton* btnBUFRCD;
    QPushButton* btnAbout;
    QPushButton* btnClose2;
    QFileDialog* odlInfo;

    // The send button of a part (Tag 1..8).
    QPushButton* SendButton(int Tag) const;
    TUAMessage* Message() const { return message.get(); }
    const TMetadataRules& Rules() const { return rules; }
    const TStateCounters& Counters() const { return counters; }
    QString BBBText() const { return bbbText; }
    bool StateChanged() const { return stateChanged; }
    bool FormReady() const { return formReady; }
    QString StateFile() const;
    // The state file ASCVAR.CNF of a state folder.
    static QString StateFileIn(const QString& StateFolder);

signals:
    void HandOverDone(int Request, int Status, const QStringList& Messages);

protected:
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The controls by group (PelagorMF_controls.cpp), in the order they are made: the order
    // of the focus chain.
    void buildControls();
    void buildReleaseRow();
    void buildInfoFields();
    void buildAscentFields();
    void buildSondeFields();
    void buildBalloonFields();
    void layOutInfoFields();
    void buildBBBGroup();
    QGridLayout* buildSendButtons();
    void buildCloseButtons();
    void layOutWindow(QGridLayout* SendButtons);
    void connectButtons();
    void connectFields();

    // The creation steps (PelagorMF_start.cpp).
    void applyOptions();
    void createReader(int System, const TMyIniFile& Settings);
    void loadLayouts();
    void reopenLastRelease();

    // The start release and the hand-overs (PelagorMF_batch.cpp). runStartRelease opens
    // Release, validates the fields and sends the batch's parts; true when every part asked
    // for went out.
    bool runStartRelease(const QString& Release, int Reason, bool First, bool Second);
    void runHandOvers();
    void carryOut(const QStringList& Arguments, int Request);

    // The metadata fields (PelagorMF_fields.cpp).
    TReleaseMetadata currentMetadata() const;
    void showField(int Tag, const TReleaseMetadata& Meta);
    void showMetadata(const TReleaseMetadata& Meta);
    TSondeChoice sondeChoice() const;
    TListLengths listLengths() const;
    void show61616(bool Applicable);
    void selectObserver(const QString& Initials);
    void btnDelObserverClick();
    void cbxBBBClick();

    // The metadata rules shown (PelagorMF_rules.cpp).
    void onInfoChange();
    void applyButtons();
    void paintInfoRequired();

    // Opening a release (PelagorMF_release.cpp). The steps of SelectRelease: the fields and
    // buttons cleared; the release journal shown (false when there is none); the release's
    // sonde code figures matched with the chosen sonde; the window ready for the release.
    void btnAscentClick();
    void resetReleaseState();
    void clearRelease();
    bool showReleaseJournal();
    void matchSondeCode(uint8_t SondeCode);
    void showReleaseReady();

    // The state file and the release journal (PelagorMF_state.cpp).
    void loadStateFile();
    void strikeOut(int Tag, const QString& BBB);
    // The part is sent: its button, the release journal, the exit guard.
    void markPartSent(int Tag);
    void writeState();

    // Sending (PelagorMF_send.cpp).
    void btnSendClick();
    void resetSendButton(QPushButton* Button, bool Enabled);
    // A text part: the file asked about or the bulletin built (and shown, and saved), then
    // sent through the text channel.
    bool sendText(int Tag);
    bool buildText(int Tag, QString& Text);
    void saveTextFile(const QString& Path, const QString& Text);
    bool transferText(int Tag, const QString& Text, const QString& Path, bool Existing);
    // A BUFR part: the message's metadata and names set, the file asked about or the release's
    // data loaded (and checked), the file written with the numbers taken under the state
    // file's lock, then sent through the BUFR channel.
    bool sendBUFR(int Tag);
    void prepareBUFRMessage(bool AB);
    bool loadReleaseData();
    bool viewReleaseData(bool ReadOnly);
    bool writeBUFR(bool Existing, const QString& File, QStringList& Claimed);
    bool copyToSpool(const QString& File);
    bool transferBUFR(const QString& File, const QString& Subject, const QStringList& Claimed);
    // Channel 1 sends by the copy into the spool folder: without the folder nothing goes out
    // (told for Part; false). Found tells whether the folder exists.
    bool spoolReady(bool Text, const QString& Part, bool& Found);
    // The question about a file that exists: 1 build anew, 2 take the file, else cancel. A
    // batch builds anew.
    int askExistingFile(const QString& Shown, const QString& CancelCaption);
    // Task's transfer by FTP (its leftovers of kind Kind "TXT" or "BIN" settled after it, the
    // names Claimed before it) or by SMTP, shown in the progress dialog or, in a batch, on
    // standard error. StationError "Ошибка отправки.." when it did not go out.
    void transferFtp(tFTPTaskRecord& Task, const QString& Kind, const QStringList& Claimed);
    void transferSmtp(const tSMTPTaskRecord& Task);
    int sendSystemMail(const TMailLayout& Mail, const QString& Subject, const QString& Note,
                       const QStringList& Attachments);
    // After an FTP upload of Task ("TXT" or "BIN"): what it left on the server, in the state
    // file (ClaimFtpLeftovers took the names before it).
    void settleLeftovers(const QString& Task, const tFTPTaskRecord& Record,
                         const QStringList& Claimed);
    // A spool folder of [SPOOLING] that is set: empty when it is not; Found tells whether it
    // exists now.
    QString spoolFolder(bool Text, bool& Found) const;

    // Closing (PelagorMF.cpp).
    bool closeQuery();
    bool formClose();

    // The reader's questions go to AskMC and ShowMessage.
    class TWindowQuestions : public TReleaseQuestions {
    public:
        explicit TWindowQuestions(TmfPelagor& Window) : window(Window) {}
        int Ask(const QString& Title, const QString& Text, const QStringList& Buttons,
                int DefaultButton, int CancelButton) override;
        void Message(const QString& Text) override;
        // A batch answers no question of the reader: each would send data missing.
        bool Unattended() const override { return window.batchMode; }

    private:
        TmfPelagor& window;
    };

    // Work that a hand-over must not cut into; the queued hand-overs run once none is left.
    class TBusy {
    public:
        explicit TBusy(TmfPelagor& Window);
        ~TBusy();

    private:
        TmfPelagor& window;
    };
    struct TPendingHandOver {
        QStringList Arguments;
        int Request = 0;
    };

    TStartContext context;
    TWindowQuestions questions{*this};
    QDateTime referenceTime;
    std::unique_ptr<TUAMessage> message;
    TPelagorCnf options;
    TStationCnf station;
    QString codeTablePath;
    QString initialFolder;
    TMetadataRules rules;
    TFM35Layout fm35;
    TPrizLayout priz;
    TSLOYLayout sloy;
    TMailLayout mailTxt, mailBin;
    TSpooling spooling;
    QString tlgSaveSet, bufrSaveSet; // the spool folders as [SPOOLING] sets them
    TStateCounters counters;
    TSendTasks sendTasks; // kept between sends: FTP tasks remember what failed uploads left

    bool changeMark = false;
    bool stateChanged = false;
    bool formReady = false;
    bool exitGuard = false;
    bool mailInProgress = false;
    bool closing = false;
    bool checking = false;
    bool batchRan = false;
    bool batchSucceeded = false;
    bool batchMode = false; // a batch send: no dialog and no question of its own
    // The last send could not take the state file's lock (held by a live copy, or its lock
    // file unusable) and said so.
    bool stateLockReported = false;
    QString bbbText;
    int busy = 1; // the creation counts until Initialise has ended
    QList<TPendingHandOver> pendingHandOvers;
    // Whether the start of a handed batch still waits for it (TSingleInstance::Begin).
    std::function<bool(int Request)> beginHandOver;
};
