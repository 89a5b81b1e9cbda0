#include "window_prompts.h"

#include "base/logger.h"

#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

UiPrompts::UiPrompts(QWidget* parent, QProgressBar* progressBar)
    : parent(parent), progressBar(progressBar)
{
}

bool UiPrompts::question(const QString& title, const QString& text)
{
    // The log tells what led to the box while it is open.
    Logger::instance()->flush();
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QString::fromUtf8("Да"), QMessageBox::YesRole);
    box.addButton(QString::fromUtf8("Нет"), QMessageBox::NoRole);
    box.exec();
    return box.clickedButton() == yes;
}

void UiPrompts::warning(const QString& title, const QString& text)
{
    Logger::instance()->flush();
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

void UiPrompts::progress(int percent)
{
    if (!progressBar)
        return;
    progressBar->setValue(percent);
    // Long steps run on the GUI thread: paint the bar now, without running other events (a
    // timer tick must not reload the launch that is being processed).
    progressBar->repaint();
}
