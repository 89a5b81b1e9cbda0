#include "support/zolk_file.h"

#include <QFile>
#include <QTextCodec>

ZolkFile::ZolkFile(const QString& Lines)
{
    QFile f(path());
    if (f.open(QIODevice::WriteOnly))
        f.write(QTextCodec::codecForName("Windows-1251")->fromUnicode(Lines));
}

QString ZolkFile::path() const
{
    return m_dir.path() + QStringLiteral("/ZOLK.CNF");
}
