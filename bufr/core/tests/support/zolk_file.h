#pragma once
// A ZOLK.CNF for the task-section tests, written in CP1251 into its own temporary folder.

#include <QString>
#include <QTemporaryDir>

class ZolkFile {
public:
    explicit ZolkFile(const QString& Lines);
    QString path() const;

private:
    QTemporaryDir m_dir;
};
