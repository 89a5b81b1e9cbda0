#pragma once
// What the parts of Pelagor's main window (PelagorMF*.cpp) share: the colours of captions and
// fields, the property that tags a metadata field or a send button, the captions of the send
// buttons, the program's version and the paths of the configuration files.

#include "MiscLib.h"

#include <QColor>
#include <QDir>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace PelagorWindow {

inline const QColor kRed(0xFF, 0x00, 0x00);
inline const QColor kBlue(0x00, 0x00, 0xFF);
inline const QColor kBlack(0x00, 0x00, 0x00);
inline const QColor kGrey(0x80, 0x80, 0x80);

// The property that holds a field's or a send button's tag.
inline const char* const kTag = "tag";
// The program's version: major, minor, release, build.
inline const int kVersion[4] = {3, 0, 0, 8};
// The version written by Pattern, whose %1 to %4 take its four numbers.
inline QString versionText(const QString& Pattern)
{
    return Pattern.arg(kVersion[0]).arg(kVersion[1]).arg(kVersion[2]).arg(kVersion[3]);
}

// The text of a part's button before it is sent.
inline const char* const kPartCaptions[8] = {"TTAA", "TTBB", "TTCC",   "TTDD",
                                             "СЛОЙ", "ПРИЗ", "BUFR I", "BUFRII"};

// Caption, text and hint colours of a control or label.
inline void paint(QWidget* Widget, const QColor& Colour)
{
    if (!Widget)
        return;
    QPalette p = Widget->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::WindowText, Colour);
        p.setColor(g, QPalette::Text, Colour);
        p.setColor(g, QPalette::ButtonText, Colour);
    }
    Widget->setPalette(p);
}

inline QString cnfPath(const QString& Folder, const QString& Name)
{
    return ResolvePathNoCase(QDir(Folder).filePath(Name));
}

} // namespace PelagorWindow
