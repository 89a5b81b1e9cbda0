/*
 * Assembles an outgoing mail as raw octets. Header lines carry non-ASCII display names and
 * subjects as RFC 2047 encoded words, and the body is either a single part or a multipart/mixed
 * envelope around a text part and/or a base64 attachment. Local helpers turn text into the chosen
 * charset (iconv for UTF-7, QTextCodec for the Cyrillic code pages) and body octets into one of
 * the transfer encodings. BuildMimeMessage first checks the header values, then writes the head,
 * then the parts. A random value enters only when the caller supplies no boundary or Message-ID,
 * and Date falls back to the current time.
 */
#include "send/MimeMessage.h"

#include "StationError.h"
#include "send/MailAddress.h"
#include "send/SendCommon.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextCodec>
#include <QUrl>
#include <iconv.h>

namespace {

const QByteArray CRLF("\r\n");

// Only printable ASCII and tab count. CR and LF make a text non-ASCII, which is why textPart
// strips them before testing.
bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7E || (c.unicode() < 0x20 && c != QLatin1Char('\t')))
            return false;
    return true;
}

QByteArray utf7(const QString& text)
{
    const QByteArray in = text.toUtf8();
    iconv_t cd = iconv_open("UTF-7", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw StationError(QStringLiteral("Кодировка UTF-7 недоступна"));
    // The buffer is sized at five octets per input octet plus 16 and is cut back afterwards to
    // what iconv wrote.
    QByteArray out(in.size() * 5 + 16, '\0');
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv(cd, nullptr, nullptr, &dst, &dstLeft); // closes an open shift sequence
    iconv_close(cd);
    // dstLeft is the unused tail of the buffer, so subtracting it leaves exactly the converted
    // octets.
    out.truncate(out.size() - static_cast<int>(dstLeft));
    return out;
}

void requireSafe(const QString& value)
{
    // CR and LF are shown as \r and \n so that the error text stays on one line.
    if (!IsSafeHeaderValue(value))
        throw StationError(QStringLiteral("Недопустимый перевод строки в заголовке письма: ") +
                           QString(value)
                               .replace(QLatin1Char('\r'), QLatin1String("\\r"))
                               .replace(QLatin1Char('\n'), QLatin1String("\\n")));
}

// RFC 2047 encoded words (B encoding) of Text, each at most 75 characters, joined by folding.
QByteArray encodedWords(const QString& text, MailCharset charset)
{
    if (isAscii(text))
        return text.toLatin1();
    const QByteArray prefix = "=?" + MailCharsetName(charset) + "?B?";
    // The words are kept within 75 characters. With "=?koi8-r?B?" (11 characters) and "?=", this
    // gives (75-11-2)/4*3 = 45 octets, which become 60 base64 characters and a 73-character word.
    const int maxOctets = (75 - prefix.size() - 2) / 4 * 3;
    QByteArray out;
    QString chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += prefix + EncodeMailText(chunk, charset).toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is moved as one unit so that no character is split between two encoded
        // words.
        const int len = (i + 1 < text.size() && text.at(i).isHighSurrogate()) ? 2 : 1;
        const QString next = text.mid(i, len);
        // The whole chunk is re-encoded for the test, so multi-octet charsets such as UTF-8 are
        // measured by their real octet count.
        if (EncodeMailText(chunk + next, charset).size() > maxOctets)
            flush();
        chunk += next;
        i += len - 1;
    }
    flush();
    return out;
}

// An address list with each display name encoded when it is not plain ASCII.
QByteArray addressList(const QString& list, MailCharset charset)
{
    QByteArray out;
    for (const QString& item : SplitAddressList(list)) {
        if (item.isEmpty())
            continue;
        QByteArray encoded;
        const int open = item.lastIndexOf(QLatin1Char('<'));
        if (isAscii(item)) {
            encoded = item.toLatin1();
        } else if (open > 0) {
            QString name = item.left(open).trimmed();
            // The surrounding quotes are dropped because an encoded word is not recognised inside
            // a quoted string.
            if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) &&
                name.endsWith(QLatin1Char('"')))
                name = name.mid(1, name.size() - 2);
            encoded = encodedWords(name, charset) + " " + item.mid(open).toLatin1();
        } else {
            encoded = encodedWords(item, charset);
        }
        if (!out.isEmpty())
            out += ",\r\n ";
        out += encoded;
    }
    return out;
}

