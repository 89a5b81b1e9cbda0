#pragma once

#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class launch_info;

// Posts the profile file of the current launch to the station's web service as an HTTP form.
// Fire-and-forget for the observer; every outcome is written to the log and signalled.
class RequestManager : public QObject {
    Q_OBJECT
public:
    static constexpr const char* service_path = "/sonde/upc2_prof.php";
    static constexpr int max_redirects = 5;
    static constexpr int timeout_ms = 30000;

    explicit RequestManager(QObject* parent = nullptr);
    ~RequestManager() override;

    void post(const QString& url, const QMap<QString, QString>& fields);

    // The form body: fields in sorted name order, fully percent-encoded ('+' included, so the
    // service never reads it as a space).
    static QByteArray formBody(const QMap<QString, QString>& fields);
    // The service address on a configured host ("host" or "host:port"); empty without a host.
    static QString serviceUrl(const QString& host);
    // The fields of a profile post: the profile text and the station's index, height and position.
    static QMap<QString, QString> profileFields(const launch_info& launch, const QString& profileText);

    void setTimeout(int milliseconds);

signals:
    void sendSignal(const QString& data);
    // Any failure: network error, time-out, error status, too many redirects.
    void failed(const QString& reason);

public slots:
    void handleFinished(QNetworkReply* networkReply);
    void onError(QNetworkReply::NetworkError code);
    void readyRead();

private:
    void report(const QString& reason);

    QNetworkAccessManager* manager;
    QMap<QString, QString> headers;
    int timeout = timeout_ms;
};
