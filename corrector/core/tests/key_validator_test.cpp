// The key filters of the initial-data edits, as a table of typed keys.
#include "KeyValidator.h"

#include <gtest/gtest.h>

namespace {

// Each row gives a filter, the key typed, the text and caret before the key, and the character the
// filter returns; for example, UnsignedReal turns ',' after "12" into '.', but refuses it after
// "12.5", which already has a point.
TEST(KeyValidator, Table)
{
    struct Case {
        TKeyFilter filter;
        QChar key;
        const char* text;
        int caret;
        QChar expected;
    };
    // A default-constructed QChar is null and stands for a refused key.
    const QChar no;
    using F = TKeyFilter;
    const Case cases[] = {
        {F::Digit, '7', "", 0, '7'},         {F::Digit, '\b', "12", 2, '\b'},
        {F::Digit, '-', "", 0, no},          {F::Digit, '/', "", 0, no},
        {F::Digit, '\t', "", 0, no},         {F::Digit, '\r', "", 0, no},
        {F::Digit, QChar(27), "", 0, no},    {F::DigitSlash, '/', "7///", 4, '/'},
        {F::DigitSlash, 'a', "", 0, no},     {F::Integer, '-', "12", 1, '-'}, // anywhere
        {F::Integer, '.', "12", 2, no},      {F::UnsignedReal, ',', "12", 2, '.'},
        {F::UnsignedReal, '.', "", 0, '.'},  {F::UnsignedReal, ',', "12.5", 4, no},
        {F::UnsignedReal, '-', "", 0, no},   {F::SignedReal, '-', "12", 0, '-'},
        {F::SignedReal, '-', "-12", 0, '-'}, // a second '-' at the start passes
        {F::SignedReal, '-', "12", 1, no},   {F::SignedReal, '.', "1.2", 0, no},
        {F::SignedReal, 'e', "1", 1, no},
    };
    // The message prints the filter as a number and the key as its code, so a failing row can be
    // found in the table.
    for (const Case& c : cases)
        EXPECT_EQ(FilterKey(c.filter, c.key, c.text, c.caret), c.expected)
            << int(c.filter) << " key " << c.key.unicode() << " in '" << c.text << "'";
}

TEST(KeyValidator, TypingOneTwoCommaFiveGivesADecimal)
{
    QString text;
    for (QChar key : {QChar('1'), QChar('2'), QChar(','), QChar('5'), QChar(',')}) {
        // The caret is always at the end, as when typing. The second comma is refused because the
        // text already has a point, so it is never appended.
        const QChar taken = FilterKey(TKeyFilter::UnsignedReal, key, text, text.size());
        if (!taken.isNull())
            text += taken;
    }
    EXPECT_EQ(text, "12.5");
}

} // namespace
