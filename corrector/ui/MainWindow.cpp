// TfmMainFrm: the window's start with its settings, the change flags of the three files, the
// about box, and the closing with its questions.
#include "MainWindow.h"

#include "AboutBox.h"
#include "CorrectorCharts.h"
#include "StationError.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>

TfmMainFrm::TfmMainFrm(const QString& SettingsFile, const QStringList& Arguments,
                       std::unique_ptr<TCorrectorDialogs> Dialogs)
    : m_settingsFile(SettingsFile), m_dialogs(std::move(Dialogs))
{
    // When the caller passes no dialogs, message-box ones parented to this window are used; they
    // must exist before the settings check below can show a message.
    if (!m_dialogs)
        m_dialogs = std::make_unique<TMessageBoxDialogs>(this);
    setWindowTitle(QString::fromUtf8("Корректор"));
    setMinimumSize(640, 480);
    // The charts are created before buildLayout, because the layout puts their plots on the pages.
    m_charts = new TCorrectorCharts(this);
    buildLayout();
    buildMenu();
    m_settings.Load(SettingsFile, QDir::currentPath(), Arguments);
    // With exactly one command-line argument the open dialog starts in SrcDir, otherwise in Path;
    // the folder written back at closing starts as Path either way.
    m_dialogFolder = Arguments.size() == 1 ? m_settings.SrcDir : m_settings.Path;
    m_lastFolder = m_settings.Path;
    if (!m_settings.RaRaValid)
        m_dialogs->ShowMessage(
            m_settings.RaRaSet +
            QString::fromUtf8(
                " набор кодов радиозондов задан неверно, редактирование кода невозможно!"));
    connect(m_charts, &TCorrectorCharts::TelemetryRowClicked, this,
            [this](int Row) { seriesClicked(m_lbxTLM, Row); });
    connect(m_charts, &TCorrectorCharts::CoordinateRowClicked, this,
            [this](int Row) { seriesClicked(m_lbxCRD, Row); });
    resetForm();
}

TfmMainFrm::~TfmMainFrm() = default;

void TfmMainFrm::setEditColour(QLineEdit* Edit, const QColor& Colour)
{
    QPalette p = Edit->palette();
    p.setColor(QPalette::Base, Colour);
    Edit->setPalette(p);
}

// Keeps each change flag and its disabled check box in step, so the boxes always show the current
// flags.
void TfmMainFrm::setFlag(Flag Which, bool On)
{
    switch (Which) {
    case Flag::Info:
        m_infoChanged = On;
        m_chkInfo->setChecked(On);
        break;
    case Flag::TU:
        m_tuChanged = On;
        m_chkTU->setChecked(On);
        break;
    case Flag::CRD:
        m_crdChanged = On;
        m_chkCRD->setChecked(On);
        break;
    }
}

void TfmMainFrm::clearFlags()
{
    setFlag(Flag::Info, false);
    setFlag(Flag::TU, false);
    setFlag(Flag::CRD, false);
}

void TfmMainFrm::AboutClick()
{
    TAboutInfo info;
    info.Caption = QString::fromUtf8("Корректор");
    info.Product = QString::fromUtf8("Korvane - корректор архива выпусков");
    if (!m_settings.AboutWeb.isEmpty())
        info.WebAddress = m_settings.AboutWeb;
    if (!m_settings.AboutMail.isEmpty())
        info.MailAddress = m_settings.AboutMail;
    TAboutBox box(info, this);
    box.exec();
}

void TfmMainFrm::closeEvent(QCloseEvent* Event)
{
    // When askSaveAll returns false, the close is ignored, the window stays open and the last
    // folder is not written.
    if (!askSaveAll()) {
        Event->ignore();
        return;
    }
    // A failure to store the last folder is reported, but the window still closes.
    try {
        // The folder is stored as an absolute path with a trailing slash, so a relative folder is
        // resolved against the current directory.
        SaveLastFolder(m_settingsFile, QDir(m_lastFolder).absolutePath() + "/");
    } catch (const StationError& e) {
        m_dialogs->ShowMessage(e.message());
    }
    Event->accept();
}
