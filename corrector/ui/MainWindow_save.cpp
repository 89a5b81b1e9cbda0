// TfmMainFrm, saving: the edits handed to the saves, each file's save command, all three, the
// universal-time edition, the hand-over to the telegram generator, and the questions about
// unsaved changes before a launch is left.
#include "MainWindow.h"

#include "HandOver.h"

#include <QLineEdit>
#include <QTabWidget>

// The texts are read when each save is called, so values typed but not yet saved go into the
// written files.
TInfoEdits TfmMainFrm::infoEdits() const
{
    return {m_edits["edtP0"]->text(), m_edits["edtD0"]->text(), m_edits["edtV0"]->text(),
            m_edits["edtClouds"]->text(), m_edits["edtRaRa"]->text()};
}

TSurfaceEdits TfmMainFrm::surfaceEdits() const
{
    return {m_surfaceTyped, m_edits["edtT0"]->text(), m_edits["edtU0"]->text()};
}

TLaunchPointEdits TfmMainFrm::pointEdits() const
{
    return {m_pointTyped, m_edits["edtSR0"]->text(), m_edits["edtAz0"]->text(),
            m_edits["edtEl0"]->text()};
}

// True only for success. An edit-related failure shows the first page and focuses the edit named
// by FailedEdit; an unknown name gives null from value(), so no edit gets focus. The message is
// shown for every failure.
bool TfmMainFrm::handle(const TSaveResult& Result)
{
    if (Result.Ok)
        return true;
    if (Result.EditFailed) {
        m_pages->setCurrentIndex(0);
        if (QLineEdit* edit = m_edits.value(Result.FailedEdit))
            edit->setFocus();
    }
    m_dialogs->ShowMessage(Result.Message);
    return false;
}

// Flag::CRD leaves the switch and reaches the CRD write after it.
TSaveResult TfmMainFrm::writeOwnFile(Flag Which)
{
    switch (Which) {
    case Flag::Info:
        return m_launch.WriteInfoFile(m_launch.FilePath(".info"), true, infoEdits(), *m_dialogs);
    case Flag::TU:
        return m_launch.WriteTUFile(m_launch.FilePath(".tu"), true, surfaceEdits(), *m_dialogs);
    case Flag::CRD:
        break;
    }
    return m_launch.WriteCRDFile(m_launch.FilePath(".crd"), true, pointEdits(), *m_dialogs);
}

// Confirmed is shared by the saves of one command, so ConfirmInfoFaults is asked until it once
// answers yes. After a refusal, the next save asks again.
bool TfmMainFrm::confirmSave(bool& Confirmed)
{
    if (!Confirmed)
        Confirmed = m_launch.ConfirmInfoFaults(*m_dialogs);
    return Confirmed;
}

TfmMainFrm::Saved TfmMainFrm::saveOwnFile(Flag Which, bool& Confirmed)
{
    static const QMap<Flag, QPair<const char*, const char*>> texts = {
        {Flag::Info, {"Данные INFO обновлены", "Нет изменений INFO для сохранения!"}},
        {Flag::TU, {"Данные TU обновлены", "Нет изменений TU для сохранения!"}},
        {Flag::CRD, {"Данные CRD обновлены", "Нет изменений CRD для сохранения!"}},
    };
    // An unchanged file is only reported. NoChanges lets the save-all command go on to the next
    // file.
    const bool changed = Which == Flag::Info ? m_infoChanged
                         : Which == Flag::TU ? m_tuChanged
                                             : m_crdChanged;
    if (!changed) {
        m_dialogs->ShowMessage(QString::fromUtf8(texts[Which].second));
        return Saved::NoChanges;
    }
    if (!confirmSave(Confirmed) || !handle(writeOwnFile(Which)))
        return Saved::Failed;
    setFlag(Which, false);
    m_dialogs->ShowMessage(QString::fromUtf8(texts[Which].first));
    return Saved::Written;
}

void TfmMainFrm::idSaveInfoClick()
{
    bool confirmed = false;
    saveOwnFile(Flag::Info, confirmed);
}

