// The special points chosen for a release, from its .SPoints file: four sections (wind
// direction, wind speed, temperature, humidity), each a count line and then one line per
// point with its height in metres and its value.
#include "series/ViewerSeries.h"

#include "MiscLib.h"
#include "TextReader.h"
#include "loaders/ArchiveInput.h"

#include <QFileInfo>

void TViewerSeries::ReadSpecialPoints(const QString& Path)
{
    if (!QFileInfo::exists(ResolvePathNoCase(Path)))
        return;
    TArchiveInput input(Path);
    TTextFile& text = input.Text();
    // A file that ends before its counts are satisfied ends the reading there.
    for (tChartSeries* series : {&Ds1, &Vs1, &Ts1, &Us1}) {
        if (SeekEof(text))
            return;
        const int count = ReadInteger(text);
        text.ReadLn();
        for (int i = 0; i < count; ++i) {
            if (SeekEof(text))
                return;
            const double height = ReadReal(text);
            const double value = ReadReal(text);
            text.ReadLn();
            series->Add(value, height / 1000);
        }
    }
}
