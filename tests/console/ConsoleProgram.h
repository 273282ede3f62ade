#pragma once

#include "FileBytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A game folder with a blank and a non-ASCII letter in its name, a copy of the stand-in tool
// under a name with a blank, and a way to run vantrel-console there with standard input closed.
class ConsoleProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        m_game = m_temp.filePath(QStringLiteral("game dir ä"));
        ASSERT_TRUE(QDir().mkpath(m_game));
        m_game = QDir(m_game).canonicalPath();
        m_tool = m_game + QStringLiteral("/q3 map");
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSARK_STANDIN), m_tool));
    }

    struct Run {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    void writeScript(const QByteArray& script)
    {
        QFile file(m_game + QStringLiteral("/tessark.bat"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
    }

    Run run(const QByteArray& script, const QStringList& extraEnvironment = {})
    {
        writeScript(script);
        return runConsole({ QStringLiteral("tessark.bat") }, extraEnvironment);
    }

    Run runStoppingOnError(const QByteArray& script)
    {
        writeScript(script);
        return runConsole({ QStringLiteral("--stop-on-error"), QStringLiteral("tessark.bat") });
    }

    Run runConsole(
        const QStringList& arguments, const QStringList& extraEnvironment = {}, int timeoutMs = 30000)
    {
        QProcess process;
        process.setWorkingDirectory(m_game);
        // Held open, the input is a pipe that never gives a key: a wait on it would not end.
        if (!m_inputHeldOpen)
            process.setStandardInputFile(QProcess::nullDevice());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : extraEnvironment)
            env.insert(entry.section('=', 0, 0), entry.section('=', 1));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VANTREL_CONSOLE), arguments);
        EXPECT_TRUE(process.waitForFinished(timeoutMs)) << "still running after " << timeoutMs << " ms";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return { process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError() };
    }

    QByteArray readGameFile(const char* name)
    {
        return tessark::testing::bytesOf(m_game + '/' + QLatin1String(name));
    }

    QByteArray game() const { return m_game.toUtf8(); }
    QByteArray tool() const { return m_tool.toUtf8(); }

    QTemporaryDir m_temp;
    bool m_inputHeldOpen = false;
    QString m_game;
    QString m_tool;
};