// The TU and CRD saves reload the launch after a write, so the lists show the file as written. The
// info save does not reload.
void TfmMainFrm::SaveTLMClick()
{
    bool confirmed = false;
    if (saveOwnFile(Flag::TU, confirmed) == Saved::Written)
        ReOpenClick();
}

void TfmMainFrm::SaveCRDClick()
{
    bool confirmed = false;
    if (saveOwnFile(Flag::CRD, confirmed) == Saved::Written)
        ReOpenClick();
}

// The launch is reloaded only when no save failed. For example, written info, an unchanged TU and
// a written CRD end in a reload, while a failed info stops before TU.
void TfmMainFrm::idSaveAllClick()
{
    bool confirmed = false;
    for (Flag f : {Flag::Info, Flag::TU, Flag::CRD})
        if (saveOwnFile(f, confirmed) == Saved::Failed)
            return;
    ReOpenClick();
}

void TfmMainFrm::mniSaveQevraClick()
{
    const auto answer = m_dialogs->AskText(QString::fromUtf8("Пояс (для АРВК МАРЛ/Вектор)"),
                                           QString::fromUtf8("Введите разницу с ВСВ"), "0");
    if (!answer)
        return;
    bool ok = false;
    // The text must be a whole integer. An offset beyond 12 hours either way, such as 13, ends the
    // command without a message.
    const int difference = answer->trimmed().toInt(&ok);
    if (!ok) {
        m_dialogs->ShowMessage(QString::fromUtf8("Извините, не поняла?!"));
        return;
    }
    if (std::abs(difference) > 12)
        return;
    if (!handle(m_launch.SaveUniversalTime(difference, infoEdits(), surfaceEdits(), pointEdits(),
                                           *m_dialogs)))
        return;
    // A successful universal-time save clears every changed flag.
    clearFlags();
}

void TfmMainFrm::mniSaveRunClick()
{
    // The command does nothing when the settings allow no run, even if it is called while
    // disabled.
    if (!m_settings.CanRun)
        return;
    const TSaveResult r = SaveAndHandOver(m_launch, m_settings.RunExe, m_settings.RunTemp,
                                          infoEdits(), surfaceEdits(), pointEdits(), *m_dialogs);
    // Copies in a hand-over folder of their own are no save: the archive keeps its unsaved
    // changes, and closing still asks about them.
    if (!handle(r) || !HandsOverInPlace(m_launch, m_settings.RunTemp))
        return;
    clearFlags();
}

bool TfmMainFrm::askSaveAll()
{
    struct Step {
        Flag flag;
        bool changed;
        const char* caption;
        const char* failed;
    };
    const Step steps[] = {
        {Flag::Info, m_infoChanged, "Начальные данные", "Ошибка сохранения info!"},
        {Flag::CRD, m_crdChanged, "Данные CRD", "Ошибка сохранения CRD!"},
        {Flag::TU, m_tuChanged, "Данные TU", "Ошибка сохранения TU!"},
    };
    // A launch not read whole has nothing that could be saved.
    if (!m_launch.CanSave())
        return true;
    bool confirmed = false;
    for (const Step& s : steps) {
        if (!s.changed)
            continue;
        switch (m_dialogs->AskYesNoCancel(QString::fromUtf8(s.caption),
                                          QString::fromUtf8("Сохранить?"))) {
        case TCorrectorDialogs::Answer::Cancel:
            return false;
        case TCorrectorDialogs::Answer::No:
            break;
        case TCorrectorDialogs::Answer::Yes:
            // On a failed save, answering yes to return keeps the launch. Answering no goes on to
            // the next file and leaves this one flagged.
            if (confirmSave(confirmed) && handle(writeOwnFile(s.flag)))
                setFlag(s.flag, false);
            else if (m_dialogs->AskYesNo(QString::fromUtf8(s.failed),
                                         QString::fromUtf8("Вернуться?")))
                return false;
            break;
        }
    }
    return true;
}
