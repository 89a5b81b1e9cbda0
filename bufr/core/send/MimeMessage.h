#pragma once
// Our own MIME message builder for the mail senders (RFC 5322 / 2045 / 2047): header texts
// encoded in the chosen header charset, a multipart/mixed root on request, a text part with
// its charset and transfer encoding (7bit, 8bit, quoted-printable, base64, UU, XX), a binary
// attachment from a file, the receipt request lines, CR LF line ends throughout. Blind-copy
// recipients never appear in the header.
//
// Charset of the text part: converted texts are in the label's charset. A raw text (no
// conversion) keeps the octets of the station's code page CP1251; it carries the configured
// label when it is plain ASCII or the label is CP1251, else the label windows-1251, so that a
// reader never sees Cyrillic under a wrong label. The text's octets go as they stand (line
// ends, a heading's CR CR LF, no line end after the last line): what decodes from the part is
// what the station saved and sent by FTP. When "7bit" or "8bit" cannot carry them - 8-bit
// octets under "7bit", a CR or LF outside a CR LF pair, a single-part body without its last line
// end - the part is sent quoted-printable instead.

#include <QByteArray>
#include <QDateTime>
#include <QString>

enum class MailCharset {
    CP1251 = 0,
    KOI8R = 1,
    UTF7 = 2,
    UTF8 = 3
};
enum class MailEncoding {
    SevenBit = 0,
    EightBit = 1,
    QuotedPrintable = 2,
    Base64 = 3,
    UU = 4,
    XX = 5
};

// The charset's name in MIME labels.
QByteArray MailCharsetName(MailCharset Charset);
// Text in the charset's octets.
QByteArray EncodeMailText(const QString& Text, MailCharset Charset);

struct MimeMessageParts {
    bool Mixed = true;      // multipart/mixed root
    bool ForceMixed = true; // an empty text part before the attachment (with Mixed)
    bool Raw = true;        // the text keeps its CP1251 octets (see above)
    MailCharset HeadCharset = MailCharset::KOI8R;
    MailCharset TextCharset = MailCharset::KOI8R;
    MailEncoding Encoding = MailEncoding::SevenBit;

    QString Subject;
    QString From;
    QString ToList;          // comma-separated
    QString CCList;          // comma-separated, may be empty
    QString ReturnReceiptTo; // empty: no such line
    QString NotificationTo;  // empty: no such line

    bool TextMode = true; // Text is the body (true) or AttachmentPath is attached (false)
    QString Text;
    QString AttachmentPath;
    QByteArray AttachmentData; // the attachment's octets when the caller read them; else the file's

    // Fixed for reproducible messages; made up when empty or invalid.
    QByteArray Boundary;
    QDateTime Date;
    QByteArray MessageId;
};

// The message's octets. StationError when a header value holds CR or LF, or the attachment
// cannot be read.
QByteArray BuildMimeMessage(const MimeMessageParts& Parts);

// The octets in the given transfer encoding, lines ending in CR LF (exposed for tests). Name
// is the file name of the UU and XX "begin" line.
QByteArray EncodeTransfer(const QByteArray& Data, MailEncoding Encoding, const QByteArray& Name);
