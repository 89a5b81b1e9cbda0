/*
 * Sends form-encoded HTTP POSTs through one QNetworkAccessManager and turns every finished reply
 * into a signal. post builds each request from the stored headers, a fixed content type, manual
 * redirects and the current timeout, then tags the reply with a hop count of zero. The manager's
 * finished signal sends every reply, including those of followed redirects, to handleFinished. A
 * 2xx body goes out through sendSignal, a 3xx is followed with a GET up to max_redirects hops, and
 * anything else goes through report, which logs it and emits failed. formBody, serviceUrl and
 * profileFields are static helpers that build what post is given.
 */
#include "passes/request_manager.h"

#include "base/logger.h"
#include "launch/launch_info.h"

#include <QDebug>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace {
// The hop count is kept as a property on each reply, not in the manager, so requests in flight at
// the same time keep separate counts.
const char* redirect_count = "redirectCount";
}

RequestManager::RequestManager(QObject* parent)
    : QObject(parent), manager(new QNetworkAccessManager(this))
{
    // This single connection catches the first post and every redirect GET, because both are
    // created by the same manager.
    connect(manager, &QNetworkAccessManager::finished, this, &RequestManager::handleFinished);
    headers.insert("User-Agent", "RequestManager 1.0");
}

RequestManager::~RequestManager() = default;

void RequestManager::setTimeout(int milliseconds) { timeout = milliseconds; }

QByteArray RequestManager::formBody(const QMap<QString, QString>& fields)
{
    QByteArray body;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        // The separator goes before every field except the first, so {"a":"1","b":"x y"} gives
        // "a=1&b=x%20y". An empty map gives an empty body.
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    return body;
}

QString RequestManager::serviceUrl(const QString& host)
{
    const QString trimmed = host.trimmed();
    if (trimmed.isEmpty())
        return {};
    return "http://" + trimmed + service_path;
}

QMap<QString, QString> RequestManager::profileFields(const launch_info& launch, const QString& profileText)
{
    QMap<QString, QString> fields;
    fields.insert("content", profileText);
    fields.insert("fname", QString::number(launch.station_index));
    fields.insert("station_hgt", QString::number(launch.station_height));
    // Six significant digits: 55.75 stays "55.75" and 37.5712345 becomes "37.5712".
    fields.insert("station_lat", QString::number(launch.station_latitude, 'g', 6));
    fields.insert("station_lon", QString::number(launch.station_longitude, 'g', 6));
    return fields;
}

void RequestManager::post(const QString& url, const QMap<QString, QString>& fields)
{
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // Manual redirects make a 3xx reach handleFinished, so hops are counted here instead of inside
    // Qt.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A transfer that stalls this long is aborted, and that shows up as a reply error in
    // handleFinished.
    request.setTransferTimeout(timeout);
    QNetworkReply* reply = manager->post(request, formBody(fields));
    reply->setProperty(redirect_count, 0);
}

void RequestManager::report(const QString& reason)
{
    qDebug().noquote() << reason;
    Logger::instance()->log("Drosmin: profile post failed: %s", reason.toUtf8().constData());
    emit failed(reason);
}

void RequestManager::handleFinished(QNetworkReply* networkReply)
{
    // deleteLater is called first so that every early return still frees the reply. The reply is
    // only destroyed after control goes back to the event loop, so the reads below remain valid.
    networkReply->deleteLater();
    if (networkReply->error() != QNetworkReply::NoError) {
        report("errorString: " + networkReply->errorString());
        return;
    }
    // A reply without a status attribute gives 0 and ends in the last branch.
    const int status = networkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 200 && status <= 299) {
        emit sendSignal(QString::fromUtf8(networkReply->readAll()));
    } else if (status >= 300 && status <= 399) {
        // The first post carries 0, so the first 3xx gives 1. A sixth consecutive 3xx gives 6,
        // which is more than 5, and is reported.
        const int redirects = networkReply->property(redirect_count).toInt() + 1;
        const QUrl target = networkReply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (redirects > max_redirects || !target.isValid()) {
            report(QString("too many redirects or no target after status %1").arg(status));
            return;
        }
        QNetworkRequest request(networkReply->url().resolved(target));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(timeout);
        // The redirect is followed with a GET carrying no form body. The carried hop count lets
        // the next 3xx continue counting.
        QNetworkReply* next = manager->get(request);
        next->setProperty(redirect_count, redirects);
    } else if (status >= 400 && status <= 599) {
        report(QString::number(status) + " Error!");
    } else {
        report("Status code invalid! " + QString::number(status));
    }
}

void RequestManager::onError(QNetworkReply::NetworkError code)
{
    qDebug().noquote() << "onError: " << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
}

void RequestManager::readyRead() { qDebug() << "readyRead()"; }