// Quoted-printable that decodes to Data octet for octet: CR LF pairs are the hard line breaks,
// a CR or LF alone is encoded, and a last line without its line end ends in a soft break.
QByteArray quotedPrintable(const QByteArray& data)
{
    QByteArray out;
    // Splitting on LF and re-adding it unless the line so far ends in CR. For "a\r\nb", this gives
    // "a" plus CR LF and then "b=\r\n". For "a\nb", it gives "a=0Ab=\r\n".
    const QList<QByteArray> lines = data.split('\n');
    QByteArray line;
    for (int l = 0; l < lines.size(); ++l) {
        line += lines.at(l);
        const bool last = l == lines.size() - 1;
        // A line ends at a CR LF pair; a LF without its CR stays inside the line.
        if (!last && !line.endsWith('\r')) {
            line += '\n';
            continue;
        }
        const bool hardBreak = !last;
        if (hardBreak)
            line.chop(1);
        // Data that ends in CR LF leaves an empty last piece, which adds nothing, so no trailing
        // soft break is written.
        if (last && line.isEmpty())
            break;
        QByteArray encoded;
        int width = 0;
        for (int i = 0; i < line.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(line.at(i));
            const bool end = i == line.size() - 1;
            QByteArray piece;
            // A space or tab at the end of a line is written as =20 or =09, so it survives
            // transports that strip trailing blanks.
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !end))
                piece = QByteArray(1, char(c));
            else
                piece = "=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            // 75 characters plus the "=" of the soft break keeps each encoded line at 76.
            if (width + piece.size() > 75) {
                encoded += "=\r\n";
                width = 0;
            }
            encoded += piece;
            width += piece.size();
        }
        out += encoded + (hardBreak ? CRLF : QByteArray("=\r\n"));
        line.clear();
    }
    return out;
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    for (int i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + CRLF;
    return out;
}

// UU or XX: a "begin" line, lines of up to 45 octets led by their length, an empty line, "end".
QByteArray uuLike(const QByteArray& data, const QByteArray& name, const char* alphabet)
{
    QByteArray out = "begin 644 " + name + CRLF;
    for (int at = 0; at < data.size(); at += 45) {
        const QByteArray block = data.mid(at, 45);
        // The first character encodes how many real octets the line carries: a full line gives
        // alphabet[45], and a last line of 7 octets gives alphabet[7].
        QByteArray line(1, alphabet[block.size()]);
        for (int i = 0; i < block.size(); i += 3) {
            const unsigned char a = block.at(i);
            // Missing octets of the last group are encoded as zero; the leading count tells the
            // decoder to drop them.
            const unsigned char b = i + 1 < block.size() ? block.at(i + 1) : 0;
            const unsigned char c = i + 2 < block.size() ? block.at(i + 2) : 0;
            line += alphabet[a >> 2];
            line += alphabet[((a & 3) << 4) | (b >> 4)];
            line += alphabet[((b & 15) << 2) | (c >> 6)];
            line += alphabet[c & 63];
        }
        out += line + CRLF;
    }
    // A line whose count is zero marks the end of the data before "end".
    out += QByteArray(1, alphabet[0]) + CRLF + "end" + CRLF;
    return out;
}

const char kUU[] = "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";
const char kXX[] = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

QByteArray encodingLabel(MailEncoding e)
{
    switch (e) {
    case MailEncoding::SevenBit:
        return "7bit";
    case MailEncoding::EightBit:
        return "8bit";
    case MailEncoding::QuotedPrintable:
        return "quoted-printable";
    case MailEncoding::Base64:
        return "base64";
    case MailEncoding::UU:
        return "x-uuencode";
    case MailEncoding::XX:
        return "x-xxencode";
    }
    // This is reached only for a value outside the enumerators.
    return "7bit";
}

