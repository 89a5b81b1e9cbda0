#pragma once
// The font of the programs' listings, whose columns must stay under their headings: the
// platform's fixed font where it names one of fixed pitch, else the system's monospace family
// (some platforms name no fixed font and give their proportional one). Header only: the
// support units themselves do not link Qt's GUI module; the windows that include it do.

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

inline QFont FixedPitchFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(font).fixedPitch()) {
        font.setFamily(QStringLiteral("monospace"));
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    return font;
}
