// The script file on disk: how a new script takes the place of the old one.
#include "scripttext/ScriptText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace tessark::scripttext;

TEST(Script, WriteReplacesTheNameAndLeavesOtherNamesOfTheOldFile)
{
    // The old script is swapped out, never written over: a hard link to it, or the file a link
    // named, keeps the old text.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("tessark.bat");
    const QString linked = dir.filePath("linked.bat");
    const QString other = dir.filePath("other.bat");
    for (const QString& file : { path, other }) {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(linked).constData()), 0);
    EXPECT_TRUE(writeScriptFile(path, { "new" }).ok());
    const auto text = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    };
    EXPECT_EQ(text(path), QByteArray("new\r\n"));
    EXPECT_EQ(text(linked), QByteArray("old\r\n"));

    const QString symbolic = dir.filePath("symbolic.bat");
    ASSERT_TRUE(QFile::link(other, symbolic));
    EXPECT_TRUE(writeScriptFile(symbolic, { "new" }).ok());
    EXPECT_FALSE(QFileInfo(symbolic).isSymLink());
    EXPECT_EQ(text(symbolic), QByteArray("new\r\n"));
    EXPECT_EQ(text(other), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList { "linked.bat", "other.bat", "symbolic.bat", "tessark.bat" }));
}
