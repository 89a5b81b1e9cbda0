/*
 * Both directions encode the password and the key to CP1251 and XOR the password octets with the
 * key octets, the key cycled by index. Scrambling then writes hex; unscrambling checks and reads
 * that hex, and XORing again with the same key restores the octets.
 */
#include "settings/PasswordScramble.h"

#include "StationError.h"

#include <QTextCodec>
#include <cctype>

namespace {

QByteArray cp1251(const QString& Text)
{
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(Text);
}

QByteArray xorWithKey(QByteArray Data, const QByteArray& Key)
{
    if (!Key.isEmpty())
        for (int i = 0; i < Data.size(); ++i)
            Data[i] = char(Data[i] ^ Key[i % Key.size()]);
    return Data;
}

} // namespace

QString ScramblePassword(const QString& Password, const QString& Key)
{
    return QString::fromLatin1(xorWithKey(cp1251(Password), cp1251(Key)).toHex());
}

QString UnscramblePassword(const QString& Stored, const QString& Key)
{
    const QByteArray hex = Stored.trimmed().toLatin1();
    // Surrounding whitespace is trimmed first, and an empty string passes and gives an empty
    // password.
    bool valid = hex.size() % 2 == 0;
    for (const char c : hex)
        valid = valid && std::isxdigit(static_cast<unsigned char>(c));
    if (!valid)
        throw RangeError(QStringLiteral("Неверный формат зашифрованного пароля"));
    const QByteArray plain = xorWithKey(QByteArray::fromHex(hex), cp1251(Key));
    return QTextCodec::codecForName("Windows-1251")->toUnicode(plain);
}
