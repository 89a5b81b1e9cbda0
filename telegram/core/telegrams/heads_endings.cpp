#include "telegrams/heads_endings.h"

#include "base/logger.h"
#include "settings/settings.h"

#include <QFile>
#include <QTextCodec>
#include <QTextStream>

namespace {

const char* const kindSuffix[heads_endings::kindCount] = {
    "a", "b", "c", "d", "_ground", "_layers", "_sever"};

// The file's lines, each followed by CR LF; null when the file cannot be read.
QString readTemplate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForName("Windows-1251"));
    QString text = QStringLiteral(""); // not null: an empty file is an empty text
    QString line;
    while (stream.readLineInto(&line))
        text += line + "\r\n";
    return text;
}

} // namespace

heads_endings* heads_endings::instance()
{
    static heads_endings* object = new heads_endings;
    return object;
}

void heads_endings::set_term(const QDateTime& start, bool headers_sep)
{
    set_term(start.date().year(), start.date().month(), start.date().day(), start.time().hour(),
             start.time().minute(), headers_sep);
}

void heads_endings::set_term(int year, int month, int day, int hour, int minute,
                             bool headers_sep)
{
    night_texts = headers_sep ? 1 : 0;
    // Wall-clock arithmetic, free of daylight-saving gaps.
    QDateTime clock(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
    if (clock.isValid()) {
        if (minute >= 20)
            clock = clock.addSecs(3600);
        term = QDateTime(clock.date(), clock.time(), Qt::LocalTime);
        term_day = clock.date().day();
        term_hour = clock.time().hour();
    } else {
        // A damaged launch description: the texts are dated 0000 rather than with garbage.
        Logger::instance()->log("Drosmin: launch start %04d-%02d-%02d %02d:%02d is no date and time",
                                year, month, day, hour, minute);
        term = QDateTime();
        term_day = 0;
        term_hour = 0;
    }
    day_term = term_hour > 0 ? 1 : 0;
    load_heads();
    load_endings();
}

void heads_endings::load(const char* prefix, QString* texts)
{
    const QString folder = settings::applicationFolder();
    for (int kind = 0; kind < kindCount; ++kind) {
        const QString base = folder + "/" + prefix + kindSuffix[kind];
        texts[kind] = replace_date_group(readTemplate(base + ".dat"));
        if (night_texts)
            texts[kind + kindCount] = replace_date_group(readTemplate(base + ".night.dat"));
    }
}

void heads_endings::load_heads()
{
    load("head", heads);
}

void heads_endings::load_endings()
{
    load("ending", endings);
}

QString heads_endings::replace_date_group(const QString& text) const
{
    QString result = text;
    return result.replace("DateGroup", QString::asprintf("%02d%02d", term_day, term_hour));
}

QString heads_endings::pick(const QString* texts, Kind kind) const
{
    return night_texts == 1 && day_term == 0 ? texts[kind + kindCount] : texts[kind];
}
