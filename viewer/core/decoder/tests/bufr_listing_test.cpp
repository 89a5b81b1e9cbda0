// The whole path from file octets to the listing on damaged messages: a table of cuts and of
// changed octets over messages of our encoder and of ecCodes. Each gives the listing or a clear
// error, and none reads past the message (it lies right before an inaccessible page). The fuzz
// corpus (seeds and any crash found by fuzzing) runs the same way. Last, the decode program as
// a whole process.

#include "support/guarded_buffer.h"
#include "support/pelagor_messages.h"
#include "support/qt_print.h"

#include "StationError.h"
#include "decoder/BUFRListing.h"
#include "uBUFRInOut.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString dataFolder()
{
    return qEnvironmentVariable("STATION_SOURCE_DIR") + "/viewer/core/tests/data";
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The clear errors the path may give for a damaged message.
const char* const KnownErrors[] = {
    "Раздел 0:",
    "Ошибка длины Section",
    "Ошибка Master_Table_Number",
    "Ошибка чтения BUFR",
    "Ошибка чтения дескрипторов",
    "Данные BUFR обрываются",
    "Слишком малый размер данных",
    "Слишком много уровней",
    "Ошибка размера данных: число уровней больше",
    "Поддерживается использование только одного из шаблонов",
    "Сжатые данные не поддерживаются",
};

// Runs the path on Bytes as a file would hold them. Returns the listing's last line or the
// error text; "no message" when no message is found.
QString run(const QByteArray& bytes)
{
    QByteArray message;
    if (!FindBUFRMessage(bytes, message))
        return "no message";
    const GuardedBuffer guarded(message);
    QStringList lines;
    try {
        BUFRListing(guarded.bytes(), lines);
    } catch (const StationError& e) {
        for (const char* known : KnownErrors)
            if (e.message().startsWith(QString::fromUtf8(known)))
                return e.message();
        ADD_FAILURE() << "unexpected error: " << e.message().toStdString();
        return e.message();
    }
    EXPECT_FALSE(lines.isEmpty());
    return lines.value(lines.size() - 1);
}

std::vector<std::pair<QString, QByteArray>> baseMessages()
{
    PelagorOptions o;
    o.variant = 4;
    std::vector<std::pair<QString, QByteArray>> m = {{"our encoder", PelagorMessage(o)}};
    for (const char* f :
         {"eccodes_t052_metadata", "eccodes_three_subsets", "eccodes_operators", "eccodes_t051"})
        m.emplace_back(f, readAll(dataFolder() + "/fuzz/" + f + ".bufr"));
    return m;
}

} // namespace

TEST(BUFRListing, CutMessages)
{
    for (const auto& [name, message] : baseMessages()) {
        ASSERT_GT(message.size(), 100) << name.toStdString();
        EXPECT_FALSE(run(message).isEmpty());
        const int n = message.size();
        for (int keep : {0,  3,  7,  8,  12, 20,    29,     30,     31,    35,    40,
                         41, 44, 48, 60, 80, n / 2, n - 40, n - 10, n - 5, n - 4, n - 1}) {
            SCOPED_TRACE(name.toStdString() + ", kept " + std::to_string(keep));
            QByteArray cut = message.left(keep);
            run(cut);
            run(cut + "7777"); // an end marker right after the cut
        }
    }
}

TEST(BUFRListing, ChangedOctets)
{
    for (const auto& [name, message] : baseMessages()) {
        const int n = message.size();
        // Lengths, edition, Section 1 fields, subset count and flags, descriptors, level
        // counts and data.
        for (int at : {4,  5,  6,  7,  8,  9,  10, 11, 15, 16, 17, 30, 31, 32, 34, 35,    36,
                       37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 50, 55, 60, 70, 80, n / 2, n - 5}) {
            for (uint8_t value : {0x00, 0x01, 0x40, 0x7F, 0x80, 0xC0, 0xFF}) {
                SCOPED_TRACE(name.toStdString() + ", octet " + std::to_string(at) + " = " +
                             std::to_string(value));
                QByteArray changed = message;
                changed[at] = char(value);
                run(changed);
            }
        }
    }
}

TEST(BUFRListing, ClearErrorsOfDamagedMessages)
{
    PelagorOptions o;
    o.variant = 0;
    o.levels = 3;
    const QByteArray m = PelagorMessage(o);
    // Cut inside the levels with the end marker moved in: Section 0 says more than there is.
    EXPECT_EQ(run(m.left(m.size() - 30) + "7777"), "Раздел 0:Ошибка размера:перебор!");
    // The level count raised to 9001 and to 9000 where the data hold 3.
    const int countAt = 8 + 23 + 7 + 2 * 2 + 4 + 322 / 8; // 0 31 002 starts at bit 2 here
    QByteArray many = m;
    many[countAt] = char((uchar(many[countAt]) & 0xC0) | (9001 >> 10));
    many[countAt + 1] = char(9001 >> 2);
    many[countAt + 2] = char((uchar(many[countAt + 2]) & 0x3F) | ((9001 & 3) << 6));
    EXPECT_EQ(run(many), "Слишком много уровней");
    many[countAt + 2] = char((uchar(many[countAt + 2]) & 0x3F) | ((9000 & 3) << 6));
    EXPECT_EQ(run(many), "Ошибка размера данных: число уровней больше, чем допускает размер "
                         "раздела данных");
    EXPECT_EQ(run("no message here"), "no message");
}

TEST(BUFRListing, FuzzCorpus)
{
    const QDir corpus(dataFolder() + "/fuzz");
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_GE(files.size(), 16);
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        run(readAll(corpus.filePath(f)));
    }
}

TEST(BUFRListing, DecodeProgram)
{
    const QString program =
        qEnvironmentVariable("STATION_BINARY_DIR") + "/viewer/core/vestrel_decode";
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    QTemporaryDir dir;
    const auto decode = [&](const QByteArray& content, int& exitCode, QString& errors) {
        const QString file = dir.filePath("message.bin");
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QProcess p;
        p.start(program, {file});
        EXPECT_TRUE(p.waitForFinished(-1));
        exitCode = p.exitCode();
        errors = QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    };
    PelagorOptions o;
    const QByteArray m = PelagorMessage(o);
    int rc = -1;
    QString errors;
    // A bulletin as the BUFR maker frames it.
    QStringList out =
        decode("\x01\r\r\n007\r\r\nIUSD90 RUMS 040000\r\r\n" + m + "\r\r\n\x03", rc, errors);
    EXPECT_EQ(rc, 0) << errors.toStdString();
    EXPECT_EQ(out.value(0), "::::Раздел указателя(0)");
    EXPECT_TRUE(out.contains("Набор 1/1:"));
    EXPECT_TRUE(out.contains("Станция(001001 001002 001011):26063"));
    EXPECT_TRUE(out.contains("Число уровней с данными(031002):12"));

    decode(m.left(m.size() - 20) + "7777", rc, errors);
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(errors.contains("Раздел 0:Ошибка размера:перебор!")) << errors.toStdString();
    decode("no BUFR data", rc, errors);
    EXPECT_EQ(rc, 2);
    EXPECT_TRUE(errors.contains("нет данных BUFR!"));
    decode(readAll(dataFolder() + "/fuzz/eccodes_compressed.bufr"), rc, errors);
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(errors.contains("Сжатые данные не поддерживаются")) << errors.toStdString();
}
