#pragma once

// A fake compiler, terminal or game: a shell script written where the program looks for the tool.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

namespace tessark::testing {

// Writes `#!/bin/sh` and `body` to `path`, executable, making its folder. The script is written
// aside and renamed in, so a program that runs it meanwhile never finds it half written or busy.
inline void writeProgram(const QString& path, const QByteArray& body)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
    const QString aside = path + ".part";
    QFile f(aside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << aside.toStdString();
    f.write("#!/bin/sh\n" + body);
    f.close();
    ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(aside, path)) << path.toStdString();
}

// A line of shell that waits until `file` exists: a fake that goes on when the test says so.
inline QByteArray waitForFile(const QString& file)
{
    return "while [ ! -e '" + file.toLocal8Bit() + "' ]; do sleep 0.01; done\n";
}

} // namespace tessark::testing
