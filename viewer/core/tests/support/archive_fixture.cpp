/*
 * Test doubles for the archive loaders. The recorder appends each message, warning and question to
 * its lists and pops queued answers; when a queue is empty it answers Yes or cancel. The folder
 * writes fixture bytes and returns their path, or an empty string when opening or writing fails.
 */
#include "archive_fixture.h"

#include "MiscLib.h"

#include <QFile>

void PromptRecorder::ShowMessage(const QString& Text)
{
    messages << Text;
}

void PromptRecorder::ShowWarning(const QString& Text)
{
    warnings << Text;
}

bool PromptRecorder::AskYesNo(const QString& Text)
{
    questions << Text;
    if (yesNoAnswers.empty())
        return true;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

std::optional<QString> PromptRecorder::AskText(const QString& Title, const QString& Prompt,
                                               const QString& Preset)
{
    // Title and prompt are joined with '|' so that one list holds both kinds of question.
    questions << Title + "|" + Prompt;
    presets << Preset;
    if (textAnswers.empty())
        return std::nullopt;
    const std::optional<QString> answer = textAnswers.front();
    textAnswers.pop_front();
    return answer;
}

QString FixtureFolder::WriteText(const QString& Name, const QStringList& Lines) const
{
    return WriteBytes(Name, ToCp1251(Lines.join("\r\n") + "\r\n"));
}

QString FixtureFolder::WriteBytes(const QString& Name, const QByteArray& Bytes) const
{
    QFile file(m_dir.filePath(Name));
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size())
        return QString();
    return file.fileName();
}
