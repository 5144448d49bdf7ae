#include "platform/SystemError.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

using namespace ovrin;

// One helper says what a system error number means, in plain words for the causes a person can
// act on and in the system's words for the rest.
TEST(SystemErrors, EachCauseIsNamedInPlainWords)
{
    const struct {
        int code;
        SystemCause cause;
        QString words;
    } cases[] = {
        {0, SystemCause::none, QString()},
        {ENOSPC, SystemCause::noSpace, QStringLiteral("there is no space left on the disk")},
        {EDQUOT, SystemCause::noSpace, QStringLiteral("there is no space left on the disk for you (your disk quota is used up)")},
        {EROFS, SystemCause::readOnlyDisk, QStringLiteral("the disk is read-only")},
        {EMFILE, SystemCause::tooManyFiles, QStringLiteral("too many files open")},
        {ENFILE, SystemCause::tooManyFiles, QStringLiteral("too many files open")},
        {EACCES, SystemCause::other, QStringLiteral("permission denied")},
        {ENOENT, SystemCause::other, QStringLiteral("no such file or directory")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(causeOf(c.code), c.cause);
        EXPECT_EQ(plainCause(c.code), c.words);
    }
    EXPECT_EQ(systemMessage(ENOSPC), QStringLiteral("No space left on device"));
}

// A Qt file keeps the kind of its failure, not the number: a write that found no room is a full
// disk, whenever it happened.
TEST(SystemErrors, AQtFilesFailureIsMappedToItsCause)
{
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    EXPECT_EQ(writeErrorOf(full), 0);
    full.write(QByteArray(64 * 1024, 'x'));
    full.flush();
    EXPECT_EQ(full.error(), QFileDevice::ResourceError);
    EXPECT_EQ(writeErrorOf(full), ENOSPC);
    EXPECT_EQ(plainCause(writeErrorOf(full)), QStringLiteral("there is no space left on the disk"));
}