// True when every CR and LF of Data stands in a CR LF pair: 7bit and 8bit parts carry no other.
bool lineEndsArePairs(const QByteArray& data)
{
    // "a\r\r\n" fails at its first CR, which is followed by another CR; a heading with CR CR LF
    // therefore always forces quoted-printable for 7bit and 8bit.
    for (int i = 0; i < data.size(); ++i) {
        if (data.at(i) == '\r' && (i + 1 == data.size() || data.at(i + 1) != '\n'))
            return false;
        if (data.at(i) == '\n' && (i == 0 || data.at(i - 1) != '\r'))
            return false;
    }
    return true;
}

// The text part's header lines and body. The text goes as its octets stand - line ends, a
// heading's CR CR LF and the missing line end after the last line included - so that the mail
// carries what the FTP copy and the saved file carry.
QByteArray textPart(const MimeMessageParts& s, const QString& text)
{
    MailCharset label = s.TextCharset;
    QByteArray octets;
    // Raw text is always converted as CP1251. Its label changes to windows-1251 only when the
    // text, without line ends, is non-ASCII: with a koi8-r label, "ТЕСТ\r\n" is relabelled, while
    // "TEST\r\n" keeps koi8-r.
    if (s.Raw) {
        octets = EncodeMailText(text, MailCharset::CP1251);
        if (!isAscii(QString(text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'))))
            label = MailCharset::CP1251;
    } else {
        octets = EncodeMailText(text, s.TextCharset);
    }
    MailEncoding encoding = s.Encoding;
    // Any octet above 0x7F under 7bit switches the part to quoted-printable.
    if (encoding == MailEncoding::SevenBit)
        for (const char c : octets)
            if (static_cast<unsigned char>(c) > 0x7F) {
                encoding = MailEncoding::QuotedPrintable;
                break;
            }
    // A 7bit or 8bit body holds only CR LF line ends, and one that ends the message (no
    // multipart around it) ends with a line end, which its reader would take as the text's.
    const bool plain = encoding == MailEncoding::SevenBit || encoding == MailEncoding::EightBit;
    // Inside a multipart, the CR LF that opens the next delimiter belongs to the delimiter, so a
    // text without a final line end is carried intact there.
    if (plain &&
        (!lineEndsArePairs(octets) || (!s.Mixed && !octets.isEmpty() && !octets.endsWith(CRLF))))
        encoding = MailEncoding::QuotedPrintable;
    return "Content-Type: text/plain; charset=\"" + MailCharsetName(label) + "\"" + CRLF +
           "Content-Transfer-Encoding: " + encodingLabel(encoding) + CRLF + CRLF +
           EncodeTransfer(octets, encoding, "text.txt");
}

QByteArray attachmentPart(const QString& path, QByteArray data)
{
    QFile file(path);
    // An empty AttachmentData means that the file is read. A file that cannot be opened raises
    // StationError naming the path.
    if (data.isEmpty()) {
        if (!file.open(QIODevice::ReadOnly))
            throw StationError(path + QStringLiteral(":Ошибка чтения!"));
        data = file.readAll();
    }
    const QString name = QFileInfo(path).fileName();
    QByteArray nameParam = "name=\"" + name.toLatin1() + "\"";
    QByteArray fileParam = "filename=\"" + name.toLatin1() + "\"";
    // A non-ASCII name, or one holding a quote, uses the RFC 2231 percent-encoded form: a"b
    // becomes filename*=utf-8''a%22b.
    if (!isAscii(name) || name.contains(QLatin1Char('"'))) {
        nameParam = "name*=utf-8''" + QUrl::toPercentEncoding(name);
        fileParam = "filename*=utf-8''" + QUrl::toPercentEncoding(name);
    }
    return "Content-Type: application/octet-stream; " + nameParam + CRLF +
           "Content-Transfer-Encoding: base64" + CRLF + "Content-Disposition: attachment; " +
           fileParam + CRLF + CRLF + base64Lines(data);
}

} // namespace

QByteArray MailCharsetName(MailCharset Charset)
{
    switch (Charset) {
    case MailCharset::CP1251:
        return "windows-1251";
    case MailCharset::KOI8R:
        return "koi8-r";
    case MailCharset::UTF7:
        return "utf-7";
    case MailCharset::UTF8:
        return "utf-8";
    }
    return "utf-8";
}

QByteArray EncodeMailText(const QString& Text, MailCharset Charset)
{
    switch (Charset) {
    case MailCharset::CP1251:
        return QTextCodec::codecForName("Windows-1251")->fromUnicode(Text);
    case MailCharset::KOI8R:
        return QTextCodec::codecForName("KOI8-R")->fromUnicode(Text);
    case MailCharset::UTF7:
        return utf7(Text);
    case MailCharset::UTF8:
        return Text.toUtf8();
    }
    return Text.toUtf8();
}

QByteArray EncodeTransfer(const QByteArray& Data, MailEncoding Encoding, const QByteArray& Name)
{
    switch (Encoding) {
    case MailEncoding::QuotedPrintable:
        return quotedPrintable(Data);
    case MailEncoding::Base64:
        return base64Lines(Data);
    case MailEncoding::UU:
        return uuLike(Data, Name, kUU);
    case MailEncoding::XX:
        return uuLike(Data, Name, kXX);
    case MailEncoding::SevenBit:
    case MailEncoding::EightBit:
        break;
    }
    return Data;
}

QByteArray BuildMimeMessage(const MimeMessageParts& S)
{
    // All header values are checked before any octet is built. Text, AttachmentPath and the blind
    // copies are not part of this list.
    for (const QString& v :
         {S.Subject, S.From, S.ToList, S.CCList, S.ReturnReceiptTo, S.NotificationTo})
        requireSafe(v);

    QByteArray head;
    head += "From: " + addressList(S.From, S.HeadCharset) + CRLF;
    head += "To: " + addressList(S.ToList, S.HeadCharset) + CRLF;
    // A Cc list made only of blanks writes no Cc line.
    if (!S.CCList.trimmed().isEmpty())
        head += "Cc: " + addressList(S.CCList, S.HeadCharset) + CRLF;
    head += "Subject: " + encodedWords(S.Subject, S.HeadCharset) + CRLF;
    // The same date feeds the Date line and the generated Message-ID.
    const QDateTime date = S.Date.isValid() ? S.Date : QDateTime::currentDateTime();
    head += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + CRLF;
    QByteArray id = S.MessageId;
    if (id.isEmpty())
        id = QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "." +
             QByteArray::number(date.toMSecsSinceEpoch()) + "@pelagor";
    head += "Message-ID: <" + id + ">" + CRLF;
    if (!S.ReturnReceiptTo.isEmpty())
        head += "Return-Receipt-To: " + addressList(S.ReturnReceiptTo, S.HeadCharset) + CRLF;
    if (!S.NotificationTo.isEmpty())
        head +=
            "Disposition-Notification-To: " + addressList(S.NotificationTo, S.HeadCharset) + CRLF;
    head += "MIME-Version: 1.0" + CRLF;

    QList<QByteArray> parts;
    if (S.TextMode) {
        parts << textPart(S, S.Text);
    } else {
        // ForceMixed matters only for an attachment inside a multipart. It adds an empty text part
        // before the attachment.
        if (S.Mixed && S.ForceMixed)
            parts << textPart(S, QString());
        parts << attachmentPart(S.AttachmentPath, S.AttachmentData);
    }
    // Without Mixed, only the first part is used, and its own Content-Type lines follow the head
    // directly.
    if (!S.Mixed)
        return head + parts.first();

    QByteArray boundary = S.Boundary;
    if (boundary.isEmpty())
        boundary =
            "=_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + "_pelagor";
    QByteArray body = head + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + CRLF +
                      CRLF + "This is a multi-part message in MIME format." + CRLF;
    // Each part is preceded by CR LF and "--boundary" CR LF, and the closing delimiter ends in
    // "--".
    for (const QByteArray& part : parts)
        body += CRLF + "--" + boundary + CRLF + part;
    body += CRLF + "--" + boundary + "--" + CRLF;
    return body;
}
