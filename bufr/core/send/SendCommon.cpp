/*
 * Holds the helpers that the senders share: a one-time start of libcurl, the redaction of secrets
 * in protocol lines, and the character checks for header values and remote file names.
 */
#include "send/SendCommon.h"

#include <QRegularExpression>
#include <curl/curl.h>
#include <mutex>

void InitNetworkLibrary()
{
    static std::once_flag once;
    // std::call_once makes concurrent first calls from several worker threads initialise libcurl
    // only once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString RedactProtocolLine(const QString& Line, bool Answer334)
{
    if (Answer334)
        return QStringLiteral("****");
    // The verb is kept, and for AUTH its mechanism too: "AUTH PLAIN abc" becomes "AUTH PLAIN ****"
    // and "PASS x" becomes "PASS ****". "AUTH LOGIN" alone, with nothing after the mechanism, does
    // not match and is left as it stands.
    static const QRegularExpression secret(QStringLiteral("^(\\s*(?:PASS|AUTH\\s+\\S+))\\s.*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = secret.match(Line);
    if (m.hasMatch())
        return m.captured(1) + QStringLiteral(" ****");
    return Line;
}

bool IsSafeHeaderValue(const QString& Value)
{
    for (const QChar c : Value)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return false;
    return true;
}

bool IsSafeRemoteName(const QString& Name)
{
    // ".." is refused anywhere in the name, so "a..b" fails as well.
    if (Name.isEmpty() || Name == QLatin1String(".") || Name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : Name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 ||
            c.unicode() == 0x7F)
            return false;
    return true;
}
