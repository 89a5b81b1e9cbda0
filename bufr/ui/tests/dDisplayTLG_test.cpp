// The telegram dialog: an edited text asks before it is sent, restoring brings back the
// opening text, a read-only dialog cannot be changed, and the printout's layout.

#include "dDisplayTLG.h"
#include "fMCMbx.h"
#include "support/pelagor_test_support.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Lines end in CR LF; the tests check that these endings survive editing and restoring, and the
// printout test expects the three lines back as three separate lines.
const QString kText = "USRS01 RUMS 240000\r\nTTAA 74001 27612 99995 01234 23105=\r\nNNNN";

// Opens the dialog with ShowTelegram and acts on it once it is shown.
bool show(QString& text, bool readOnly, const std::function<void(TdlgDisplayTLG*)>& act)
{
    // The handler is registered first because ShowTelegram does not return while the dialog is
    // modal. Each act below ends by closing the dialog through OK, Cancel or the frame.
    pelagor_test::OnModal<TdlgDisplayTLG>(act);
    // Returns ShowTelegram's answer, true once the text is sent and false otherwise. Text is both
    // input and output, so each case resets it to kText first.
    return ShowTelegram(nullptr, text, "Телеграмма:TTAA", "Отправить", readOnly);
}

} // namespace

TEST(ShowTelegram, EditedTextAsksAndRestores)
{
    QString text = kText;
    QStringList questions;
    const bool sent = show(text, false, [&questions](TdlgDisplayTLG* d) {
        EXPECT_EQ(d->windowTitle(), "Телеграмма:TTAA");
        EXPECT_EQ(d->btnOK->text(), "Отправить");
        EXPECT_TRUE(d->btnRestore->isEnabled());
        d->memTLG->appendPlainText("EDIT");
        // Ask is replaced before OK is clicked, so the edited text's question comes here instead
        // of a real box. Strings hold the question at index 1 and the three answers from index 2,
        // with 2 as default and 3 as cancel.
        d->Ask = [&questions](const QStringList& s, int, int def, int cancel) {
            questions << s.value(1);
            EXPECT_EQ(s.mid(2), (QStringList{"Отправить с изменениями", "Восстановить текст",
                                             "Вернуться к просмотру"}));
            EXPECT_EQ(def, 2);
            EXPECT_EQ(cancel, 3);
            return 2; // restore
        };
        // The text is edited, so OK asks. Answer 2 restores the text and keeps the dialog open
        // instead of sending.
        d->btnOK->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->memTLG->toPlainText().contains("EDIT"));
        d->btnOK->click(); // not edited any more: no question
    });
    EXPECT_TRUE(sent);
    // Only the first OK asked, and the question joins the window title with the note about the
    // edit.
    EXPECT_EQ(questions, QStringList{"Телеграмма:TTAA-данные подверглись правке!"});
    EXPECT_EQ(text, kText); // CR LF kept

    text = kText;
    EXPECT_TRUE(show(text, false, [](TdlgDisplayTLG* d) {
        d->memTLG->appendPlainText("EDIT");
        // Answer 1 sends the edited text as it stands.
        d->Ask = [](const QStringList&, int, int, int) { return 1; };
        d->btnOK->click();
    }));
    // The appended line comes back joined by CR LF, like the lines of kText.
    EXPECT_EQ(text, kText + "\r\nEDIT");

    // Going back to the text keeps the dialog; cancelling leaves the text as it was.
    text = kText;
    EXPECT_FALSE(show(text, false, [](TdlgDisplayTLG* d) {
        d->memTLG->appendPlainText("EDIT");
        // Answer 3 returns to the text without sending; only Cancel then ends the dialog, with
        // false.
        d->Ask = [](const QStringList&, int, int, int) { return 3; };
        d->btnOK->click();
        EXPECT_TRUE(d->isVisible());
        d->btnCancel->click();
    }));
    EXPECT_EQ(text, kText);
}

TEST(ShowTelegram, ReadOnlyDialog)
{
    QString text = kText;
    EXPECT_FALSE(show(text, true, [](TdlgDisplayTLG* d) {
        // In a read-only dialog there is nothing to restore, so the button is disabled.
        EXPECT_FALSE(d->btnRestore->isEnabled());
        EXPECT_TRUE(d->memTLG->isReadOnly());
        d->close(); // the frame: as Cancel
    }));
    EXPECT_EQ(text, kText);
}

TEST(ShowTelegram, PrintoutLayout)
{
    // The dialog is built directly here rather than through ShowTelegram, so the application is
    // set up first.
    pelagor_test::app();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("tlg.pdf");
    TdlgDisplayTLG dialog(nullptr, kText, true);
    // A high-resolution printer, so the blank width measured below comes from the same device the
    // dialog prints on.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    dialog.PrintTo(printer);
    ASSERT_TRUE(QFile::exists(pdf));

    QProcess p;
    // The -layout option keeps each printed line on its own output line, so the lines can be
    // compared one by one.
    p.start("pdftotext", {"-layout", pdf, "-"});
    // Only a CI run must have pdftotext; elsewhere the check is skipped.
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "pdftotext is needed";
        GTEST_SKIP() << "pdftotext not installed";
    }
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].trimmed().startsWith("USRS01 RUMS 240000")) << lines[0].toStdString();
    EXPECT_EQ(lines[1].trimmed(), "TTAA 74001 27612 99995 01234 23105=");
    EXPECT_EQ(lines[2].trimmed(), "NNNN");

    // Courier New 8 pt (or the monospace face standing in for it), 16 blanks in, 4 lines down.
    p.start("pdftotext", {"-bbox", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(-1));
    const QString bbox = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                                  "yMax=\"([0-9.]+)\">USRS01</word>");
    const auto m = word.match(bbox);
    ASSERT_TRUE(m.hasMatch()) << bbox.left(400).toStdString();
    // The first word's box height stands for the font size; about 8 pt is expected for 8 pt type.
    const double height = m.captured(3).toDouble() - m.captured(2).toDouble();
    QFont courier("Courier New", 8);
    courier.setStyleHint(QFont::TypeWriter);
    // The advance comes in printer pixels and becomes points by times 72 over the resolution. For
    // example, 80 pixels at 1200 dpi gives 4.8 pt.
    const double blank =
        QFontMetricsF(courier, &printer).horizontalAdvance(' ') * 72 / printer.resolution();
    // The page rectangle is taken in points so that it compares directly with the pdftotext
    // coordinates.
    const QRectF page = printer.pageRect(QPrinter::Point);
    // The wide tolerance allows for a monospace face standing in for Courier New.
    EXPECT_NEAR(height, 8, 2.5);
    // The first word starts 16 blanks in from the page's left edge, within half a blank.
    EXPECT_NEAR(m.captured(1).toDouble() - page.left(), 16 * blank, blank / 2);
    // The first line starts more than 3.5 line heights below the page top, which matches the four
    // lines down.
    EXPECT_GT(m.captured(2).toDouble() - page.top(), 3.5 * height);
}
