/*
 * A modal dialog that shows a telegram text in a fixed-width editor for checking, editing and
 * printing, with ShowTelegram wrapping it. The constructor stores the text with its line ends
 * turned into LF and remembers whether any CR was present. Restore reloads that stored text. OK
 * asks through the replaceable Ask callback before it accepts an edited text. ShowTelegram writes
 * the accepted text back and restores CR LF line ends when the opening text had CR. Printing goes
 * through PrintTo, optionally after the printer setup dialog.
 */
#include "dDisplayTLG.h"

#include "fMCMbx.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QFont courier(int Points)
{
    QFont f(QStringLiteral("Courier New"), Points);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

QPushButton* button(QWidget* Parent, const QString& Caption, const QString& Hint)
{
    auto* b = new QPushButton(Caption, Parent);
    b->setToolTip(Hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// CR LF pairs are replaced first and lone CRs after. So "a\r\nb\rc" becomes "a\nb\nc" rather than
// gaining an empty line. openingTextHadCR is true for either kind of line end.
TdlgDisplayTLG::TdlgDisplayTLG(QWidget* Owner, const QString& Text, bool ReadOnly)
    : QDialog(Owner), openingTextHadCR(Text.contains('\r')),
      openingText(QString(Text).replace("\r\n", "\n").replace('\r', '\n'))
{
    setWindowTitle(QStringLiteral("Телеграмма"));
    setToolTip(QStringLiteral("Просмотр текстовых телеграмм перед отправкой"));
    setMinimumSize(453, 300);
    setSizeGripEnabled(true);

    memTLG = new QPlainTextEdit(this);
    memTLG->setFont(courier(10));
    memTLG->setLineWrapMode(QPlainTextEdit::NoWrap);
    memTLG->setReadOnly(ReadOnly);
    memTLG->setPlainText(openingText);

    btnRestore = button(this, QStringLiteral("Восстановить"),
                        QStringLiteral("Восстановить исходный текст телеграммы"));
    btnRestore->setEnabled(!ReadOnly);
    btnPrint = button(this, QStringLiteral("Печать"), QStringLiteral("Вывести на печать"));
    cbxPrintSetup = new QCheckBox(QStringLiteral("Принтер"), this);
    cbxPrintSetup->setToolTip(QStringLiteral("Вывести диалог настроек принтера перед печатью"));
    btnOK = button(this, QStringLiteral("OK"), QStringLiteral("Подтвердить продолжение"));
    btnOK->setDefault(true);
    btnCancel = button(this, QStringLiteral("Отмена"), QStringLiteral("Отказаться от продолжения"));

    auto* row = new QHBoxLayout;
    row->addWidget(btnRestore);
    row->addWidget(btnPrint);
    row->addWidget(cbxPrintSetup);
    row->addStretch();
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memTLG);
    layout->addLayout(row);
    resize(640, 420);

    // Ask is a public member so that a caller can replace it. The default shows MessageDlgMC over
    // this dialog and returns the number of the chosen answer.
    Ask = [this](const QStringList& s, int icon, int def, int cancel) {
        return MessageDlgMC(this, s, icon, def, cancel);
    };
    connect(btnOK, &QPushButton::clicked, this, &TdlgDisplayTLG::okClicked);
    // Cancel ends exec with ResultCancel, which ShowTelegram treats like any result other than
    // ResultOK.
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(btnRestore, &QPushButton::clicked, this, &TdlgDisplayTLG::restoreClicked);
    connect(btnPrint, &QPushButton::clicked, this, &TdlgDisplayTLG::printClicked);
    btnOK->setFocus();
}

void TdlgDisplayTLG::okClicked()
{
    if (!memTLG->document()->isModified()) {
        done(ResultOK);
        return;
    }
    // Answer 1 accepts the edited text, and 2 restores the opening text and keeps the dialog open.
    // Any other answer leaves the dialog as it is. 2 and 3 are passed as the default and cancel
    // answers.
    const int answer =
        Ask({QStringLiteral("Запрос на подтверждение"),
             windowTitle() + QStringLiteral("-данные подверглись правке!"),
             QStringLiteral("Отправить с изменениями"), QStringLiteral("Восстановить текст"),
             QStringLiteral("Вернуться к просмотру")},
            MCIcon::Question, 2, 3);
    if (answer == 1)
        done(ResultOK);
    else if (answer == 2)
        restoreClicked();
}

void TdlgDisplayTLG::restoreClicked()
{
    memTLG->setPlainText(openingText);
    // Cleared so that an OK right after Restore accepts without asking.
    memTLG->document()->setModified(false);
}

void TdlgDisplayTLG::printClicked()
{
    QPrinter printer;
    // With the box checked, cancelling the printer setup dialog prints nothing.
    if (cbxPrintSetup->isChecked()) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    PrintTo(printer);
}

void TdlgDisplayTLG::PrintTo(QPrinter& Printer) const
{
    QPainter painter(&Printer);
    // When painting cannot begin on the printer, nothing is printed.
    if (!painter.isActive())
        return;
    painter.setFont(courier(8));
    const QFontMetrics metrics(painter.font(), &Printer);
    const int step = metrics.lineSpacing();
    const int bottom = painter.viewport().height();
    // The four empty strings give blank lines at the top of the first page only. The memo's lines
    // follow, each prefixed by 16 blanks.
    QStringList lines{QString(), QString(), QString(), QString()};
    for (const QString& line : memTLG->toPlainText().split('\n'))
        lines << QString(16, ' ') + line;
    // Lines are placed by baseline: y starts at the font ascent and moves by the line spacing, and
    // once a baseline passes the viewport height a new page begins and y restarts. Example: with
    // ascent 10 and spacing 12 on a 100-high viewport, baselines 10 to 94 fit 8 lines, and the
    // ninth, at 106, goes to a new page.
    int y = metrics.ascent();
    for (const QString& line : lines) {
        if (y > bottom) {
            Printer.newPage();
            y = metrics.ascent();
        }
        painter.drawText(0, y, line);
        y += step;
    }
}

void TdlgDisplayTLG::closeEvent(QCloseEvent* Event)
{
    // The window's close box ends with ResultCancel, the same as the Cancel button, so
    // ShowTelegram leaves Text unchanged.
    Event->accept();
    done(ResultCancel);
}

bool ShowTelegram(QWidget* Owner, QString& Text, const QString& Caption, const QString& OkCaption,
                  bool ReadOnly)
{
    TdlgDisplayTLG dialog(Owner, Text, ReadOnly);
    if (!Caption.isEmpty())
        dialog.setWindowTitle(Caption);
    if (!OkCaption.isEmpty())
        dialog.btnOK->setText(OkCaption);
    // Any result other than ResultOK returns false without touching Text.
    if (dialog.exec() != TdlgDisplayTLG::ResultOK)
        return false;
    // Bulletins keep the CR LF line ends they came with.
    Text = dialog.memTLG->toPlainText();
    // Every LF of the memo becomes CR LF. A text that had only lone CRs therefore comes back with
    // CR LF line ends.
    if (dialog.openingTextHadCR)
        Text.replace('\n', QStringLiteral("\r\n"));
    return true;
}
