// The fast decoding of text fields against the plain one, for every field size and text
// length, with bytes where Windows-1252 differs from Latin-1, bytes after the first zero,
// and output buffers that are empty, too small, reused or shared with a copy.

#include "platform/paradox/FieldCodec.h"

#include <QByteArray>
#include <QString>

#include <random>

#include <gtest/gtest.h>

using namespace brivalo::paradox::codec;

namespace {

// What the field holds as text: its bytes up to the first zero, through the table.
QString expectedText(const QByteArray& field) {
    QString text;
    for (char c : field) {
        if (c == '\0')
            break;
        text += QChar(cp1252ToUnicode(quint8(c)));
    }
    return text;
}

} // namespace

TEST(ParadoxCodec, PaddedTextDecodesLikeThePlainWayForEverySizeAndLength) {
    std::mt19937 random(11);
    const char alphabet[] = "AZaz09 -'/\x80\x9F\xE0\xB4\xFF";
    QString reused;
    for (int size = 1; size <= 80; ++size) {
        for (int length = 0; length <= size; ++length) {
            for (int variant = 0; variant < 3; ++variant) {
                // A record around the field, so that the field does not end the buffer.
                QByteArray record(size + 32, '\x55');
                char* field = record.data() + 16;
                for (int i = 0; i < size; ++i)
                    field[i] = i < length ? alphabet[random() % (sizeof alphabet - 1)] : '\0';
                if (variant == 1)
                    for (int i = 0; i < length; ++i)
                        field[i] = char('A' + i % 26); // plain ASCII
                if (variant == 2 && length + 1 < size)
                    field[length + 1] = 'x'; // a byte after the first zero
                const QByteArray bytes(field, size);
                const QString expected = expectedText(bytes);

                decodePaddedCp1252(field, size, reused);
                ASSERT_EQ(reused, expected)
                    << "size " << size << " length " << length << " variant " << variant;
                ASSERT_EQ(reused.size(), expected.size());
                ASSERT_EQ(reused.constData()[reused.size()], QChar(u'\0'));

                QString fresh;
                decodePaddedCp1252(field, size, fresh);
                ASSERT_EQ(fresh, expected) << "size " << size << " length " << length;

                QString shared = QString(size / 2, 'q');
                const QString copy = shared;
                decodePaddedCp1252(field, size, shared);
                ASSERT_EQ(shared, expected);
                ASSERT_EQ(copy, QString(size / 2, 'q')) << "a copy sharing the buffer changed";
            }
        }
    }
}
