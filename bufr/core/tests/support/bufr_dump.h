#pragma once
// Decoding of a BUFR file by ecCodes' bufr_dump, the independent check of every message the
// encoder writes: the header keys from "bufr_dump -p", the data values in descriptor order from
// "bufr_dump -jf".

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

struct DumpedValue {
    QString key;
    QString code;     // six digits FXXYYY; empty for the operator texts of 2 05 YYY
    QJsonValue value; // null when missing
};

struct BufrDump {
    bool ok = false;
    QString error;
    QMap<QString, QString> header; // "edition" -> "4", "unexpandedDescriptors" -> "309052 ..."
    std::vector<DumpedValue> data;

    // The values of one key, in order.
    std::vector<QJsonValue> all(const QString& key) const
    {
        std::vector<QJsonValue> out;
        for (const auto& d : data)
            if (d.key == key)
                out.push_back(d.value);
        return out;
    }
    // The n-th value (0-based) of a key; undefined when there is none.
    QJsonValue at(const QString& key, int n = 0) const
    {
        for (const auto& d : data)
            if (d.key == key && n-- == 0)
                return d.value;
        return QJsonValue(QJsonValue::Undefined);
    }
    // The value of a key counted from the end (0 = the last).
    QJsonValue last(const QString& key, int n = 0) const
    {
        for (auto it = data.rbegin(); it != data.rend(); ++it)
            if (it->key == key && n-- == 0)
                return it->value;
        return QJsonValue(QJsonValue::Undefined);
    }
    int headerInt(const QString& key) const { return header.value(key).toInt(); }
};

// Runs a tool to its end, however long a busy machine makes it take (the test's time-out guards
// a hang); exit code -1 when it cannot start or crashes.
inline QByteArray RunTool(const QStringList& args, int& exitCode, QString& errors)
{
    QProcess p;
    p.start(args.first(), args.mid(1));
    if (!p.waitForFinished(-1)) {
        exitCode = -1;
        errors = p.errorString() + ": " + args.join(' ');
        return QByteArray();
    }
    exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    errors = QString::fromLocal8Bit(p.readAllStandardError());
    return p.readAllStandardOutput();
}

inline BufrDump DumpBUFR(const QString& file)
{
    BufrDump dump;
    int rc = 0;
    QString errors;
    const QByteArray keys = RunTool({"bufr_dump", "-p", file}, rc, errors);
    if (rc != 0) {
        dump.error = "bufr_dump -p failed (" + QString::number(rc) + "): " + errors;
        return dump;
    }
    // key=value lines; an array value runs from "{" to "}" over several lines.
    const QStringList lines = QString::fromUtf8(keys).split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int eq = lines[i].indexOf('=');
        if (eq <= 0)
            continue;
        const QString key = lines[i].left(eq).trimmed();
        QString value = lines[i].mid(eq + 1).trimmed();
        if (value.startsWith('{')) {
            while (!value.contains('}') && i + 1 < lines.size())
                value += ' ' + lines[++i].trimmed();
            value = value.mid(1, value.indexOf('}') - 1);
            value = value.replace(',', ' ').simplified();
        }
        if (!dump.header.contains(key))
            dump.header.insert(key, value);
    }
    const QByteArray json = RunTool({"bufr_dump", "-jf", file}, rc, errors);
    if (rc != 0) {
        dump.error = "bufr_dump -jf failed (" + QString::number(rc) + "): " + errors;
        return dump;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull()) {
        dump.error = "bufr_dump -jf output is not JSON: " + parseError.errorString();
        return dump;
    }
    for (const QJsonValue& v : doc.object().value("messages").toArray()) {
        const QJsonObject o = v.toObject();
        dump.data.push_back(
            {o.value("key").toString(), o.value("code").toString(), o.value("value")});
    }
    dump.ok = true;
    return dump;
}
