/*
 * Builds the files of the WMO "old" FTP convention: the text frame wraps a bulletin in SOH, a
 * three-digit Nnn and ETX, the binary frame keeps the BUFR file as it is, and both get the prefix
 * of an 8-digit length and a 2-digit format from lengthField.
 */
#include "send/WmoFtpFrame.h"

namespace {

const char SOH = '\x01';
const char ETX = '\x03';

QByteArray lengthField(int length)
{
    return QByteArray::number(length).rightJustified(8, '0');
}

} // namespace

QByteArray WmoOldTextFrame(const QByteArray& Text, int Nnn)
{
    QByteArray body;
    body += SOH;
    body += "\r\r\n";
    body += QByteArray::number(Nnn).rightJustified(3, '0');
    body += "\r\r\n";
    body += Text;
    body += "\r\r\n";
    body += ETX;
    // The length counts only the body after the 10 prefix octets: a 100-octet text gives
    // 1+3+3+3+100+3+1 = 114.
    return lengthField(body.size()) + "00" + body;
}

QByteArray WmoOldBinaryFrame(const QByteArray& File)
{
    const bool framed = File.startsWith(SOH) && File.endsWith(ETX);
    return lengthField(File.size()) + (framed ? "00" : "01") + File;
}

QString WmoOldFileName(const QString& CCCC, int Number, bool Binary)
{
    return CCCC + QStringLiteral("%1").arg(Number, 8, 10, QLatin1Char('0')) +
           (Binary ? QStringLiteral(".b") : QStringLiteral(".a"));
}

QString WmoOldCCCC(const QString& TaskCCCC, const QString& StationIndexText)
{
    return TaskCCCC.isEmpty() ? StationIndexText.mid(1, 4) : TaskCCCC;
}
