#pragma once
// The check-and-edit view: before a BUFR message is encoded the observer looks through the
// release's levels, rejects elements of levels (reported as missing), toggles level marks and
// confirms. The reject sets go into the message and its edit journals on OK.

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSplitter;
class TCheckCharts;
class TProfileHeader;
class TProfileListModel;
class TProfileListView;
class TUAMessage;

// How the view talks to the observer; the send flow's tests answer for the observer.
struct TCheckViewHooks {
    std::function<void(const QString& Text)> ShowMessage;
    std::function<int(const QStringList& Strings, int Icon, int DefaultButton, int CancelButton)>
        AskMC;
};

// Shows the view modally on Message; true exactly when the observer closed it with OK (the
// message may be sent). A cancel at the journal question shows "Отправка BUFR отменена" and
// gives false. Hooks replace the view's questions and messages when given.
bool CheckReleaseData(QWidget* Owner, TUAMessage& Message, bool ReadOnly,
                      const TCheckViewHooks* Hooks = nullptr);

class TfrmViewCheckData : public QDialog {
    Q_OBJECT
public:
    TfrmViewCheckData(QWidget* Owner, TUAMessage& Message);
    ~TfrmViewCheckData() override;

    // The journal question, then the list and the charts; false when the observer chose to
    // cancel sending.
    bool OpenCheckView(bool ReadOnly);

    TCheckViewHooks Hooks;

    // The view's reject sets, one per level.
    const std::vector<uint8_t>& RejectSets() const { return sets; }
    bool Edited() const { return edited; }
    int SelFirst() const { return selFirst; }
    int SelLast() const { return selLast; }
    // Selects levels First..Last in the list (the charts follow).
    void SelectLevels(int First, int Last);
    // A reject action on the selection: Elements as LevelReject bits.
    void RejectAction(uint8_t Elements, Qt::KeyboardModifiers Modifiers);

    // --- controls ---
    QFrame* pnlTools;
    QComboBox* cmbToggleMode;
    QPushButton* btnLevRej;
    QPushButton* btnTRej;
    QPushButton* btnTdRej;
    QPushButton* btnHRej;
    QPushButton* btnWRej;
    QPushButton* btnXYRej;
    QPushButton* btnZoom;
    QPushButton* btnUnzoom;
    QCheckBox* cbxRejScaling;
    QPushButton* btnSend;
    QPushButton* btnReset;
    QPushButton* btnCancel;
    TProfileHeader* lblHeader;
    TProfileListView* lbxProfile;
    QSplitter* splitter;
    TCheckCharts* charts;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The window's controls by group: the tool bar, the list beside the charts, what the
    // controls do, and the window's size on the screen.
    void buildControls();
    void buildToolBar();
    void buildListAndCharts();
    void connectControls();
    void placeWindow();
    bool askJournals();
    bool loadJournal(bool Ab);
    bool handleKey(QKeyEvent* Event);
    void selectionChanged();
    void modeChanged(int Item);
    void toggleFlag(uint32_t (*Toggle)(uint32_t));
    void loadSets();
    void resetEdits();
    void okClicked();
    void focusChanged(QWidget* Now);
    int ask(const QStringList& Strings, int Icon, int DefaultButton, int CancelButton);

    TUAMessage& msg;
    std::vector<uint8_t> sets;
    int selFirst = -1, selLast = -1;
    bool edited = false;
    bool readOnly = false;
    TProfileListModel* model = nullptr;
    QString title;
};
