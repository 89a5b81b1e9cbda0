#pragma once
// Helpers of Pelagor's window tests: the application, a station configuration, a recorder
// that answers the window's questions, and a release reader that takes any file.

#include "PelagorMF.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

class QApplication;

namespace pelagor_test {

// Never destroyed: a shown widget's platform window must not outlive the thread data at exit.
QApplication& app();

// Runs Act on the modal dialog of type D as soon as it is shown (call it before the modal
// dialog is opened); a failure when no such dialog comes.
void OnModal(const std::function<void(QWidget*)>& Act);
template <class D>
void OnModal(const std::function<void(D*)>& Act)
{
    OnModal([Act](QWidget* w) {
        if (auto* d = qobject_cast<D*>(w))
            Act(d);
        else
            ADD_FAILURE() << "no " << D::staticMetaObject.className() << " shown";
    });
}

// Copies the working default configuration (examples/pelagor) into Folder.
void CopyExampleConfig(const QString& Folder);

// The window's messages and questions: messages are kept, questions answered from Answers
// (the default button when none is left).
struct TRecorder {
    QStringList Messages;
    QStringList Questions; // the message text of each question
    QList<int> Answers;
    void Attach(TmfPelagor& Window);
};

// A reader that takes any file: the release's name is the file's base name, its launch time
// LaunchTime and its nominal time that time to the hour, its sonde code SondeCode.
struct TFakeRelease {
    static QDateTime LaunchTime;
    static int SondeCode;
    static QString Folder; // the release dialog's initial folder
};
std::unique_ptr<TUAMessage> MakeFakeReader(int System, TReleaseQuestions* Questions);

// Writes a release file (its content does not matter to the fake reader).
QString WriteRelease(const QString& Folder, const QString& Name);

// A window on Folder's configuration (ASCVAR.CNF there too), its questions answered by
// Recorder, its reader made by Factory.
std::unique_ptr<TmfPelagor> MakeWindow(const QString& Folder, TRecorder& Recorder,
                                       const TReaderFactory& Factory = MakeFakeReader,
                                       const QStringList& Arguments = {});

} // namespace pelagor_test
